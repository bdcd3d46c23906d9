package runtime

import (
	"sync/atomic"
	"unicode/utf8"
	"unsafe"
)

// Every index of the language counts characters (code points), while a Go string is bytes. A
// short string is simply scanned. A long one is scanned once, and what the scan found is kept:
// whether it is all ASCII (then a character position is a byte position), its length in
// characters, and for other text the byte offset of every runeStride-th character, so that a
// position is found by one table read and a walk of fewer than runeStride characters.
//
// What is kept is looked up by the string's data pointer and length. An entry holds the string
// itself, so its bytes stay alive while it is kept and no other string can come to have the same
// pointer and length; string bytes never change once a string exists (concatenation only writes
// behind the end of the last string of its buffer).

// Strings shorter than this are scanned on every call: a scan of them costs less than a lookup.
const indexedTextMinimum = 128

// runeStride is how many characters lie between two kept offsets.
const runeStride = 64

// textIndexSlots is how many long strings are known at a time; each slot is one of a pair that a
// string's pointer and length choose.
const textIndexSlots = 256

// textIndexBudget bounds the bytes of the strings that the slots keep alive, so that the table
// never holds on to much memory that the program has let go.
const textIndexBudget = 64 << 20

type textIndex struct {
	text    string
	runes   int
	ascii   bool
	offsets []int // offsets[k] is the byte offset of character k*runeStride; nil for ASCII
}

type textIndexTable struct {
	slots [textIndexSlots]atomic.Pointer[textIndex]
	kept  atomic.Int64 // bytes of the strings in the slots
}

var textIndexes textIndexTable

// slotPair is where a string's index may be kept: slot and slot+1.
func slotPair(data unsafe.Pointer, n int) int {
	h := uint64(uintptr(data))*0x9E3779B97F4A7C15 ^ uint64(n)*0xC2B2AE3D27D4EB4F
	return int(h>>56) &^ 1
}

// indexText is what is known of a long string, from the table or from a new scan.
func indexText(s string) *textIndex {
	if x := knownText(s); x != nil {
		return x
	}
	x := scanText(s)
	textIndexes.keep(slotPair(stringData(s), len(s)), x)
	return x
}

// keep stores x in the first slot of its pair, moving what was there to the second, and drops
// every entry when the kept bytes would pass the budget. Each entry's bytes are counted in when
// it is stored and out by the one swap that takes it out, so goroutines may keep at once.
func (t *textIndexTable) keep(slot int, x *textIndex) {
	if len(x.text) > textIndexBudget {
		return
	}
	if t.kept.Add(int64(len(x.text))) > textIndexBudget {
		for i := range t.slots {
			t.drop(t.slots[i].Swap(nil))
		}
	}
	if old := t.slots[slot].Swap(x); old != nil {
		t.drop(t.slots[slot+1].Swap(old))
	}
}

func (t *textIndexTable) drop(x *textIndex) {
	if x != nil {
		t.kept.Add(-int64(len(x.text)))
	}
}

// knownText is the kept index of s, or nil when s has none.
func knownText(s string) *textIndex {
	data := stringData(s)
	slot := slotPair(data, len(s))
	for i := slot; i < slot+2; i++ {
		if x := textIndexes.slots[i].Load(); x != nil && len(x.text) == len(s) && stringData(x.text) == data {
			return x
		}
	}
	return nil
}

// extendTextIndex notes what is known of joined, which is x + y, when x is known: a string built
// piece by piece, with its length or its characters asked for along the way, is then never
// scanned again. Concatenation calls it only when joined was written behind x in x's own buffer,
// with its buffers locked: x is then the last string of that buffer, which is never extended from
// again, so joined's offsets may grow the array of x's offsets in place.
func extendTextIndex(x, y, joined string) {
	if len(x) < indexedTextMinimum {
		return
	}
	known := knownText(x)
	if known == nil {
		return
	}
	grown := &textIndex{text: joined}
	if known.ascii && isASCII(y) {
		grown.ascii, grown.runes = true, len(joined)
	} else {
		offsets := known.offsets
		if known.ascii {
			offsets = make([]int, 0, len(joined)/runeStride+1)
			for off := 0; off < len(x); off += runeStride {
				offsets = append(offsets, off)
			}
		}
		n := known.runes
		for off := range y {
			if n%runeStride == 0 {
				offsets = append(offsets, len(x)+off)
			}
			n++
		}
		grown.offsets, grown.runes = offsets, n
	}
	textIndexes.keep(slotPair(stringData(joined), len(joined)), grown)
}

