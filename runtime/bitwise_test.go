package runtime

import (
	"math"
	"testing"
)

func TestBitwiseOperators(t *testing.T) {
	ops := map[string]func(a, b any) (any, error){
		"&": BitAnd, "|": BitOr, "^": BitXor, "<<": LeftShift, ">>": RightShift,
	}
	cases := []struct {
		a    any
		op   string
		b    any
		want any
	}{
		{int64(12), "&", int64(10), int64(8)},
		{int64(12), "|", int64(10), int64(14)},
		{int64(12), "^", int64(10), int64(6)},
		{int64(-12), "&", int64(10), int64(0)},
		{int64(-1), "^", int64(math.MaxInt64), int64(math.MinInt64)},
		// Two bools give a bool; a bool with an int gives an int.
		{true, "&", false, false},
		{true, "|", false, true},
		{true, "^", true, false},
		{true, "|", int64(2), int64(3)},
		{true, "<<", true, int64(2)},
		{enumColor(6), "&", int64(3), int64(2)},
		{int64(1), "<<", int64(62), int64(1 << 62)},
		{int64(-1), "<<", int64(63), int64(math.MinInt64)},
		{int64(1), "<<", int64(63), perr("OverflowError", "integer overflow")},
		{int64(3), "<<", int64(62), perr("OverflowError", "integer overflow")},
		{int64(1), "<<", int64(1000), perr("OverflowError", "integer overflow")},
		{int64(0), "<<", int64(1000), int64(0)},
		{int64(-7), ">>", int64(1), int64(-4)},
		{int64(7), ">>", int64(100), int64(0)},
		{int64(-7), ">>", int64(100), int64(-1)},
		{int64(1), "<<", int64(-1), perr("ValueError", "negative shift count")},
		{int64(1), ">>", int64(-1), perr("ValueError", "negative shift count")},
		{int64(1), "&", "a", perr("TypeError", "unsupported operand type(s) for &: 'int' and 'str'")},
		{1.5, "|", int64(1), perr("TypeError", "unsupported operand type(s) for |: 'float' and 'int'")},
		{NewList(), "^", NewList(), perr("TypeError", "unsupported operand type(s) for ^: 'list' and 'list'")},
		{int64(1), "<<", 2.0, perr("TypeError", "unsupported operand type(s) for <<: 'int' and 'float'")},
		{nil, ">>", int64(1), perr("TypeError", "unsupported operand type(s) for >>: 'NoneType' and 'int'")},
		{SetOf(int64(1), int64(2)), "|", SetOf(int64(2), int64(3)), SetOf(int64(1), int64(2), int64(3))},
		{SetOf(int64(1), int64(2)), "&", SetOf(int64(2), int64(3)), SetOf(int64(2))},
		{SetOf(int64(1), int64(2)), "^", SetOf(int64(2), int64(3)), SetOf(int64(1), int64(3))},
		{SetOf(int64(1)), "|", NewList(), perr("TypeError", "unsupported operand type(s) for |: 'set' and 'list'")},
		{SetOf(int64(1)), "<<", int64(1), perr("TypeError", "unsupported operand type(s) for <<: 'set' and 'int'")},
	}
	for _, c := range cases {
		got, err := ops[c.op](c.a, c.b)
		check(t, reprOf(c.a)+" "+c.op+" "+reprOf(c.b), got, err, c.want)
	}
}

func TestInvert(t *testing.T) {
	for _, c := range []struct{ v, want any }{
		{int64(5), int64(-6)},
		{int64(-1), int64(0)},
		{int64(math.MinInt64), int64(math.MaxInt64)},
		{true, int64(-2)},
		{1.5, perr("TypeError", "bad operand type for unary ~: 'float'")},
		{"a", perr("TypeError", "bad operand type for unary ~: 'str'")},
	} {
		got, err := Invert(c.v)
		check(t, "~"+reprOf(c.v), got, err, c.want)
	}
}

// The operations of the int paths give what the value operations give, and raise what they
// raise.
func TestIntBitwiseAgreesWithOperations(t *testing.T) {
	ops := []struct {
		name  string
		plain func(a, b any) (any, error)
		ints  func(x, y int64) int64
	}{
		{"&", BitAnd, AndInt}, {"|", BitOr, OrInt}, {"^", BitXor, XorInt},
		{"<<", LeftShift, LeftShiftInt}, {">>", RightShift, RightShiftInt},
	}
	operands := []int64{0, 1, -1, 2, 5, -7, 30, 31, 32, 62, 63, 64, 1 << 31, -(1 << 31), 1<<31 - 1,
		math.MaxInt64, math.MinInt64}
	for _, op := range ops {
		for _, x := range operands {
			for _, y := range operands {
				want, wantErr := op.plain(x, y)
				got, err := runChained(func() Num { return intNum(op.ints(x, y)) })
				if !sameOutcome(got, err, want, wantErr) {
					t.Errorf("%d %s %d: int path gives (%s, %v), the operation (%s, %v)", x, op.name, y,
						reprOf(got), err, reprOf(want), wantErr)
				}
			}
		}
	}
	for _, x := range operands {
		want, _ := Invert(x)
		if got := boxInt(InvertInt(x)); got != want {
			t.Errorf("~%d: int path gives %v, the operation %v", x, got, want)
		}
	}
}
