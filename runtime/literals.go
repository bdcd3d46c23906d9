package runtime

import (
	"strconv"
	"strings"
)

// ConstantList is a large list literal whose elements are all constants, read from the text the
// compiler writes for it: each element a tag and its value, 'i' and an int's digits or 'f' and
// a float's, each ended by ';', 's', a string's length in bytes, ':' and its bytes, and 'T', 'F'
// and 'N' for True, False and None. One string costs the Go compiler next to nothing, where a
// composite literal costs it kilobytes per element.
func ConstantList(text string) *[]any {
	elems := make([]any, 0, strings.Count(text, ";")+strings.Count(text, ":"))
	for len(text) > 0 {
		var v any
		v, text = nextConstant(text)
		elems = append(elems, v)
	}
	return &elems
}

// ConstantDict is a large dict literal of string keys and constant values, taking turns in the
// text of ConstantList.
func ConstantDict(text string) *Dict {
	return DictOf(*ConstantList(text)...)
}

// nextConstant reads the first constant of text and gives the text after it. The compiler
// wrote the text, so it is well formed.
func nextConstant(text string) (any, string) {
	tag, rest := text[0], text[1:]
	switch tag {
	case 'T':
		return true, rest
	case 'F':
		return false, rest
	case 'N':
		return nil, rest
	case 's':
		colon := strings.IndexByte(rest, ':')
		size, _ := strconv.Atoi(rest[:colon])
		start := colon + 1
		return rest[start : start+size], rest[start+size:]
	}
	end := strings.IndexByte(rest, ';')
	if tag == 'i' {
		n, _ := strconv.ParseInt(rest[:end], 10, 64)
		return boxInt(n), rest[end+1:]
	}
	x, _ := strconv.ParseFloat(rest[:end], 64)
	return x, rest[end+1:]
}
