package runtime

import (
	crand "crypto/rand"
	"crypto/sha512"
	"encoding/binary"
	"math"
	"math/big"
	"sort"
	"sync"
)

// The random module's generator is Python's: the Mersenne Twister MT19937, seeded from an int
// through init_by_array of the int's 32-bit words, with Python's ways of drawing floats and
// ints from it, so that a program seeded with n gives the numbers Python gives after seed(n).

const (
	mtSize     = 624
	mtShift    = 397
	mtMatrix   = 0x9908b0df
	mtUpper    = 0x80000000
	mtLower    = 0x7fffffff
	mtInitSeed = 19650218
)

type mersenneTwister struct {
	state [mtSize]uint32
	index int
	// gaussNext is the second of the pair of normal deviates gauss() makes, or NaN for none.
	gaussNext float64
}

func (mt *mersenneTwister) initGenrand(seed uint32) {
	mt.state[0] = seed
	for i := 1; i < mtSize; i++ {
		prev := mt.state[i-1]
		mt.state[i] = 1812433253*(prev^(prev>>30)) + uint32(i)
	}
	mt.index = mtSize
}

// initByArray seeds the generator from a key of 32-bit words, as Python's seed(n) does with
// the words of |n|, least significant first.
func (mt *mersenneTwister) initByArray(key []uint32) {
	mt.initGenrand(mtInitSeed)
	i, j := 1, 0
	k := mtSize
	if len(key) > k {
		k = len(key)
	}
	for ; k > 0; k-- {
		prev := mt.state[i-1]
		mt.state[i] = (mt.state[i] ^ ((prev ^ (prev >> 30)) * 1664525)) + key[j] + uint32(j)
		i++
		j++
		if i >= mtSize {
			mt.state[0] = mt.state[mtSize-1]
			i = 1
		}
		if j >= len(key) {
			j = 0
		}
	}
	for k = mtSize - 1; k > 0; k-- {
		prev := mt.state[i-1]
		mt.state[i] = (mt.state[i] ^ ((prev ^ (prev >> 30)) * 1566083941)) - uint32(i)
		i++
		if i >= mtSize {
			mt.state[0] = mt.state[mtSize-1]
			i = 1
		}
	}
	mt.state[0] = 0x80000000
	mt.gaussNext = math.NaN()
}

func (mt *mersenneTwister) next32() uint32 {
	if mt.index >= mtSize {
		for k := 0; k < mtSize; k++ {
			y := (mt.state[k] & mtUpper) | (mt.state[(k+1)%mtSize] & mtLower)
			v := mt.state[(k+mtShift)%mtSize] ^ (y >> 1)
			if y&1 != 0 {
				v ^= mtMatrix
			}
			mt.state[k] = v
		}
		mt.index = 0
	}
	y := mt.state[mt.index]
	mt.index++
	y ^= y >> 11
	y ^= (y << 7) & 0x9d2c5680
	y ^= (y << 15) & 0xefc60000
	y ^= y >> 18
	return y
}

// float is random(): 53 random bits from two draws, in [0, 1).
func (mt *mersenneTwister) float() float64 {
	a, b := mt.next32()>>5, mt.next32()>>6
	return (float64(a)*67108864.0 + float64(b)) * (1.0 / 9007199254740992.0)
}

// bits is getrandbits(k) for k up to 64: 32-bit draws, the first the least significant, the
// last cut to the bits still wanted.
func (mt *mersenneTwister) bits(k int) uint64 {
	var r uint64
	for shift := 0; k > 0; shift, k = shift+32, k-32 {
		word := mt.next32()
		if k < 32 {
			word >>= 32 - k
		}
		r |= uint64(word) << shift
	}
	return r
}

// below is Python's _randbelow(n) for n > 0: draws of n's bit length until one is below n.
func (mt *mersenneTwister) below(n uint64) uint64 {
	k := 0
	for m := n; m != 0; m >>= 1 {
		k++
	}
	r := mt.bits(k)
	for r >= n {
		r = mt.bits(k)
	}
	return r
}

