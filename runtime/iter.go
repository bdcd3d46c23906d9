package runtime

import (
	"math"
	"strconv"
	"sync"
	"unicode/utf8"
	"unsafe"
)

// rangeObj is the value of range(): its numbers are made only when they are iterated.
type rangeObj struct {
	start, stop, step int64
}

// size is how many numbers the range has. The distance between the bounds and the step's size
// are taken as unsigned, so that the count is exact for any bounds: range(MIN, MAX) has 2**64-1
// numbers, more than an int holds.
func (r *rangeObj) size() uint64 {
	switch {
	case r.step > 0 && r.start < r.stop:
		return (uint64(r.stop)-uint64(r.start)-1)/uint64(r.step) + 1
	case r.step < 0 && r.start > r.stop:
		return (uint64(r.start)-uint64(r.stop)-1)/(-uint64(r.step)) + 1
	}
	return 0
}

// length is len() of the range, which raises OverflowError when the count is beyond an int.
func (r *rangeObj) length() (int64, error) {
	n := r.size()
	if n > math.MaxInt64 {
		return 0, newError("OverflowError", "Python int too large to convert to C ssize_t")
	}
	return int64(n), nil
}

// at is the i-th number; the product and sum wrap as the unsigned count does, and the true
// result is always an int.
func (r *rangeObj) at(i uint64) int64 { return r.start + int64(i*uint64(r.step)) }

func (r *rangeObj) contains(n int64) bool {
	if r.step > 0 && (n < r.start || n >= r.stop) || r.step < 0 && (n > r.start || n <= r.stop) {
		return false
	}
	if r.step > 0 {
		return (uint64(n)-uint64(r.start))%uint64(r.step) == 0
	}
	return (uint64(r.start)-uint64(n))%(-uint64(r.step)) == 0
}

func (r *rangeObj) String() string {
	text := "range(" + strconv.FormatInt(r.start, 10) + ", " + strconv.FormatInt(r.stop, 10)
	if r.step != 1 {
		text += ", " + strconv.FormatInt(r.step, 10)
	}
	return text + ")"
}

// loopElements gives the range's numbers for a loop, which only reads them. A range of step 1
// within the shared table of counting numbers is a slice of that table, so that loops such as
// `for i in range(n)` cost nothing to set up.
func (r *rangeObj) loopElements() []any {
	if r.step == 1 && r.start >= 0 && r.stop <= countingLimit && r.start < r.stop {
		return counting(r.stop)[r.start:r.stop:r.stop]
	}
	return r.elements()
}

// elements gives the range's numbers as a new list.
func (r *rangeObj) elements() []any {
	n, err := r.length()
	if err != nil {
		panic(err)
	}
	// Each number takes an interface value and a slot of the slab.
	if !fitsInMemory(uint64(n), 24) {
		panic(newError("MemoryError", ""))
	}
	return intValues(r.start, r.step, n)
}

// intValues boxes the n numbers start, start+step, ... All of them share one backing array of
// int64s, which the interface values point into: one allocation instead of one per number.
// The array is never written after it is filled, as the values of interfaces must not change.
func intValues(start, step, n int64) []any {
	elems := make([]any, n)
	slab := make([]int64, n)
	for i := range elems {
		v := start + int64(i)*step
		if v >= smallIntMin && v <= smallIntMax {
			elems[i] = smallInt(v)
			continue
		}
		slab[i] = v
		elems[i] = intAt(&slab[i])
	}
	return elems
}

// int64Type is the type word of an interface value holding an int64.
var int64Type = typeWord(int64(1 << 40))

func typeWord(v any) unsafe.Pointer { return (*eface)(unsafe.Pointer(&v)).typ }

// intAt makes the interface value of the int64 at p without copying it.
func intAt(p *int64) any {
	return *(*any)(unsafe.Pointer(&eface{int64Type, unsafe.Pointer(p)}))
}

// countingLimit bounds the shared table of the numbers 0, 1, 2, ...
const countingLimit = 1 << 20

var countingTable struct {
	sync.Mutex
	numbers []any
}

