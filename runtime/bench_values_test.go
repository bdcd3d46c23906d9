package runtime

import (
	"strings"
	"testing"
)

// Costs that must not grow with the size of the value: a character of a long string, an insert
// at the end of a long list.

func longText(ascii bool) string {
	piece := "ACGT"
	if !ascii {
		piece = "ACGé"
	}
	return strings.Repeat(piece, 25000)
}

func benchmarkTextLen(b *testing.B, ascii bool) {
	s := any(longText(ascii))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = Len(s)
	}
}

func BenchmarkTextLenASCII(b *testing.B) { benchmarkTextLen(b, true) }
func BenchmarkTextLenOther(b *testing.B) { benchmarkTextLen(b, false) }

func benchmarkTextIndex(b *testing.B, ascii bool) {
	s := any(longText(ascii))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = Index(s, boxInt(int64(50000+i%1000)))
	}
}

func BenchmarkTextIndexASCII(b *testing.B) { benchmarkTextIndex(b, true) }
func BenchmarkTextIndexOther(b *testing.B) { benchmarkTextIndex(b, false) }

func benchmarkTextSlice(b *testing.B, ascii bool) {
	s := any(longText(ascii))
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		start := int64(50000 + i%1000)
		sink, _ = StrSafeSlice(s, boxInt(start), boxInt(start+12))
	}
}

func BenchmarkTextSliceASCII(b *testing.B) { benchmarkTextSlice(b, true) }
func BenchmarkTextSliceOther(b *testing.B) { benchmarkTextSlice(b, false) }

func longList() *[]any {
	elems := make([]any, 80000)
	for i := range elems {
		elems[i] = boxInt(int64(i % 100))
	}
	return &elems
}

func BenchmarkListInsertPop(b *testing.B) {
	list := longList()
	at := boxInt(80000)
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = StrInsert(list, at, nil)
		*list = (*list)[:80000]
	}
}

func BenchmarkListCount(b *testing.B) {
	list := any(longList())
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = StrCount(list, boxInt(7))
	}
}

func BenchmarkPercentFormat(b *testing.B) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = Mod("v%s", boxInt(int64(i)))
	}
}

func BenchmarkParseInt(b *testing.B) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = ToInt("12345")
	}
}

func BenchmarkParseFloat(b *testing.B) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink, _ = ToFloat("2.5")
	}
}

func BenchmarkFormatSpec(b *testing.B) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		sink = Format(float64(i), ".2f")
	}
}

func BenchmarkFloatArithmetic(b *testing.B) {
	x, y := any(1.5), any(0.25)
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		v, _ := Mul(x, y)
		sink, _ = Add(v, x)
	}
}
