package runtime

import (
	"strings"
	"testing"
)

// A list nested far deeper than any Go stack of calls would allow is written whole; a list that
// holds itself, at any depth, shows as [...].
func TestReprOfDeepNesting(t *testing.T) {
	const depth = 1000000
	nested := NewList()
	for i := 0; i < depth; i++ {
		nested = NewList(nested)
	}
	text := reprOf(nested)
	if want := strings.Repeat("[", depth+1) + strings.Repeat("]", depth+1); text != want {
		t.Errorf("repr of a list nested %d deep has %d characters, want %d", depth, len(text), len(want))
	}

	innermost := NewList(int64(1))
	outer := innermost
	for i := 0; i < 2*openScanLimit; i++ {
		outer = NewList(outer, DictOf("k", innermost))
	}
	*innermost = append(*innermost, outer)
	text = reprOf(outer)
	if !strings.HasSuffix(text, "[1, [...]]"+strings.Repeat(", {'k': [1, [...]]}]", 2*openScanLimit)) {
		t.Errorf("self-holding list shown as %.80s...", text)
	}
}
