package runtime

import (
	"math"
	"math/big"
	"strings"
	"sync/atomic"
	"unsafe"
)

// Integers from smallIntMin to smallIntMax are kept boxed once, so that arithmetic on small
// values hands out a shared interface value instead of allocating a new one.
const (
	smallIntMin = -1024
	smallIntMax = 1024
)

var smallInts = func() (values [smallIntMax - smallIntMin + 1]any) {
	for i := range values {
		values[i] = int64(i + smallIntMin)
	}
	return values
}()

// smallInt is the shared value of n, which must lie in the small-int range.
func smallInt(n int64) any { return smallInts[n-smallIntMin] }

// boxInt gives an int as a value, without allocating for small ones.
func boxInt(n int64) any {
	if n >= smallIntMin && n <= smallIntMax {
		return smallInt(n)
	}
	return boxLarge(n)
}

// Larger ints, and floats, are boxed into shared slabs: one allocation holds intSlabSize of them,
// which makes arithmetic on such values several times cheaper than a Go allocation per result. A
// slab is freed once none of its numbers is in use; the size bounds the memory that one
// long-lived number can keep.
const intSlabSize = 32

type intSlab struct {
	used    atomic.Int32 // slots handed out, counting those that a full slab refused
	numbers [intSlabSize]int64
}

var currentSlab atomic.Pointer[intSlab]

// lockedSlab is the slab of whichever goroutine holds the program lock: only program code boxes
// numbers, program code runs only while holding that lock, and handing the lock on orders
// everything one holder wrote before whatever the next one reads. So this slab needs no atomic
// instruction per number, which costs more than the rest of boxing together.
var lockedSlab struct {
	numbers *[intSlabSize]int64
	used    int
}

// boxLarge boxes n into a slab.
func boxLarge(n int64) any { return intAt(slabSlot(n)) }

// boxFloat gives a float as a value, boxed into a slab as the large ints are: the slot holds
// the float's bits, and the value's type word says float.
func boxFloat(f float64) any {
	return *(*any)(unsafe.Pointer(&eface{float64Type, unsafe.Pointer(slabSlot(int64(math.Float64bits(f))))}))
}

var float64Type = typeWord(float64(0.5))

// slabSlot is a slot of a slab holding n, starting a new slab when that one is full: the slab of
// the lock holder while the program lock is in force, else the slab that all goroutines share.
// A slot is written once, before the value that points to it exists.
func slabSlot(n int64) *int64 {
	if programLocked.Load() {
		s := &lockedSlab
		if s.numbers == nil || s.used == intSlabSize {
			s.numbers, s.used = new([intSlabSize]int64), 0
		}
		slot := &s.numbers[s.used]
		s.used++
		*slot = n
		return slot
	}
	for {
		slab := currentSlab.Load()
		if slab != nil {
			if i := slab.used.Add(1) - 1; i < intSlabSize {
				slab.numbers[i] = n
				return &slab.numbers[i]
			}
		}
		fresh := &intSlab{}
		fresh.used.Store(1)
		fresh.numbers[0] = n
		if currentSlab.CompareAndSwap(slab, fresh) {
			return &fresh.numbers[0]
		}
	}
}

func overflowError() error { return newError("OverflowError", "integer overflow") }

func zeroDivision(message string) error { return newError("ZeroDivisionError", message) }

func unsupported(op string, a, b any) error {
	return typeError("unsupported operand type(s) for %s: '%s' and '%s'", op, typeNameOf(a), typeNameOf(b))
}

// numKind tells which kind of number a value is, if any.
type numKind int

const (
	notNumber numKind = iota
	intNumber
	floatNumber
)

