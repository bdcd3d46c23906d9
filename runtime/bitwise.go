package runtime

// The bitwise operators. Each takes ints, bools among them; `&`, `|` and `^` of two bools give a
// bool, as in Python, and of two sets the union, intersection and symmetric difference. Another
// kind of value with its own meaning for an operator is a case of that operator's function.

// bitOperands reads the operands of a bitwise operator: both ints (bools and enum members
// count), and whether both are bools.
func bitOperands(a, b any) (x, y int64, ints, bools bool) {
	_, aBool := a.(bool)
	_, bBool := b.(bool)
	x, _, ka := numberOf(a)
	y, _, kb := numberOf(b)
	return x, y, ka == intNumber && kb == intNumber, aBool && bBool
}

// BitAnd is `a & b`.
func BitAnd(a, b any) (any, error) { return bitwise("&", a, b, AndInt) }

// BitOr is `a | b`.
func BitOr(a, b any) (any, error) { return bitwise("|", a, b, OrInt) }

// BitXor is `a ^ b`.
func BitXor(a, b any) (any, error) { return bitwise("^", a, b, XorInt) }

// bitwise is `&`, `|` or `^` of ints, which `ints` computes on their int64s, or of two sets.
func bitwise(op string, a, b any, ints func(x, y int64) int64) (any, error) {
	x, y, areInts, areBools := bitOperands(a, b)
	switch {
	case areBools:
		return ints(x, y) != 0, nil
	case areInts:
		return boxInt(ints(x, y)), nil
	}
	if result, ok := setOperation(op, a, b); ok {
		return result, nil
	}
	return nil, unsupported(op, a, b)
}

// LeftShift is `a << b`: an int, whatever the operands' kinds.
func LeftShift(a, b any) (any, error) { return shift("<<", a, b, leftShift) }

// RightShift is `a >> b`: an int, whatever the operands' kinds.
func RightShift(a, b any) (any, error) { return shift(">>", a, b, rightShift) }

func shift(op string, a, b any, ints func(x, y int64) (int64, error)) (any, error) {
	x, y, areInts, _ := bitOperands(a, b)
	if !areInts {
		return nil, unsupported(op, a, b)
	}
	n, err := ints(x, y)
	if err != nil {
		return nil, err
	}
	return boxInt(n), nil
}

func negativeShift() error { return valueError("negative shift count") }

// leftShift raises OverflowError for a result beyond 64 bits, as the other int operations do.
func leftShift(x, y int64) (int64, error) {
	if y < 0 {
		return 0, negativeShift()
	}
	if x == 0 {
		return 0, nil
	}
	if y >= 64 {
		return 0, overflowError()
	}
	n := x << y
	if n>>y != x {
		return 0, overflowError()
	}
	return n, nil
}

// rightShift rounds down, as Python's does: Go's shift of an int64 keeps the sign, and a count
// of 64 or more leaves 0 or -1.
func rightShift(x, y int64) (int64, error) {
	if y < 0 {
		return 0, negativeShift()
	}
	return x >> uint64(y), nil
}

// Invert is unary `~`: -x - 1 of an int (a bool counts as one).
func Invert(v any) (any, error) {
	if i, _, kind := numberOf(v); kind == intNumber {
		return boxInt(^i), nil
	}
	return nil, typeError("bad operand type for unary ~: '%s'", typeNameOf(v))
}

// AndInt, OrInt and XorInt are the operators on two ints, which cannot fail.
func AndInt(x, y int64) int64 { return x & y }

func OrInt(x, y int64) int64 { return x | y }

func XorInt(x, y int64) int64 { return x ^ y }

// LeftShiftInt is `x << y` on two ints.
func LeftShiftInt(x, y int64) int64 {
	if y >= 0 && y < 31 && x > -1<<31 && x < 1<<31 {
		return x << y
	}
	n, err := leftShift(x, y)
	if err != nil {
		panic(err)
	}
	return n
}

// RightShiftInt is `x >> y` on two ints.
func RightShiftInt(x, y int64) int64 {
	if y < 0 {
		panic(negativeShift())
	}
	return x >> uint64(y)
}

// InvertInt is `~x` on an int.
func InvertInt(x int64) int64 { return ^x }
