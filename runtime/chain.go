package runtime

import "math"

// Arithmetic written as one expression, such as `(seed * 75 + 74) % 65537`, hands each
// intermediate result straight to the next operation. Generated code carries those results as
// a Num rather than as a value, so that an int between two operations is never boxed, only the
// result of the whole expression:
//
//	runtime.Box(runtime.ModN(runtime.AddN(runtime.MulN(runtime.N(seed), runtime.N(int64(75))),
//		runtime.N(int64(74))), runtime.N(int64(65537))))
//
// Two int64 operands, or two numbers of which one is a float64 for `+`, `-` and `*`, take the
// unboxed path; any other operand, and every error, goes through the ordinary operation, so
// that a chain gives exactly what the operations one at a time give. An error is raised where
// it happens, as runtime.Must raises it.

// Num is an operand or an intermediate result of a chain of arithmetic: an int64 or a float64
// unboxed, or any other value as it is.
type Num struct {
	value any
	// The int, or the float's bits: a Num as small as an int's keeps chains in registers.
	i    int64
	kind numKind // notNumber for any other value
}

// N is a value as an operand of a chain.
func N(v any) Num {
	switch x := v.(type) {
	case int64:
		return Num{i: x, kind: intNumber}
	case float64:
		return floatNum(x)
	}
	return Num{value: v}
}

// Box is the result of a chain as a value.
func Box(n Num) any {
	switch n.kind {
	case intNumber:
		return boxInt(n.i)
	case floatNumber:
		return boxFloat(math.Float64frombits(uint64(n.i)))
	}
	return n.value
}

func intNum(i int64) Num { return Num{i: i, kind: intNumber} }

func floatNum(f float64) Num { return Num{i: int64(math.Float64bits(f)), kind: floatNumber} }

// floats gives both operands as floats, as the ordinary operations convert an int that meets a
// float; ok is false unless both are unboxed numbers and one of them a float.
func floats(a, b Num) (x, y float64, ok bool) {
	if a.kind == notNumber || b.kind == notNumber || a.kind == intNumber && b.kind == intNumber {
		return 0, 0, false
	}
	x, y = math.Float64frombits(uint64(a.i)), math.Float64frombits(uint64(b.i))
	if a.kind == intNumber {
		x = float64(a.i)
	}
	if b.kind == intNumber {
		y = float64(b.i)
	}
	return x, y, true
}

// boxedOperation runs op on both operands as values, raising its error.
func boxedOperation(op func(a, b any) (any, error), a, b Num) Num {
	return N(Must(op(Box(a), Box(b))))
}

// linked is the result of a chain operation whose int result, when both operands are ints,
// is result (fits false when it overflows).
func linked(a, b Num, result int64, fits bool, op func(a, b any) (any, error)) Num {
	if a.kind != intNumber || b.kind != intNumber || !fits {
		return boxedOperation(op, a, b)
	}
	return Num{i: result, kind: intNumber}
}

// AddN is `a + b` in a chain.
func AddN(a, b Num) Num {
	if x, y, ok := floats(a, b); ok {
		return floatNum(x + y)
	}
	s, fits := addInt(a.i, b.i)
	return linked(a, b, s, fits, Add)
}

// SubN is `a - b` in a chain.
func SubN(a, b Num) Num {
	if x, y, ok := floats(a, b); ok {
		return floatNum(x - y)
	}
	d, fits := subInt(a.i, b.i)
	return linked(a, b, d, fits, Sub)
}

// MulN is `a * b` in a chain.
func MulN(a, b Num) Num {
	if x, y, ok := floats(a, b); ok {
		return floatNum(x * y)
	}
	p, fits := mulInt(a.i, b.i)
	return linked(a, b, p, fits, Mul)
}

// FloorDivN is `a // b` in a chain; division by zero and the one quotient that overflows are
// left to the ordinary operation, which raises their errors.
func FloorDivN(a, b Num) Num {
	if a.kind == intNumber && b.kind == intNumber && b.i != 0 && (b.i != -1 || a.i != -1<<63) {
		q := a.i / b.i
		if a.i%b.i != 0 && (a.i < 0) != (b.i < 0) {
			q--
		}
		return intNum(q)
	}
	return boxedOperation(FloorDiv, a, b)
}