// numberOf reads a value as a number: ints (and bools, and named integer types such as
// enum members) as int64, floats as float64.
func numberOf(v any) (int64, float64, numKind) {
	switch n := v.(type) {
	case int64:
		return n, 0, intNumber
	case float64:
		return 0, n, floatNumber
	case bool:
		if n {
			return 1, 0, intNumber
		}
		return 0, 0, intNumber
	case nil, string, *[]any, *Dict:
		return 0, 0, notNumber
	}
	if i, ok := intOf(v); ok {
		return i, 0, intNumber
	}
	if f, ok := floatOf(v); ok {
		return 0, f, floatNumber
	}
	return 0, 0, notNumber
}

// numbers2 reads two operands; both is false unless both are numbers. When either is a float,
// isFloat is set and x, y hold both as floats.
func numbers2(a, b any) (ia, ib int64, x, y float64, isFloat, both bool) {
	ia, fa, ka := numberOf(a)
	if ka == notNumber {
		return
	}
	ib, fb, kb := numberOf(b)
	if kb == notNumber {
		return
	}
	both = true
	if ka == floatNumber || kb == floatNumber {
		isFloat = true
		x, y = fa, fb
		if ka == intNumber {
			x = float64(ia)
		}
		if kb == intNumber {
			y = float64(ib)
		}
	}
	return
}

func addInt(x, y int64) (int64, bool) {
	s := x + y
	return s, (s > x) == (y > 0)
}

func subInt(x, y int64) (int64, bool) {
	d := x - y
	return d, (d < x) == (y > 0)
}

func mulInt(x, y int64) (int64, bool) {
	// Factors below 2^31 in size cannot overflow, and need no division to tell.
	if x > -1<<31 && x < 1<<31 && y > -1<<31 && y < 1<<31 {
		return x * y, true
	}
	if x == 0 || y == 0 {
		return 0, true
	}
	p := x * y
	if p/y != x || (x == -1 && y == math.MinInt64) || (y == -1 && x == math.MinInt64) {
		return 0, false
	}
	return p, true
}

// InPlaceAdd is `a += b`: a list is extended in place by the elements of any iterable, which
// every name for the list then sees, as Python's list does; anything else is a + b.
func InPlaceAdd(a, b any) (any, error) {
	if l, ok := a.(*[]any); ok {
		if _, err := listMethod(l, "Extend", []any{b}); err != nil {
			return nil, err
		}
		return l, nil
	}
	return Add(a, b)
}

// Add is `a + b`: numbers, string and list concatenation. Two ints are added first, before
// any other kind of operand is looked at.
func Add(a, b any) (any, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			if s, ok := addInt(x, y); ok {
				return boxInt(s), nil
			}
			return nil, overflowError()
		}
	}
	return add(a, b)
}

func add(a, b any) (any, error) {
	switch x := a.(type) {
	case float64:
		if y, ok := b.(float64); ok {
			return boxFloat(x + y), nil
		}
	case string:
		if y, ok := b.(string); ok {
			return concatValue(x, y), nil
		}
	}
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if both {
		if isFloat {
			return boxFloat(x + y), nil
		}
		if s, ok := addInt(ia, ib); ok {
			return boxInt(s), nil
		}
		return nil, overflowError()
	}
	if _, ok := a.(string); ok {
		return nil, typeError("can only concatenate str (not \"%s\") to str", typeNameOf(b))
	}
	if t, ok := a.(*Tuple); ok {
		u, ok := b.(*Tuple)
		if !ok {
			return nil, typeError("can only concatenate tuple (not \"%s\") to tuple", typeNameOf(b))
		}
		return tupleOf(joinElements(t.elems, u.elems)), nil
	}
	if isList(a) {
		right, ok := listOf(b)
		if !ok {
			return nil, typeError("can only concatenate list (not \"%s\") to list", typeNameOf(b))
		}
		left, _ := listOf(a)
		joined := joinElements(left, right)
		return &joined, nil
	}
	return nil, unsupported("+", a, b)
}

// joinElements is a new slice of the elements of left then right.
func joinElements(left, right []any) []any {
	checkAllocation(len(left)+len(right), anySize)
	joined := make([]any, 0, len(left)+len(right))
	return append(append(joined, left...), right...)
}

