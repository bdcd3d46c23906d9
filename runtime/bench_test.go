package runtime

import (
	"io"
	"math"
	"strings"
	"testing"
)

var sink any

func benchmarkAdd(b *testing.B, x, y any) {
	var r any
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		r, _ = Add(x, y)
	}
	sink = r
}

func BenchmarkAddSmallInt(b *testing.B) { benchmarkAdd(b, int64(300), int64(700)) }
func BenchmarkAddLargeInt(b *testing.B) { benchmarkAdd(b, int64(1)<<40, int64(12345)) }
func BenchmarkAddFloat(b *testing.B)    { benchmarkAdd(b, 1.5, 2.25) }

func benchmarkLess(b *testing.B, x, y any) {
	n := 0
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		if r, _ := Less(x, y); r {
			n++
		}
	}
	sink = n
}

func BenchmarkLessSmallInt(b *testing.B) { benchmarkLess(b, int64(3), int64(700)) }
func BenchmarkLessLargeInt(b *testing.B) { benchmarkLess(b, int64(1)<<40, int64(1)<<41) }
func BenchmarkLessFloat(b *testing.B)    { benchmarkLess(b, 1.5, 2.25) }

func BenchmarkIsTruthy(b *testing.B) {
	values := []any{int64(0), "x", NewList(), nil}
	n := 0
	for i := 0; i < b.N; i++ {
		if IsTruthy(values[i&3]) {
			n++
		}
	}
	sink = n
}

func BenchmarkIndexList(b *testing.B) {
	list := NewList(int64(1), int64(2), int64(3), int64(4))
	index := any(int64(-2))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = IndexList(list, index)
	}
}

func BenchmarkCallMethodInstance(b *testing.B) {
	ctx := &Ctx{tasks: &taskGroup{}}
	var p any = newTestPoint(ctx, int64(2), int64(3))
	k := any(int64(2))
	var r any
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		r, _ = CallMethod(p, "Shift", ctx, k)
	}
	sink = r
}

func BenchmarkPrint(b *testing.B) {
	saved := stdout
	stdout = io.Discard
	defer func() { stdout = saved }()
	list := NewList(int64(1), "a")
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		Print("total", int64(i), 2.5, list)
	}
}

// `(seed * 75 + 74) % 65537` as generated code writes it: one operation at a time, boxing
// each result, and as a chain that boxes only the last.
func BenchmarkArithmeticOneAtATime(b *testing.B) {
	seed := any(int64(40000))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		seed = Must(Mod(Must(Add(Must(Mul(seed, int64(75))), int64(74))), int64(65537)))
	}
	sink = seed
}

func BenchmarkArithmeticChain(b *testing.B) {
	seed := any(int64(40000))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		seed = Box(ModN(AddN(MulN(N(seed), N(int64(75))), N(int64(74))), N(int64(65537))))
	}
	sink = seed
}

func BenchmarkSplit(b *testing.B) {
	text := strings.Repeat("alpha beta gamma delta ", 250)
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = StrSplit(text, " ")
	}
}

// The float functions the runtime calls (the C library's, through cgo) against Go's own, per
// call: the switch to the C stack is what the exact results cost.
func BenchmarkFloatFunctions(b *testing.B) {
	functions := []struct {
		name          string
		library, goes func(float64) float64
	}{
		{"sin", libSin, math.Sin},
		{"exp", libExp, math.Exp},
		{"pow1.5", func(x float64) float64 { return libPow(x, 1.5) }, func(x float64) float64 { return math.Pow(x, 1.5) }},
	}
	for _, f := range functions {
		for _, side := range []struct {
			name string
			fn   func(float64) float64
		}{{"library", f.library}, {"go", f.goes}} {
			b.Run(f.name+"/"+side.name, func(b *testing.B) {
				sum := 0.0
				for i := 0; i < b.N; i++ {
					sum += side.fn(float64(i&1023) * 0.001)
				}
				sink = sum
			})
		}
	}
}