// seedFromInt seeds from |n|, its 32-bit words least significant first (one word for 0).
func (mt *mersenneTwister) seedFromInt(n *big.Int) {
	magnitude := new(big.Int).Abs(n).Bytes()
	key := make([]uint32, (len(magnitude)+3)/4)
	for i, b := range magnitude {
		fromEnd := len(magnitude) - 1 - i
		key[fromEnd/4] |= uint32(b) << (8 * (fromEnd % 4))
	}
	if len(key) == 0 {
		key = []uint32{0}
	}
	mt.initByArray(key)
}

// seedFromSystem seeds from the operating system's randomness, as Python does without a seed.
func (mt *mersenneTwister) seedFromSystem() {
	var entropy [mtSize * 4]byte
	if _, err := crand.Read(entropy[:]); err != nil {
		panic(newError("OSError", "%s", err.Error()))
	}
	key := make([]uint32, mtSize)
	for i := range key {
		key[i] = binary.LittleEndian.Uint32(entropy[4*i:])
	}
	mt.initByArray(key)
}

// The generator behind the random module and the shuffle string function, seeded from the
// system on its first use: at package start the standard descriptors may not be in place yet,
// and a program that draws nothing reads no randomness. Tasks run one at a time, but the lock
// keeps it sound for any caller.
var randomSource struct {
	sync.Mutex
	seeded bool
	mt     mersenneTwister
}

// withRandom runs draw with the generator held.
func withRandom[T any](draw func(mt *mersenneTwister) T) T {
	randomSource.Lock()
	defer randomSource.Unlock()
	if !randomSource.seeded {
		randomSource.mt.seedFromSystem()
		randomSource.seeded = true
	}
	return draw(&randomSource.mt)
}

func randomFloat() float64 { return withRandom((*mersenneTwister).float) }

func randomBelow(n int64) int64 {
	return withRandom(func(mt *mersenneTwister) int64 { return int64(mt.below(uint64(n))) })
}

// shuffleSwap shuffles n elements through swap, from the last position down as Python does.
func shuffleSwap(n int, swap func(i, j int)) {
	for i := n - 1; i > 0; i-- {
		swap(i, int(randomBelow(int64(i+1))))
	}
}

// seedValue seeds the generator as random.seed(a) does: None from the system, an int from its
// words, a float from its hash, a string from its UTF-8 bytes followed by their SHA-512.
func seedValue(a any) error {
	var n *big.Int
	switch s := a.(type) {
	case nil:
		withRandom(func(mt *mersenneTwister) struct{} { mt.seedFromSystem(); return struct{}{} })
		return nil
	case string:
		digest := sha512.Sum512([]byte(s))
		n = new(big.Int).SetBytes(append([]byte(s), digest[:]...))
	case float64:
		n = big.NewInt(hashFloat(s))
	default:
		i, ok := intOf(a)
		if !ok {
			return typeError("The only supported seed types are: None,\nint, float, str, bytes, and bytearray.")
		}
		n = big.NewInt(i)
	}
	withRandom(func(mt *mersenneTwister) struct{} { mt.seedFromInt(n); return struct{}{} })
	return nil
}

// randomRange is randrange(start, stop, step) with Python's checks and messages.
func randomRange(args []any) (any, error) {
	if err := checkCount("randrange", args, 1, 3); err != nil {
		return nil, err
	}
	var bounds [3]int64
	ordinals := [3]string{"arg 1", "stop", "step"}
	for i, a := range args {
		if i > 0 && a == nil {
			if i == 2 {
				return nil, typeError("unsupported operand type(s) for //: 'int' and 'NoneType'")
			}
			if len(args) == 3 {
				return nil, typeError("Missing a non-None stop argument")
			}
			args = args[:1]
			break
		}
		n, err := integralArg(a, "non-integer "+ordinals[i]+" for randrange()")
		if err != nil {
			return nil, err
		}
		bounds[i] = n
	}
	start := bounds[0]
	if len(args) == 1 {
		if start > 0 {
			return boxInt(randomBelow(start)), nil
		}
		return nil, valueError("empty range for randrange()")
	}
	stop, step := bounds[1], int64(1)
	if len(args) == 3 {
		step = bounds[2]
	}
	width, ok := subInt(stop, start)
	if !ok {
		return nil, valueError("range of randrange() is too large")
	}
	if step == 1 {
		if width > 0 {
			return boxInt(start + randomBelow(width)), nil
		}
		return nil, valueError("empty range for randrange() (%d, %d, %d)", start, stop, width)
	}
	var counted any
	switch {
	case step > 0:
		counted, _ = FloorDiv(width+step-1, step)
	case step < 0:
		counted, _ = FloorDiv(width+step+1, step)
	default:
		return nil, valueError("zero step for randrange()")
	}
	count := counted.(int64)
	if count <= 0 {
		return nil, valueError("empty range for randrange()")
	}
	return boxInt(start + step*randomBelow(count)), nil
}