// counting gives the shared, read-only list 0 .. n-1 (at least), growing the table on demand.
func counting(n int64) []any {
	countingTable.Lock()
	defer countingTable.Unlock()
	if int64(len(countingTable.numbers)) < n {
		size := int64(len(countingTable.numbers)) * 2
		if size < n {
			size = n
		}
		if size < 1024 {
			size = 1024
		}
		if size > countingLimit {
			size = countingLimit
		}
		have := int64(len(countingTable.numbers))
		countingTable.numbers = append(countingTable.numbers[:have:have], intValues(have, 1, size-have)...)
	}
	return countingTable.numbers
}

// characters splits a string into its one-character strings; ASCII text is cut without decoding.
func characters(s string) []any {
	chars := make([]any, 0, len(s))
	for i := 0; i < len(s); {
		if s[i] < utf8.RuneSelf {
			chars = append(chars, asciiChars[s[i]])
			i++
			continue
		}
		_, size := utf8.DecodeRuneInString(s[i:])
		chars = append(chars, s[i:i+size])
		i += size
	}
	return chars
}

// iterate gives the elements that a `for` loop visits: list elements, the characters of a
// string, a dict's keys in insertion order, a file's lines, a CSV reader's rows, a range's numbers.
// The slice may be shared with the value (or with the table of counting numbers): callers that
// keep or change it copy it first.
func iterate(v any) ([]any, error) {
	switch t := v.(type) {
	case *[]any:
		return *t, nil
	case []any:
		return t, nil
	case *rangeObj:
		return t.loopElements(), nil
	case *Tuple:
		return t.elems, nil
	case string:
		return characters(t), nil
	case *Dict:
		return t.keys(), nil
	case *Set:
		return t.elements(), nil
	case *File:
		lines, err := t.readLines()
		if err != nil {
			return nil, err
		}
		return *lines, nil
	case *CSVReader:
		rows, err := t.readAll()
		if err != nil {
			return nil, err
		}
		return *rows, nil
	}
	if elems, ok := listOf(v); ok {
		return elems, nil
	}
	if d, ok := dictOf(v); ok {
		return iterate(d)
	}
	if elems, hooked, err := hookedIteration(v); hooked {
		return elems, err
	}
	return nil, typeError("'%s' object is not iterable", typeNameOf(v))
}

// ToIterable gives the elements a `for` loop visits; a value that cannot be iterated raises
// TypeError.
func ToIterable(v any) []any {
	elems, err := iterate(v)
	if err != nil {
		panic(err)
	}
	return elems
}

// Loop walks the elements of a for loop: `for x in v` is written as
//
//	for it := runtime.Iterate(v); it.Next(); { x = it.Value; ... }
//
// A range gives its numbers one at a time, so that a loop over a large range holds no list of
// them. A list is read at its current length on every step, as Python's list iterator reads
// it: elements appended during the loop are visited, and a loop over a list that shrinks ends
// sooner. Any other iterable is walked over the elements that it has when the loop starts.
// `enumerate` and `zip` in a for loop walk the loops of what they enumerate or zip, one element
// at a time, and make each pair only when it is asked for.
type Loop struct {
	Value     any
	kind      loopKind
	elems     []any
	list      *[]any
	next      int
	at, step  int64
	remaining uint64
	// A range's numbers outside the small-int table are boxed into a slab of the loop's own:
	// one goroutine walks a loop, so handing out a slot needs no atomic instruction.
	slab     *[intSlabSize]int64
	slabUsed int
	// The number NextInt gave.
	Int int64
	// What enumerate and zip walk, and enumerate's next index.
	parts []*Loop
	index int64
	// The two halves of the pair that NextPair gave, for a loop whose variable is read only as
	// its [0] and its [1].
	First, Second any
}

type loopKind uint8

const (
	elementsLoop loopKind = iota
	listLoop
	countingLoop
	enumerateLoop
	zipLoop
)

// Iterate starts a for loop over v, raising TypeError when v cannot be iterated. A loop is a
// value of the function that walks it, so that starting one allocates nothing of its own.
func Iterate(v any) Loop {
	switch t := v.(type) {
	case *rangeObj:
		return countingLoopOf(t)
	case *[]any:
		return Loop{kind: listLoop, list: t}
	}
	return Loop{elems: ToIterable(v)}
}

func countingLoopOf(r *rangeObj) Loop {
	return Loop{kind: countingLoop, at: r.start, step: r.step, remaining: r.size()}
}

