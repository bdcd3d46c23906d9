package runtime

import (
	"hash/maphash"
	"math"
	"reflect"
)

// One hashing serves hash(), dict keys and set members, so that values equal as keys hash
// alike: 1, 1.0 and True are one key, as in Python.

// The modulus of Python's numeric hash: equal numbers of every kind hash alike.
const hashModulus = 1<<61 - 1

// stringHashSeed makes the hashes of strings differ from run to run, as Python's do by default.
var stringHashSeed = maphash.MakeSeed()

// Hash is hash(x): Python's value for ints, floats, bools and tuples of them (hash(-1) is -2,
// hash(1.0) is 1, hash(0.5) is 1152921504606846976); for strings a value fixed for the run; for
// instances and other objects one from their identity; lists, dicts and sets are unhashable, and
// so is a tuple that holds one.
func Hash(args ...any) (any, error) {
	if err := checkCount("hash", args, 1, 1); err != nil {
		return nil, err
	}
	h, err := hashValue(args[0])
	if err != nil {
		return nil, err
	}
	return boxInt(h), nil
}

// hashValue is the hash of a value that can be a dict key or a set member, or TypeError
// "unhashable type" for a list, a dict or a set.
func hashValue(v any) (int64, error) {
	switch x := v.(type) {
	case string:
		return hashString(x), nil
	case int64:
		return hashInt(x), nil
	case float64:
		return hashFloat(x), nil
	case bool:
		if x {
			return 1, nil
		}
		return 0, nil
	case nil:
		return 0x7e1a0c0de, nil
	case *Tuple:
		return hashTuple(x)
	case *[]any, []any, *Dict, *Set:
		return 0, unhashable(v)
	}
	if n, ok := intOf(v); ok {
		return hashInt(n), nil
	}
	if _, ok := listOf(v); ok {
		return 0, unhashable(v)
	}
	rv := reflect.ValueOf(v)
	switch rv.Kind() {
	case reflect.Pointer, reflect.Func, reflect.Map, reflect.UnsafePointer:
		return int64(rv.Pointer() >> 4), nil
	}
	return hashString(reprOf(v)), nil
}

// hashTuple is Python's hash of a tuple: its elements' hashes mixed in order, so that equal
// tuples hash alike across int, float and bool as their elements do.
func hashTuple(t *Tuple) (int64, error) {
	const (
		prime1 = 11400714785074694791
		prime2 = 14029467366897019727
		prime5 = 2870177450012600261
	)
	acc := uint64(prime5)
	for _, e := range t.elems {
		lane, err := hashValue(e)
		if err != nil {
			return 0, err
		}
		acc += uint64(lane) * prime2
		acc = acc<<31 | acc>>33
		acc *= prime1
	}
	acc += uint64(len(t.elems)) ^ (prime5 ^ 3527539)
	if int64(acc) == -1 {
		return 1546275796, nil
	}
	return int64(acc), nil
}

func unhashable(v any) error {
	return typeError("unhashable type: '%s'", typeNameOf(v))
}

func hashString(s string) int64 {
	return noMinusOne(int64(maphash.String(stringHashSeed, s)))
}

// noMinusOne: -1 is no hash in Python (it signals an error there), so it becomes -2.
func noMinusOne(h int64) int64 {
	if h == -1 {
		return -2
	}
	return h
}

func hashInt(n int64) int64 {
	magnitude := uint64(absInt(n))
	if n == math.MinInt64 {
		magnitude = 1 << 63
	}
	h := int64(magnitude % hashModulus)
	if n < 0 {
		h = -h
	}
	return noMinusOne(h)
}

// hashFloat is Python's hash of a float: the value as a fraction reduced modulo 2**61 - 1.
func hashFloat(x float64) int64 {
	switch {
	case math.IsInf(x, 1):
		return 314159
	case math.IsInf(x, -1):
		return -314159
	case math.IsNaN(x):
		return 0
	}
	m, e := math.Frexp(x)
	sign := int64(1)
	if m < 0 {
		sign, m = -1, -m
	}
	var h uint64
	// 28 bits of the mantissa at a time, as Python reads it.
	for m != 0 {
		h = ((h << 28) & hashModulus) | h>>(61-28)
		m *= 268435456.0
		e -= 28
		y := uint64(m)
		m -= float64(y)
		h += y
		if h >= hashModulus {
			h -= hashModulus
		}
	}
	if e >= 0 {
		e = e % 61
	} else {
		e = 61 - 1 - ((-1 - e) % 61)
	}
	h = ((h << uint(e)) & hashModulus) | h>>(61-uint(e))
	return noMinusOne(sign * int64(h))
}