// integralArg reads an int argument; an integral float is accepted (Python still does, with a
// warning), another float is the ValueError of the message.
func integralArg(v any, message string) (int64, error) {
	if n, ok := intOf(v); ok {
		return n, nil
	}
	if f, ok := v.(float64); ok {
		if f != math.Trunc(f) {
			return 0, valueError("%s", message)
		}
		n, err := truncToInt(f)
		if err != nil {
			return 0, err
		}
		return n.(int64), nil
	}
	return 0, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(v))
}

// sequenceArg reads the population of choice, sample and choices: a list, a string's
// characters or a range's numbers.
func sequenceArg(v any, notSequence func() error) ([]any, error) {
	switch s := v.(type) {
	case string:
		return characters(s), nil
	case *Dict:
		return nil, notSequence()
	}
	if elems, ok := sequenceOf(v); ok {
		return elems, nil
	}
	return nil, notSequence()
}

func randomSample(args []any) (any, error) {
	if len(args) != 2 {
		if len(args) == 1 {
			return nil, typeError("Random.sample() missing 1 required positional argument: 'k'")
		}
		return nil, typeError("Random.sample() takes 3 positional arguments but %d were given", len(args)+1)
	}
	population, err := sequenceArg(args[0], func() error {
		return typeError("Population must be a sequence.  For dicts or sets, use sorted(d).")
	})
	if err != nil {
		return nil, err
	}
	k, err := strictInt(args[1])
	if err != nil {
		return nil, err
	}
	n := int64(len(population))
	if k < 0 || k > n {
		return nil, valueError("Sample larger than population or is negative")
	}
	result := make([]any, k)
	setSize := int64(21)
	if k > 5 {
		setSize += int64(math.Pow(4, math.Ceil(libLog(float64(k*3))/libLog(4))))
	}
	if n <= setSize {
		pool := append([]any(nil), population...)
		for i := int64(0); i < k; i++ {
			j := randomBelow(n - i)
			result[i] = pool[j]
			pool[j] = pool[n-i-1]
		}
	} else {
		selected := make(map[int64]bool, k)
		for i := int64(0); i < k; i++ {
			j := randomBelow(n)
			for selected[j] {
				j = randomBelow(n)
			}
			selected[j] = true
			result[i] = population[j]
		}
	}
	return &result, nil
}

// randomChoices is choices(population) and choices(population, weights): a list of one element,
// since the count k is a keyword argument in Python.
func randomChoices(args []any) (any, error) {
	if err := checkCount("choices", args, 1, 2); err != nil {
		return nil, err
	}
	population, err := sequenceArg(args[0], func() error {
		return typeError("object of type '%s' has no len()", typeNameOf(args[0]))
	})
	if err != nil {
		return nil, err
	}
	n := len(population)
	if len(args) == 1 || args[1] == nil {
		if n == 0 {
			return nil, newError("IndexError", "list index out of range")
		}
		return NewList(population[int(math.Floor(randomFloat()*float64(n)))]), nil
	}
	weights, err := iterate(args[1])
	if err != nil {
		return nil, err
	}
	cumulative := make([]float64, len(weights))
	var sum any = int64(0)
	for i, w := range weights {
		if sum, err = Add(sum, w); err != nil {
			return nil, err
		}
		cumulative[i], _ = realArg(sum)
	}
	if len(cumulative) != n {
		return nil, valueError("The number of weights does not match the population")
	}
	total := cumulative[n-1]
	if total <= 0 {
		return nil, valueError("Total of weights must be greater than zero")
	}
	if math.IsInf(total, 0) || math.IsNaN(total) {
		return nil, valueError("Total of weights must be finite")
	}
	x := randomFloat() * total
	// bisect_right over all but the last: the first cumulative weight above x.
	i := sort.Search(n-1, func(i int) bool { return cumulative[i] > x })
	return NewList(population[i]), nil
}

