package runtime

import (
	"sync"
	"unicode/utf8"
	"unsafe"
)

// A loop that builds a string piece by piece (`s = s + piece`) would copy the whole string on
// every step. Concatenation therefore writes long results into buffers with room to spare and
// remembers them: when the left operand is exactly the last string handed out from a buffer,
// the right operand is appended into the free room behind it. No string shares those bytes yet
// (every earlier result from the buffer is a prefix of the last one), so strings stay
// immutable, and the result is an ordinary Go string.

// Results shorter than this are concatenated as usual.
const growableMinimum = 64

// growableSlots is how many strings being built at the same time keep their buffer.
const growableSlots = 4

type growableStrings struct {
	mu    sync.Mutex
	slots [growableSlots][]byte // bytes handed out so far, with the room behind them
	next  int                   // the slot that a new buffer replaces
}

var growable growableStrings

// concatValue is x + y as a value. A short result is made in one allocation that holds the
// string's header and then its bytes, instead of one for the bytes and one for the interface's
// box. The block holds no pointer that the collector must follow: the header points into the
// block itself, which the value keeps alive, and a string taken out of the value points into
// it too.
func concatValue(x, y string) any {
	n := len(x) + len(y)
	if n >= growableMinimum && len(x) > 0 && len(y) > 0 {
		return concatStrings(x, y)
	}
	if len(y) == 0 {
		return x
	}
	if len(x) == 0 {
		return y
	}
	return blockText(x, y)
}

// shortTextValue is s as a value; a short s is copied into one block with its header, as
// concatValue makes a short result, so that a piece cut out of a long text costs no allocation
// of its own and does not keep the long text alive.
func shortTextValue(s string) any {
	if len(s) == 0 || len(s) >= growableMinimum {
		return s
	}
	if len(s) == 1 && s[0] < utf8.RuneSelf {
		return asciiChars[s[0]]
	}
	return blockText(s, "")
}

// blockText is x + y as a value made in one block holding the header and then the bytes.
func blockText(x, y string) any {
	n := len(x) + len(y)
	block := textBlock(stringHeaderSize + n)
	copy(block[stringHeaderSize+copy(block[stringHeaderSize:], x):], y)
	header := (*stringHeader)(unsafe.Pointer(&block[0]))
	header.data, header.len = unsafe.Pointer(&block[stringHeaderSize]), n
	var v any
	e := (*eface)(unsafe.Pointer(&v))
	e.typ, e.data = stringTypeWord, unsafe.Pointer(header)
	return v
}

// Short results of the lock holder are cut from chunks of this size: one allocation holds
// several of them, and the size bounds the memory that one long-lived string can keep.
const textChunkSize = 512

// lockedText is the free room of the lock holder's chunk; only program code concatenates, and
// it runs only while holding the program lock, as with the lock holder's slab of ints.
var lockedText struct{ free []byte }

// textBlock is room for size bytes, starting at a multiple of 8 so that a string header fits.
func textBlock(size int) []byte {
	if !programLocked.Load() {
		return make([]byte, size)
	}
	room := (size + 7) &^ 7
	s := &lockedText
	if len(s.free) < room {
		s.free = make([]byte, textChunkSize)
	}
	block := s.free[:size:room]
	s.free = s.free[room:]
	return block
}

// stringHeader is the layout of a Go string.
type stringHeader struct {
	data unsafe.Pointer
	len  int
}

const stringHeaderSize = int(unsafe.Sizeof(stringHeader{}))

// stringTypeWord is the type word of an interface value holding a string.
var stringTypeWord = typeWord("")

// textAt makes the interface value of the string at p without copying its header, so that
// the pieces of a split share the one array of headers that the split made instead of boxing
// each header on its own. The header must never change afterwards.
func textAt(p *string) any {
	var v any
	e := (*eface)(unsafe.Pointer(&v))
	e.typ, e.data = stringTypeWord, unsafe.Pointer(p)
	return v
}

// concatStrings is x + y.
func concatStrings(x, y string) string {
	n := len(x) + len(y)
	if n < growableMinimum || len(y) == 0 || len(x) == 0 {
		return x + y
	}
	g := &growable
	g.mu.Lock()
	defer g.mu.Unlock()
	start := stringData(x)
	for i := range g.slots {
		buf := g.slots[i]
		if len(buf) != len(x) || unsafe.Pointer(&buf[0]) != start {
			continue
		}
		if n > cap(buf) {
			// The string keeps growing: room for as much again, so that copies add up to a
			// constant number of bytes per byte appended.
			checkAllocation(2*n, 1)
			grown := make([]byte, len(x), 2*n)
			copy(grown, buf)
			buf = grown
		}
		buf = append(buf, y...)
		g.slots[i] = buf
		joined := bytesText(buf)
		extendTextIndex(x, y, joined)
		return joined
	}
	// A string not built here yet: an exact copy, which grows once it is extended.
	checkAllocation(n, 1)
	buf := make([]byte, 0, n)
	buf = append(append(buf, x...), y...)
	g.slots[g.next] = buf
	g.next = (g.next + 1) % growableSlots
	return bytesText(buf)
}

func stringData(s string) unsafe.Pointer { return (*stringHeader)(unsafe.Pointer(&s)).data }

// bytesText is the string over buf's bytes without copying them; the bytes must never change.
func bytesText(buf []byte) string { return *(*string)(unsafe.Pointer(&buf)) }