// ModN is `a % b` in a chain: the remainder takes the sign of b.
func ModN(a, b Num) Num {
	if a.kind == intNumber && b.kind == intNumber && b.i != 0 {
		r := a.i % b.i
		if r != 0 && (r < 0) != (b.i < 0) {
			r += b.i
		}
		return intNum(r)
	}
	return boxedOperation(Mod, a, b)
}

// A local that the program only ever assigns ints is a Go int64 in generated code, and the
// arithmetic on such locals and whole numbers is written with these operations on int64s:
//
//	seed = runtime.ModInt(runtime.AddInt(runtime.MulInt(seed, int64(75)), int64(74)), int64(65537))
//
// Each is small enough to be inlined, so that a constant operand stays a constant (a remainder
// by 10 becomes a multiplication). What the value operation would raise (overflow, division by
// zero) is raised the same way, by that operation itself.

// Int is an int64 as a value.
func Int(n int64) any { return boxInt(n) }

// IndexInt is `obj[i]` with an int index, as Index gives it and raises its errors.
func IndexInt(obj any, i int64) any {
	if l, ok := obj.(*[]any); ok && i >= 0 && i < int64(len(*l)) {
		return (*l)[i]
	}
	return Must(Index(obj, boxInt(i)))
}

// IntText is `str(n)` of an int.
func IntText(n int64) any {
	if n >= smallIntMin && n <= smallIntMax {
		return textAt(&smallIntTexts[n-smallIntMin])
	}
	return textOf(n)
}

// AddInt is `x + y` on two ints.
func AddInt(x, y int64) int64 {
	s := x + y
	if (s > x) != (y > 0) {
		return raiseOf(Add, x, y)
	}
	return s
}

// SubInt is `x - y` on two ints.
func SubInt(x, y int64) int64 {
	d := x - y
	if (d < x) != (y > 0) {
		return raiseOf(Sub, x, y)
	}
	return d
}

// MulInt is `x * y` on two ints; factors below 2^31 in size cannot overflow.
func MulInt(x, y int64) int64 {
	const small = 1<<31 - 1
	if uint64(x+small) > 2*small || uint64(y+small) > 2*small {
		return mulLarge(x, y)
	}
	return x * y
}

//go:noinline
func mulLarge(x, y int64) int64 {
	if p, fits := mulInt(x, y); fits {
		return p
	}
	return raiseOf(Mul, x, y)
}

// FloorDivInt is `x // y` on two ints.
func FloorDivInt(x, y int64) int64 {
	if y <= 0 {
		return floorDivByNegative(x, y)
	}
	// A negative remainder means the quotient was rounded up: one less is the floor.
	return x/y + (x%y)>>63
}

// ModInt is `x % y` on two ints: the remainder takes the sign of y.
func ModInt(x, y int64) int64 {
	if y <= 0 {
		return modByNegative(x, y)
	}
	// A negative remainder moves up by y: its sign bit spread over the word selects y.
	return x%y + y&(x%y>>63)
}

// floorDivByNegative and modByNegative are the operations by a divisor of 0 or less, which
// raise for 0 and, dividing the smallest int by -1, for overflow.
//
//go:noinline
func floorDivByNegative(x, y int64) int64 { return FloorDivN(intNum(x), intNum(y)).i }

//go:noinline
func modByNegative(x, y int64) int64 { return ModN(intNum(x), intNum(y)).i }

// NegInt is `-x` on an int.
func NegInt(x int64) int64 {
	if x == math.MinInt64 {
		_, err := Negate(x)
		panic(err)
	}
	return -x
}

// raiseOf panics with the error of the value operation on two ints, the one case in which it
// fails.
func raiseOf(op func(a, b any) (any, error), x, y int64) int64 {
	_, err := op(boxInt(x), boxInt(y))
	panic(err)
}