// Sub is `a - b` on numbers.
func Sub(a, b any) (any, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			if d, ok := subInt(x, y); ok {
				return boxInt(d), nil
			}
			return nil, overflowError()
		}
	} else if x, ok := a.(float64); ok {
		if y, ok := b.(float64); ok {
			return boxFloat(x - y), nil
		}
	}
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if !both {
		if difference, ok := setOperation("-", a, b); ok {
			return difference, nil
		}
		return nil, unsupported("-", a, b)
	}
	if isFloat {
		return boxFloat(x - y), nil
	}
	if d, ok := subInt(ia, ib); ok {
		return boxInt(d), nil
	}
	return nil, overflowError()
}

// Mul is `a * b`: numbers, and repetition of a string or a list by an int.
func Mul(a, b any) (any, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			if p, ok := mulInt(x, y); ok {
				return boxInt(p), nil
			}
			return nil, overflowError()
		}
	} else if x, ok := a.(float64); ok {
		if y, ok := b.(float64); ok {
			return boxFloat(x * y), nil
		}
	}
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if both {
		if isFloat {
			return boxFloat(x * y), nil
		}
		if p, ok := mulInt(ia, ib); ok {
			return boxInt(p), nil
		}
		return nil, overflowError()
	}
	if isSequence(a) {
		return repeat(a, b)
	}
	if isSequence(b) {
		if _, _, k := numberOf(a); k == intNumber {
			return repeat(b, a)
		}
	}
	return nil, unsupported("*", a, b)
}

func isSequence(v any) bool {
	switch v.(type) {
	case string, *Tuple:
		return true
	}
	return isList(v)
}

func isList(v any) bool {
	switch v.(type) {
	case *[]any, []any, []string:
		return true
	}
	return false
}

// repeat is `seq * n`; n of zero or less gives an empty value.
func repeat(seq, count any) (any, error) {
	n, _, kind := numberOf(count)
	if kind != intNumber {
		return nil, typeError("can't multiply sequence by non-int of type '%s'", typeNameOf(count))
	}
	if n < 0 {
		n = 0
	}
	if s, ok := seq.(string); ok {
		if _, ok := mulInt(int64(len(s)), n); !ok {
			return nil, newError("OverflowError", "repeated string is too long")
		}
		checkAllocation(int(n), len(s))
		return strings.Repeat(s, int(n)), nil
	}
	elems, _ := sequenceOf(seq)
	if size, ok := mulInt(int64(len(elems)), n); !ok || !fitsInMemory(uint64(size), anySize) {
		return nil, newError("MemoryError", "")
	}
	out := make([]any, 0, len(elems)*int(n))
	for i := int64(0); i < n; i++ {
		out = append(out, elems...)
	}
	if _, ok := seq.(*Tuple); ok {
		return tupleOf(out), nil
	}
	return &out, nil
}

// Div is `a / b`, always true division giving a float.
func Div(a, b any) (any, error) {
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if !both {
		return nil, unsupported("/", a, b)
	}
	if isFloat {
		if y == 0 {
			return nil, zeroDivision("float division by zero")
		}
		return boxFloat(x / y), nil
	}
	if ib == 0 {
		return nil, zeroDivision("division by zero")
	}
	return boxFloat(trueDivide(ia, ib)), nil
}

// trueDivide divides two ints to the nearest float, exactly rounded also when the operands are
// too large to be held exactly by a float.
func trueDivide(x, y int64) float64 {
	const exact = 1 << 53
	if x > -exact && x < exact && y > -exact && y < exact {
		return float64(x) / float64(y)
	}
	f, _ := new(big.Rat).SetFrac(big.NewInt(x), big.NewInt(y)).Float64()
	return f
}

