package runtime

import (
	"errors"
	"math"
	"testing"
)

// chainOps pairs each operation of a chain with the ordinary operation it must agree with.
var chainOps = []struct {
	name    string
	plain   func(a, b any) (any, error)
	chained func(a, b Num) Num
}{
	{"+", Add, AddN},
	{"-", Sub, SubN},
	{"*", Mul, MulN},
	{"//", FloorDiv, FloorDivN},
	{"%", Mod, ModN},
}

// chainOperands cover the signs, the small-int table's edges, the overflow edges and every kind
// of value that arithmetic accepts or refuses.
var chainOperands = []any{
	int64(0), int64(1), int64(-1), int64(7), int64(-7), int64(1024), int64(1025), int64(-1025),
	int64(1 << 31), int64(-(1 << 31)), int64(3037000500), int64(math.MaxInt64),
	int64(math.MinInt64), true, false, 2.5, -0.1, 1e308, math.Copysign(0, -1), math.Inf(1), math.NaN(),
	"ab", NewList(int64(1)),
	enumColor(3), nil,
}

// hugeRepeat tells whether `a * b` repeats a sequence more times than a test should build.
func hugeRepeat(a, b any) bool {
	for _, pair := range [][2]any{{a, b}, {b, a}} {
		if n, ok := pair[1].(int64); ok && isSequence(pair[0]) && n > 1025 {
			return true
		}
	}
	return false
}

// runChained is the chain's result as a value, or the error it raised.
func runChained(f func() Num) (result any, err error) {
	defer func() {
		if r := recover(); r != nil {
			var ok bool
			if err, ok = r.(error); !ok {
				panic(r)
			}
		}
	}()
	return Box(f()), nil
}

// sameOutcome tells whether two results are the same value of the same type, or errors of the
// same kind and message.
func sameOutcome(got any, gotErr error, want any, wantErr error) bool {
	if gotErr != nil || wantErr != nil {
		var g, w *PError
		return errors.As(gotErr, &g) && errors.As(wantErr, &w) && g.Kind == w.Kind &&
			g.Message == w.Message
	}
	return typeNameOf(got) == typeNameOf(want) && reprOf(got) == reprOf(want)
}

func TestChainAgreesWithOperations(t *testing.T) {
	for _, op := range chainOps {
		for _, a := range chainOperands {
			for _, b := range chainOperands {
				if op.name == "*" && hugeRepeat(a, b) {
					continue
				}
				want, wantErr := op.plain(a, b)
				got, err := runChained(func() Num { return op.chained(N(a), N(b)) })
				if !sameOutcome(got, err, want, wantErr) {
					t.Errorf("%s %s %s: chain gives (%s, %v), the operation (%s, %v)", reprOf(a),
						op.name, reprOf(b), reprOf(got), err, reprOf(want), wantErr)
				}
			}
		}
	}
}

// A chain of two operations agrees with the operations one at a time, also when the first
// result is a value that only the ordinary operation handles (a float, a string, an error).
func TestNestedChainAgreesWithOperations(t *testing.T) {
	thirds := []any{int64(3), int64(-2), int64(0), 0.5, 1e308, "c"}
	for _, inner := range chainOps {
		for _, outer := range chainOps {
			for _, a := range chainOperands {
				for _, c := range thirds {
					b := any(int64(5))
					var want any
					first, wantErr := inner.plain(a, b)
					if outer.name == "*" && hugeRepeat(first, c) {
						continue
					}
					if wantErr == nil {
						want, wantErr = outer.plain(first, c)
					}
					got, err := runChained(func() Num {
						return outer.chained(inner.chained(N(a), N(b)), N(c))
					})
					if !sameOutcome(got, err, want, wantErr) {
						t.Errorf("(%s %s 5) %s %s: chain gives (%s, %v), the operations (%s, %v)",
							reprOf(a), inner.name, outer.name, reprOf(c), reprOf(got), err,
							reprOf(want), wantErr)
					}
				}
			}
		}
	}
}

func TestChainBoxesOnlyItsResult(t *testing.T) {
	seed := any(int64(40000))
	allocs := testing.AllocsPerRun(100, func() {
		n := Box(ModN(AddN(MulN(N(seed), N(int64(75))), N(int64(74))), N(int64(997))))
		if n != any(int64((40000*75+74)%997)) {
			t.Fatalf("got %v", n)
		}
	})
	if allocs != 0 {
		t.Errorf("a chain with a small result allocates %v times", allocs)
	}
}

func TestFloatChainBoxesOnlyItsResult(t *testing.T) {
	dx, dy := any(0.25), any(int64(3))
	allocs := testing.AllocsPerRun(100, func() {
		n := Box(AddN(MulN(N(dx), N(dx)), MulN(N(dy), N(dx))))
		if n != any(0.25*0.25+3*0.25) {
			t.Fatalf("got %v", n)
		}
	})
	// The result is boxed into a slab, which is allocated once in many results.
	if allocs >= 1 {
		t.Errorf("a float chain allocates %v times", allocs)
	}
}

// The operations on int64s give what the value operations give on two ints, errors included.
func TestIntOperationsAgreeWithOperations(t *testing.T) {
	intOps := map[string]func(x, y int64) int64{
		"+": AddInt, "-": SubInt, "*": MulInt, "//": FloorDivInt, "%": ModInt,
	}
	for _, op := range chainOps {
		for _, a := range chainOperands {
			for _, b := range chainOperands {
				x, xInt := a.(int64)
				y, yInt := b.(int64)
				if !xInt || !yInt {
					continue
				}
				want, wantErr := op.plain(a, b)
				got, err := runChained(func() Num { return intNum(intOps[op.name](x, y)) })
				if !sameOutcome(got, err, want, wantErr) {
					t.Errorf("%d %s %d: gives (%s, %v), the operation (%s, %v)", x, op.name, y,
						reprOf(got), err, reprOf(want), wantErr)
				}
			}
		}
	}
	for _, a := range chainOperands {
		if x, ok := a.(int64); ok {
			want, wantErr := Negate(a)
			got, err := runChained(func() Num { return intNum(NegInt(x)) })
			if !sameOutcome(got, err, want, wantErr) {
				t.Errorf("-%d: gives (%s, %v), the operation (%s, %v)", x, reprOf(got), err,
					reprOf(want), wantErr)
			}
		}
	}
}

// Indexing by an int and str() of an int give what the value operations give.
func TestIndexIntAndIntTextAgreeWithOperations(t *testing.T) {
	list := NewList("a", "b", "c")
	containers := []any{list, "héllo", DictOf("1", "one", "-1", "minus one"), Range(int64(10), int64(20)), int64(5)}
	for _, obj := range containers {
		for _, i := range []int64{0, 1, 2, 3, -1, -3, -4, 1 << 40} {
			want, wantErr := Index(obj, i)
			got, err := runChained(func() Num { return N(IndexInt(obj, i)) })
			if !sameOutcome(got, err, want, wantErr) {
				t.Errorf("%s[%d]: gives (%s, %v), Index (%s, %v)", reprOf(obj), i, reprOf(got), err,
					reprOf(want), wantErr)
			}
		}
	}
	for _, n := range []int64{0, -1, 1024, 1025, -1025, math.MaxInt64, math.MinInt64} {
		want, _ := ToStr(n)
		if got := IntText(n); got != want {
			t.Errorf("str(%d): gives %v, want %v", n, got, want)
		}
	}
}