// IterateRange starts a for loop over range(args...) without making the range, raising what
// range() raises.
func IterateRange(args ...any) Loop {
	r := rangeOf(args)
	return countingLoopOf(&r)
}

// IterateEnumerate starts a for loop over enumerate(args...), raising what enumerate raises.
func IterateEnumerate(args ...any) Loop {
	if err := arity("enumerate", args, 1, 2); err != nil {
		panic(err)
	}
	of := Iterate(args[0])
	start := int64(0)
	if len(args) == 2 {
		start = enumerateStart(args[1])
	}
	return Loop{kind: enumerateLoop, parts: []*Loop{&of}, index: start}
}

// IterateZip starts a for loop over zip(args...), raising what zip raises.
func IterateZip(args ...any) Loop {
	parts := make([]*Loop, len(args))
	for i, v := range args {
		part := Iterate(v)
		parts[i] = &part
	}
	return Loop{kind: zipLoop, parts: parts}
}

// Next moves to the next element, in Value; false when there is none.
func (l *Loop) Next() bool {
	switch l.kind {
	case listLoop:
		if l.next >= len(*l.list) {
			return false
		}
		l.Value = (*l.list)[l.next]
		l.next++
		return true
	case elementsLoop:
		if l.next == len(l.elems) {
			return false
		}
		l.Value = l.elems[l.next]
		l.next++
		return true
	case countingLoop:
		if l.remaining == 0 {
			return false
		}
		if l.at >= smallIntMin && l.at <= smallIntMax {
			l.Value = smallInt(l.at)
		} else {
			if l.slab == nil || l.slabUsed == intSlabSize {
				l.slab, l.slabUsed = new([intSlabSize]int64), 0
			}
			slot := &l.slab[l.slabUsed]
			l.slabUsed++
			*slot = l.at
			l.Value = intAt(slot)
		}
		// The step after the last number is not taken, so it cannot overflow.
		if l.remaining--; l.remaining > 0 {
			l.at += l.step
		}
		return true
	}
	if l.kind == enumerateLoop {
		if !l.NextPair() {
			return false
		}
		l.Value = Pair(l.First, l.Second)
		return true
	}
	if len(l.parts) == 2 {
		if !l.NextPair() {
			return false
		}
		l.Value = Pair(l.First, l.Second)
		return true
	}
	// zip of any other count: a loop over zip() ends at once, as Python's does.
	if len(l.parts) == 0 {
		return false
	}
	items := make([]any, len(l.parts))
	for i, part := range l.parts {
		if !part.Next() {
			return false
		}
		items[i] = part.Value
	}
	l.Value = tupleOf(items)
	return true
}

// NextPair moves a loop over enumerate or over zip of two iterables to its next pair, in First
// and Second, without making a list of them; false when there is none.
func (l *Loop) NextPair() bool {
	if l.kind == enumerateLoop {
		if !l.parts[0].Next() {
			return false
		}
		l.First, l.Second = boxInt(l.index), l.parts[0].Value
		l.index++
		return true
	}
	// As Python's zip, the second is not moved once the first has ended.
	if !l.parts[0].Next() || !l.parts[1].Next() {
		return false
	}
	l.First, l.Second = l.parts[0].Value, l.parts[1].Value
	return true
}

// Advance moves to the next element without making it a value, for a loop whose variable
// nothing reads; false when there is none.
func (l *Loop) Advance() bool {
	switch l.kind {
	case listLoop:
		if l.next >= len(*l.list) {
			return false
		}
		l.next++
		return true
	case elementsLoop:
		if l.next == len(l.elems) {
			return false
		}
		l.next++
		return true
	case countingLoop:
		if l.remaining == 0 {
			return false
		}
		if l.remaining--; l.remaining > 0 {
			l.at += l.step
		}
		return true
	}
	for _, part := range l.parts {
		if !part.Advance() {
			return false
		}
	}
	return len(l.parts) != 0
}

// NextInt moves to the next number of a loop over a range, in Int unboxed, for a loop variable
// that only ever holds ints; false when there is none.
func (l *Loop) NextInt() bool {
	if l.remaining == 0 {
		return false
	}
	l.Int = l.at
	if l.remaining--; l.remaining > 0 {
		l.at += l.step
	}
	return true
}