// twoPi is one rounded product, as Python multiplies by it.
var twoPi = 2 * pi

func randomGauss(args []any) (any, error) {
	if err := checkCount("gauss", args, 0, 2); err != nil {
		return nil, err
	}
	mu, sigma := 0.0, 1.0
	var err error
	if len(args) >= 1 {
		if mu, err = realArg(args[0]); err != nil {
			return nil, err
		}
	}
	if len(args) == 2 {
		if sigma, err = realArg(args[1]); err != nil {
			return nil, err
		}
	}
	z := withRandom(func(mt *mersenneTwister) float64 {
		z := mt.gaussNext
		mt.gaussNext = math.NaN()
		if math.IsNaN(z) {
			x2pi := mt.float() * twoPi
			g2rad := math.Sqrt(-2.0 * libLog(1.0-mt.float()))
			z = libCos(x2pi) * g2rad
			mt.gaussNext = libSin(x2pi) * g2rad
		}
		return z
	})
	return mu + z*sigma, nil
}

func randomBits(args []any) (any, error) {
	if err := checkCount("getrandbits", args, 1, 1); err != nil {
		return nil, err
	}
	k, err := strictInt(args[0])
	if err != nil {
		return nil, err
	}
	switch {
	case k < 0:
		return nil, valueError("number of bits must be non-negative")
	case k > 63:
		// More bits than an int holds here.
		return nil, overflowError()
	}
	return boxInt(int64(withRandom(func(mt *mersenneTwister) uint64 { return mt.bits(int(k)) }))), nil
}

func randomModule() *Module {
	return &Module{Name: "random", Members: map[string]any{
		"random": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("random", args, 0, 0); err != nil {
				return nil, err
			}
			return randomFloat(), nil
		}),
		"seed": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("seed", args, 0, 1); err != nil {
				return nil, err
			}
			return nil, seedValue(optArg(args, 0))
		}),
		"getrandbits": ModuleFunc(func(args ...any) (any, error) { return randomBits(args) }),
		"randrange":   ModuleFunc(func(args ...any) (any, error) { return randomRange(args) }),
		"randint": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("randint", args, 2, 2); err != nil {
				return nil, err
			}
			b, err := integralArg(args[1], "non-integer stop for randrange()")
			if err != nil {
				return nil, err
			}
			if b == math.MaxInt64 {
				return nil, overflowError()
			}
			return randomRange([]any{args[0], b + 1})
		}),
		"uniform": ModuleFunc(func(args ...any) (any, error) {
			a, b, err := twoReals("uniform", args)
			if err != nil {
				return nil, err
			}
			return a + (b-a)*randomFloat(), nil
		}),
		"choice": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("choice", args, 1, 1); err != nil {
				return nil, err
			}
			elems, err := sequenceArg(args[0], func() error {
				return typeError("object of type '%s' has no len()", typeNameOf(args[0]))
			})
			if err != nil {
				return nil, err
			}
			if len(elems) == 0 {
				return nil, newError("IndexError", "Cannot choose from an empty sequence")
			}
			return elems[randomBelow(int64(len(elems)))], nil
		}),
		"shuffle": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("shuffle", args, 1, 1); err != nil {
				return nil, err
			}
			list, ok := args[0].(*[]any)
			if !ok {
				return nil, typeError("'%s' object does not support item assignment", typeNameOf(args[0]))
			}
			elems := *list
			shuffleSwap(len(elems), func(i, j int) { elems[i], elems[j] = elems[j], elems[i] })
			return nil, nil
		}),
		"sample":  ModuleFunc(func(args ...any) (any, error) { return randomSample(args) }),
		"choices": ModuleFunc(func(args ...any) (any, error) { return randomChoices(args) }),
		"gauss":   ModuleFunc(func(args ...any) (any, error) { return randomGauss(args) }),
	}}
}