func scanText(s string) *textIndex {
	x := &textIndex{text: s}
	if isASCII(s) {
		x.ascii, x.runes = true, len(s)
		return x
	}
	x.offsets = make([]int, 0, len(s)/runeStride+1)
	n := 0
	for off := range s {
		if n%runeStride == 0 {
			x.offsets = append(x.offsets, off)
		}
		n++
	}
	x.runes = n
	return x
}

// byteOffset is the byte offset of character i, for 0 <= i <= x.runes.
func (x *textIndex) byteOffset(i int) int {
	if x.ascii {
		return i
	}
	if i >= x.runes {
		return len(x.text)
	}
	return advanceRunes(x.text, x.offsets[i/runeStride], i%runeStride)
}

// advanceRunes is the byte offset k characters after off, decoding only the bytes that are not
// ASCII, so that an invalid byte counts as one character as a loop over the string counts it.
func advanceRunes(s string, off, k int) int {
	for ; k > 0 && off < len(s); k-- {
		if s[off] < utf8.RuneSelf {
			off++
			continue
		}
		_, size := utf8.DecodeRuneInString(s[off:])
		off += size
	}
	return off
}

// isASCII tells whether every byte of s is below 0x80, eight bytes at a time.
func isASCII(s string) bool {
	i := 0
	for ; i+8 <= len(s); i += 8 {
		w := uint64(s[i]) | uint64(s[i+1])<<8 | uint64(s[i+2])<<16 | uint64(s[i+3])<<24 |
			uint64(s[i+4])<<32 | uint64(s[i+5])<<40 | uint64(s[i+6])<<48 | uint64(s[i+7])<<56
		if w&0x8080808080808080 != 0 {
			return false
		}
	}
	for ; i < len(s); i++ {
		if s[i] >= utf8.RuneSelf {
			return false
		}
	}
	return true
}

// runeLen counts code points, the unit every index of the language counts in.
func runeLen(s string) int {
	if len(s) < indexedTextMinimum {
		if isASCII(s) {
			return len(s)
		}
		return utf8.RuneCountInString(s)
	}
	return indexText(s).runes
}

// byteIndex is the byte offset of code point i, for 0 <= i <= runeLen(s); beyond the end it is
// len(s).
func byteIndex(s string, i int) int {
	if i <= 0 {
		return 0
	}
	if len(s) >= indexedTextMinimum {
		return indexText(s).byteOffset(minInt(i, len(s)))
	}
	if isASCII(s) {
		return minInt(i, len(s))
	}
	n := 0
	for off := range s {
		if n == i {
			return off
		}
		n++
	}
	return len(s)
}

// runeSlice is s[start:end] in code points, for 0 <= start <= end <= runeLen(s).
func runeSlice(s string, start, end int) string {
	if len(s) >= indexedTextMinimum {
		x := indexText(s)
		if x.ascii {
			return s[start:end]
		}
		from := x.byteOffset(start)
		if end-start < runeStride && end < x.runes {
			return s[from:advanceRunes(s, from, end-start)]
		}
		return s[from:x.byteOffset(end)]
	}
	if isASCII(s) {
		return s[start:end]
	}
	return s[byteIndex(s, start):byteIndex(s, end)]
}

// asciiChars holds every one-character ASCII string as a value, made once, so that indexing a
// string and iterating over it hand out a shared value instead of boxing each character.
var asciiChars = func() (chars [utf8.RuneSelf]any) {
	var all [utf8.RuneSelf]byte
	for i := range all {
		all[i] = byte(i)
	}
	text := string(all[:])
	for i := range chars {
		chars[i] = text[i : i+1]
	}
	return chars
}()

// charValue is a one-character string as a value: shared for an ASCII character.
func charValue(ch string) any {
	if len(ch) == 1 && ch[0] < utf8.RuneSelf {
		return asciiChars[ch[0]]
	}
	return ch
}

// charAt is s[i] counted in code points, negative from the end.
func charAt(s string, i int64) (string, bool) {
	var x *textIndex
	n := int64(len(s))
	if len(s) >= indexedTextMinimum {
		x = indexText(s)
		n = int64(x.runes)
	} else if !isASCII(s) {
		n = int64(utf8.RuneCountInString(s))
	}
	if i < 0 {
		i += n
	}
	if i < 0 || i >= n {
		return "", false
	}
	if n == int64(len(s)) {
		return s[i : i+1], true
	}
	var start int
	if x != nil {
		start = x.byteOffset(int(i))
	} else {
		start = advanceRunes(s, 0, int(i))
	}
	_, size := utf8.DecodeRuneInString(s[start:])
	return s[start : start+size], true
}