// FloorDiv is `a // b`, rounding towards negative infinity.
func FloorDiv(a, b any) (any, error) {
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if !both {
		return nil, unsupported("//", a, b)
	}
	if isFloat {
		if y == 0 {
			return nil, zeroDivision("float floor division by zero")
		}
		q, _ := floatDivmod(x, y)
		return boxFloat(q), nil
	}
	if ib == 0 {
		return nil, zeroDivision("integer division or modulo by zero")
	}
	if ia == math.MinInt64 && ib == -1 {
		return nil, overflowError()
	}
	q := ia / ib
	if ia%ib != 0 && (ia < 0) != (ib < 0) {
		q--
	}
	return boxInt(q), nil
}

// Mod is `a % b`, whose result takes the sign of b.
func Mod(a, b any) (any, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok && y > 0 && x >= 0 {
			return boxInt(x % y), nil
		}
	}
	if text, ok := a.(string); ok {
		return percentFormat(text, b)
	}
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if !both {
		return nil, unsupported("%", a, b)
	}
	if isFloat {
		if y == 0 {
			return nil, zeroDivision("float modulo")
		}
		_, m := floatDivmod(x, y)
		return boxFloat(m), nil
	}
	if ib == 0 {
		return nil, zeroDivision("integer modulo by zero")
	}
	r := ia % ib
	if r != 0 && (r < 0) != (ib < 0) {
		r += ib
	}
	return boxInt(r), nil
}

// floatDivmod gives the floored quotient and the modulo of two floats the way the language
// defines them for floats (the modulo has the divisor's sign).
func floatDivmod(x, y float64) (float64, float64) {
	mod := math.Mod(x, y)
	div := (x - mod) / y
	if mod != 0 {
		if (y < 0) != (mod < 0) {
			mod += y
			div -= 1
		}
	} else {
		mod = math.Copysign(0, y)
	}
	var floorDiv float64
	if div != 0 {
		floorDiv = math.Floor(div)
		if div-floorDiv > 0.5 {
			floorDiv += 1
		}
	} else {
		floorDiv = math.Copysign(0, x/y)
	}
	return floorDiv, mod
}

// Pow is `a ** b`: an int for an int to a non-negative int power, otherwise a float.
func Pow(a, b any) (any, error) {
	ia, ib, x, y, isFloat, both := numbers2(a, b)
	if !both {
		return nil, unsupported("** or pow()", a, b)
	}
	if !isFloat {
		if ib >= 0 {
			return powInt(ia, ib)
		}
		x, y = float64(ia), float64(ib)
	}
	if x == 0 && y < 0 {
		return nil, zeroDivision("0.0 cannot be raised to a negative power")
	}
	if x < 0 && y != math.Trunc(y) && !math.IsInf(y, 0) {
		return nil, valueError("math domain error")
	}
	r := libPow(x, y)
	if math.IsInf(r, 0) && !math.IsInf(x, 0) && !math.IsInf(y, 0) {
		return nil, newError("OverflowError", "(34, 'Numerical result out of range')")
	}
	return boxFloat(r), nil
}

func powInt(base, exp int64) (any, error) {
	result := int64(1)
	for exp > 0 {
		if exp&1 == 1 {
			var ok bool
			if result, ok = mulInt(result, base); !ok {
				return nil, overflowError()
			}
		}
		exp >>= 1
		if exp > 0 {
			var ok bool
			if base, ok = mulInt(base, base); !ok {
				return nil, overflowError()
			}
		}
	}
	return boxInt(result), nil
}

// Negate is unary `-`.
func Negate(v any) (any, error) {
	i, f, kind := numberOf(v)
	switch kind {
	case intNumber:
		if i == math.MinInt64 {
			return nil, overflowError()
		}
		return boxInt(-i), nil
	case floatNumber:
		return boxFloat(-f), nil
	}
	return nil, typeError("bad operand type for unary -: '%s'", typeNameOf(v))
}

// Positive is unary `+`.
func Positive(v any) (any, error) {
	i, f, kind := numberOf(v)
	switch kind {
	case intNumber:
		return boxInt(i), nil
	case floatNumber:
		return boxFloat(f), nil
	}
	return nil, typeError("bad operand type for unary +: '%s'", typeNameOf(v))
}
