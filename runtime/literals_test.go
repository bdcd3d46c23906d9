package runtime

import (
	"math"
	"testing"
)

func TestConstantTextsGiveTheValuesOfTheGeneralPath(t *testing.T) {
	// [[-5, "a;b"], {1: 0.5, True: [], 1: None}, -0.0, "é"] as the compiler writes it.
	text := "[4;[2;i-5;s3:a;b{3;i1;f0.5;T[0;i1;Nf-0;s2:é"
	general := NewList(NewList(boxInt(-5), "a;b"),
		DictOf(boxInt(1), 0.5, true, NewList(), boxInt(1), nil), math.Copysign(0, -1), "é")
	first, second := ConstantList(text), ConstantList(text)
	if got, want := textOf(first), textOf(general); got != want {
		t.Fatalf("ConstantList gives %s, the general path %s", got, want)
	}
	inner := (*first)[0].(*[]any)
	*inner = append(*inner, "more")
	(*first)[1].(*Dict).Store("x", nil)
	if got, want := textOf(second), textOf(general); got != want {
		t.Fatalf("a second reading shares values with the first: %s, want %s", got, want)
	}
	dict := ConstantDict("{2;s1:bi1;s1:a[1;{0;")
	if got, want := textOf(dict), textOf(DictOf("b", boxInt(1), "a", NewList(NewDict()))); got != want {
		t.Fatalf("ConstantDict gives %s, want %s", got, want)
	}
}
