package runtime

import (
	"strings"
	"testing"
	"unicode/utf8"
)

// The kept index of a long string must give exactly what a scan of the string gives, for every
// position, for ASCII text, other text, invalid bytes and lengths around the cut-offs.
func TestTextIndexMatchesScan(t *testing.T) {
	texts := []string{
		"",
		"short é",
		"a\xffé\x80b",
		strings.Repeat("a", indexedTextMinimum-1),
		strings.Repeat("a", indexedTextMinimum),
		strings.Repeat("é", runeStride+1),
		strings.Repeat("ab€😀", 3*runeStride),
		strings.Repeat("x", 200) + "\xff\x80z" + strings.Repeat("ñ", 70),
		"\xe2\x82" + strings.Repeat("é", 100),
	}
	for _, s := range texts {
		runes := []int{}
		for off := range s {
			runes = append(runes, off)
		}
		n := len(runes)
		runes = append(runes, len(s))
		if got := runeLen(s); got != n || n != utf8.RuneCountInString(s) {
			t.Fatalf("runeLen(%q) = %d, want %d", s, got, n)
		}
		for i := 0; i <= n; i++ {
			if got := byteIndex(s, i); got != runes[i] {
				t.Fatalf("byteIndex(%q, %d) = %d, want %d", s, i, got, runes[i])
			}
			for _, end := range []int{i, i + 1, i + runeStride - 1, i + runeStride + 3, n} {
				if end > n {
					continue
				}
				if got, want := runeSlice(s, i, end), s[runes[i]:runes[end]]; got != want {
					t.Fatalf("runeSlice(%q, %d, %d) = %q, want %q", s, i, end, got, want)
				}
			}
			if i < n {
				if ch, ok := charAt(s, int64(i-n)); !ok || ch != s[runes[i]:runes[i+1]] {
					t.Fatalf("charAt(%q, %d) = %q", s, i-n, ch)
				}
			}
		}
		if _, ok := charAt(s, int64(n)); ok {
			t.Fatalf("charAt(%q, %d) found a character past the end", s, n)
		}
	}
}

// Strings that share their bytes (a prefix of a longer one) are told apart by their length.
func TestTextIndexPrefixes(t *testing.T) {
	s := strings.Repeat("é", 300) + strings.Repeat("a", 300)
	for _, n := range []int{600, 300, 700, 900} {
		prefix := s[:n]
		if got, want := runeLen(prefix), utf8.RuneCountInString(prefix); got != want {
			t.Fatalf("runeLen of the %d-byte prefix = %d, want %d", n, got, want)
		}
	}
}

// A string built piece by piece keeps a true index when its length is asked for along the way.
func TestTextIndexFollowsConcatenation(t *testing.T) {
	s := strings.Repeat("a", 200)
	var earlier []string
	for i := 0; i < 400; i++ {
		piece := "b"
		if i%100 == 99 {
			piece = "ü€"
		}
		s = concatStrings(s, piece)
		if got, want := runeLen(s), utf8.RuneCountInString(s); got != want {
			t.Fatalf("step %d: runeLen = %d, want %d", i, got, want)
		}
		if got := runeSlice(s, runeLen(s)-1, runeLen(s)); got != piece[len(piece)-len("b"):] && got != "€" {
			t.Fatalf("step %d: last character %q of %q", i, got, piece)
		}
		if i%37 == 0 {
			earlier = append(earlier, s)
		}
	}
	// Every string of the way still reads right, the longest included.
	for _, e := range append(earlier, s) {
		runes := []rune(e)
		for i := 0; i <= len(runes); i += 7 {
			if got, want := runeSlice(e, i, minInt(i+3, len(runes))), string(runes[i:minInt(i+3, len(runes))]); got != want {
				t.Fatalf("runeSlice(%d) of a %d-character string = %q, want %q", i, len(runes), got, want)
			}
		}
	}
}

// Past the budget of kept bytes the table starts afresh, and its count of bytes stays true.
func TestTextIndexBudget(t *testing.T) {
	big := strings.Repeat("é", textIndexBudget/8)
	for i := 0; i < 20; i++ {
		s := big[:len(big)-2*i]
		if got, want := runeLen(s), utf8.RuneCountInString(s); got != want {
			t.Fatalf("runeLen = %d, want %d", got, want)
		}
	}
	kept := int64(0)
	for i := range textIndexes.slots {
		if x := textIndexes.slots[i].Load(); x != nil {
			kept += int64(len(x.text))
		}
	}
	if kept != textIndexes.kept.Load() || kept > textIndexBudget {
		t.Fatalf("kept %d bytes, counted %d, budget %d", kept, textIndexes.kept.Load(), textIndexBudget)
	}
}
