package runtime

import (
	"strconv"
	"strings"
)

// ConstantList is a large list literal whose values, at every depth, are constants, read from
// the text the compiler writes for it: each value a tag and its content, 'i' and an int's
// digits or 'f' and a float's, each ended by ';', 's', a string's length in bytes, ':' and its
// bytes, 'T', 'F' and 'N' for True, False and None, '[', a list's length, ';' and its elements,
// and '{', a dict's number of pairs, ';' and its keys and values taking turns. One string costs
// the Go compiler next to nothing, where a composite literal costs it kilobytes per element.
// Each call reads the text afresh, so every evaluation of the literal makes new lists and
// dicts.
func ConstantList(text string) *[]any {
	list, _ := readConstant(text)
	return list.(*[]any)
}

// ConstantDict is a large dict literal of constant keys and values, read as ConstantList
// reads a list.
func ConstantDict(text string) *Dict {
	dict, _ := readConstant(text)
	return dict.(*Dict)
}

// readConstant reads the first constant of text and gives the text after it. The compiler
// wrote the text, so it is well formed. A dict's keys follow the rule of every dict literal: a
// repeated key keeps its place and takes the later value.
func readConstant(text string) (any, string) {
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
	case '[':
		count, rest := readCount(rest)
		elems := make([]any, count)
		for i := range elems {
			elems[i], rest = readConstant(rest)
		}
		return &elems, rest
	case '{':
		count, rest := readCount(rest)
		dict := newDictSized(count)
		for i := 0; i < count; i++ {
			var key, value any
			key, rest = readConstant(rest)
			value, rest = readConstant(rest)
			if err := dict.Store(key, value); err != nil {
				panic(err)
			}
		}
		return dict, rest
	}
	end := strings.IndexByte(rest, ';')
	if tag == 'i' {
		n, _ := strconv.ParseInt(rest[:end], 10, 64)
		return boxInt(n), rest[end+1:]
	}
	x, _ := strconv.ParseFloat(rest[:end], 64)
	return x, rest[end+1:]
}

// readCount reads the length of a list or dict, ended by ';'.
func readCount(text string) (int, string) {
	end := strings.IndexByte(text, ';')
	count, _ := strconv.Atoi(text[:end])
	return count, text[end+1:]
}
