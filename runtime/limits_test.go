package runtime

import (
	"math"
	"testing"
)

// A padding or fill larger than the machine's memory raises MemoryError before anything is
// allocated, instead of ending the program with Go's fatal error.
func TestTextBeyondMemory(t *testing.T) {
	huge := int64(math.MaxInt64)
	cases := []struct {
		label string
		call  func() (any, error)
		want  any
	}{
		{"zfill", func() (any, error) { return StrZfill("x", huge) }, perr("MemoryError", "")},
		{"center", func() (any, error) { return StrCenter("x", int64(1e15)) }, perr("MemoryError", "")},
		{"center small", func() (any, error) { return StrCenter("x", int64(5), "*") }, "**x**"},
		{"ljust", func() (any, error) { return StrPadRight("x", huge, "é") }, perr("MemoryError", "")},
		{"rjust", func() (any, error) { return StrPadLeft("-7", int64(4), "0") }, "00-7"},
		{"expandtabs", func() (any, error) { return StrExpandtabs("\t", huge) }, perr("MemoryError", "")},
		{"format width", func() (any, error) { return formatField("x", 0, "1000000000000000") }, perr("MemoryError", "")},
	}
	for _, c := range cases {
		got, err := c.call()
		check(t, c.label, got, err, c.want)
	}
}

// A string repetition longer than an int is an OverflowError; a longer list, or one beyond the
// machine's memory, a MemoryError, as in Python.
func TestRepetitionBeyondMemory(t *testing.T) {
	cases := []struct {
		seq   any
		count int64
		want  any
	}{
		{"ab", int64(1) << 40, perr("MemoryError", "")},
		{"ab", math.MaxInt64, perr("OverflowError", "repeated string is too long")},
		{NewList(int64(1)), int64(1) << 40, perr("MemoryError", "")},
		{NewList(int64(1), int64(2)), math.MaxInt64, perr("MemoryError", "")},
		{"ab", int64(2), "abab"},
	}
	for _, c := range cases {
		// The error may come back or be raised: the program sees it either way.
		got, err := func() (v any, err error) {
			defer func() {
				if r := recover(); r != nil {
					err = asPError(r)
				}
			}()
			return Mul(c.seq, c.count)
		}()
		check(t, reprOf(c.seq)+" * "+reprOf(c.count), got, err, c.want)
	}
}
