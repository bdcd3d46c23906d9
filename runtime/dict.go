package runtime

import (
	"hash/maphash"
	"unsafe"
)

// Dict is a dict value: its entries in the order their keys were first inserted, as Python
// keeps them, and an index that finds a key. Sets are built on the same table (see Set).
//
//   - entries holds the keys and values in insertion order. Removing an entry leaves a hole
//     (hash 0) in its place, so that the order needs no links; the holes are squeezed out when
//     the index grows, and holes at the end are dropped at once, so that popitem stays cheap.
//   - slots is an open-addressing index over entries. A slot holds the entry's position plus
//     one in its low 32 bits and the high 32 bits of the key's hash above them: a probe passes
//     other keys by comparing bits in the slot it reads, and a hit reads one entry. The index
//     is at most three quarters full of entries, holes counted.
//   - The key found last is remembered. `counts[w] = counts.get(w, 0) + 1`, and
//     `if k in d: d[k] += 1`, look a key up and then store under the same value: the store
//     knows it by the interface value itself (the same type and data words) instead of hashing
//     it, probing again and comparing keys. When the key was missing, the empty slot and the
//     hash are remembered, so that storing it next neither hashes nor probes again. Whatever
//     moves or removes entries forgets the key.
//
// Program code runs one task at a time (see the program lock), so a Dict, like a list, needs no
// lock of its own; that a lookup remembers its key is safe for the same reason.
type Dict struct {
	entries []dictEntry
	slots   []uint64
	count   int
	// recentKey, unless its type word is nil, is the key last looked up or stored, and its
	// entry is entries[recent]; or, when recentAbsent, it was looked up and not found, recent
	// is the empty slot where it would go and recentHash its hash.
	recentKey    any
	recent       int
	recentHash   uint64
	recentAbsent bool
}

// dictEntry is an entry of a dict; hash is 0 in a hole.
type dictEntry struct {
	hash  uint64
	key   any
	value any
}

const slotPosition = 1<<32 - 1

// hashKey is the table's hash of a key, never 0, as 0 marks a hole: a string's own hash, which
// is well spread already, and any other value's mixed, since the hash of an int is the int.
func hashKey(key any) (uint64, error) {
	if s, ok := key.(string); ok {
		return maphash.String(stringHashSeed, s) | 1, nil
	}
	h, err := hashValue(key)
	if err != nil {
		return 0, err
	}
	mixed := uint64(h) * 0x9e3779b97f4a7c15
	return (mixed ^ mixed>>29) | 1, nil
}

// keysEqual is the equality of dict keys: strings by a test that is inlined, everything else
// as `==` with identity first, so that 1 and 1.0 are one key and a NaN finds itself.
func keysEqual(a, b any) bool {
	if x, ok := a.(string); ok {
		y, ok := b.(string)
		return ok && x == y
	}
	return elementsEqual(a, b)
}

// NewDict is an empty dict.
func NewDict() *Dict { return &Dict{} }

// DictOf is a dict literal: keys and values taking turns. A key that comes again keeps its
// place and takes the later value; an unhashable key raises TypeError.
func DictOf(pairs ...any) *Dict {
	d := newDictSized(len(pairs) / 2)
	for i := 0; i+1 < len(pairs); i += 2 {
		if err := d.Store(pairs[i], pairs[i+1]); err != nil {
			panic(err)
		}
	}
	return d
}

// DictOfParts is a large dict literal: n keys and values taking turns, written as parts (see
// ListOfParts).
func DictOfParts(n int, parts ...func([]any) []any) *Dict {
	return DictOf(*ListOfParts(n, parts...)...)
}

// newDictSized is an empty dict with room for n entries.
func newDictSized(n int) *Dict {
	d := &Dict{}
	if n > 0 {
		d.resize(n)
	}
	return d
}

// slotsFor is the number of slots for n entries: a power of two, at most three quarters full.
func slotsFor(n int) int {
	slots := 8
	for n*4 > slots*3 {
		slots *= 2
	}
	return slots
}

// Len is the number of entries.
func (d *Dict) Len() int { return d.count }

// isRecent tells whether key is the very interface value remembered last.
func (d *Dict) isRecent(key any) bool {
	k, r := (*eface)(unsafe.Pointer(&key)), (*eface)(unsafe.Pointer(&d.recentKey))
	return k.typ != nil && k.typ == r.typ && k.data == r.data
}

func (d *Dict) remember(key any, entry int) {
	d.recentKey, d.recent, d.recentAbsent = key, entry, false
}

func (d *Dict) forget() { d.recentKey = nil }

// find gives the slot of key and its entry, or the empty slot where it would go and -1.
func (d *Dict) find(key any, hash uint64) (slot int, entry int) {
	mask := uint64(len(d.slots) - 1)
	tag := hash &^ slotPosition
	s, isString := key.(string)
	for i := hash & mask; ; i = (i + 1) & mask {
		held := d.slots[i]
		if held == 0 {
			return int(i), -1
		}
		if held&^slotPosition != tag {
			continue
		}
		at := int(held&slotPosition) - 1
		e := &d.entries[at]
		if e.hash != hash {
			continue
		}
		if isString {
			if k, ok := e.key.(string); ok && k == s {
				return int(i), at
			}
		} else if keysEqual(e.key, key) {
			return int(i), at
		}
	}
}

// Lookup is the value under key and whether there is one; an unhashable key is TypeError.
func (d *Dict) Lookup(key any) (any, bool, error) {
	if d.isRecent(key) {
		if d.recentAbsent {
			return nil, false, nil
		}
		return d.entries[d.recent].value, true, nil
	}
	if _, isString := key.(string); isString && d.count == 0 {
		return nil, false, nil
	}
	hash, err := hashKey(key)
	if err != nil {
		return nil, false, err
	}
	if d.count == 0 {
		return nil, false, nil
	}
	slot, at := d.find(key, hash)
	if at < 0 {
		d.recentKey, d.recent, d.recentHash, d.recentAbsent = key, slot, hash, true
		return nil, false, nil
	}
	d.remember(key, at)
	return d.entries[at].value, true, nil
}

// Item is `d[key]`: the value, or KeyError with the key.
func (d *Dict) Item(key any) (any, error) {
	v, found, err := d.Lookup(key)
	if err == nil && !found {
		err = newError("KeyError", "%s", reprOf(key))
	}
	return v, err
}

// Store sets the value under key, adding the key at the end when it is new.
func (d *Dict) Store(key, value any) error {
	if d.isRecent(key) {
		if !d.recentAbsent {
			d.entries[d.recent].value = value
			return nil
		}
		if d.hasRoom() {
			d.insert(d.recent, d.recentHash, key, value)
			return nil
		}
	}
	hash, err := hashKey(key)
	if err != nil {
		return err
	}
	d.storeHashed(key, hash, value)
	return nil
}

// storeHashed is Store with the key's hash known.
func (d *Dict) storeHashed(key any, hash uint64, value any) {
	if len(d.slots) > 0 {
		if _, at := d.find(key, hash); at >= 0 {
			d.entries[at].value = value
			d.remember(key, at)
			return
		}
	}
	if !d.hasRoom() {
		d.resize(d.count + 1)
	}
	slot, _ := d.find(key, hash)
	d.insert(slot, hash, key, value)
}

// hasRoom tells whether one more entry fits without growing the index.
func (d *Dict) hasRoom() bool { return (len(d.entries)+1)*4 <= len(d.slots)*3 }

// insert adds a new entry at the end, indexed from the empty slot given.
func (d *Dict) insert(slot int, hash uint64, key, value any) {
	d.entries = append(d.entries, dictEntry{hash: hash, key: key, value: value})
	d.slots[slot] = hash&^slotPosition | uint64(len(d.entries))
	d.count++
	d.remember(key, len(d.entries)-1)
}

// resize makes an index for n entries and squeezes the holes out of the entries.
func (d *Dict) resize(n int) {
	slots := slotsFor(n)
	checkAllocation(slots, int(unsafe.Sizeof(dictEntry{}))+8)
	entries := make([]dictEntry, 0, slots*3/4)
	for i := range d.entries {
		if d.entries[i].hash != 0 {
			entries = append(entries, d.entries[i])
		}
	}
	d.entries, d.slots = entries, make([]uint64, slots)
	mask := uint64(slots - 1)
	for at := range entries {
		hash := entries[at].hash
		i := hash & mask
		for d.slots[i] != 0 {
			i = (i + 1) & mask
		}
		d.slots[i] = hash&^slotPosition | uint64(at+1)
	}
	d.forget()
}

// Delete removes key, giving the value it had and whether it was there.
func (d *Dict) Delete(key any) (any, bool, error) {
	hash, err := hashKey(key)
	if err != nil || d.count == 0 {
		return nil, false, err
	}
	slot, at := d.find(key, hash)
	if at < 0 {
		return nil, false, nil
	}
	value := d.entries[at].value
	d.removeAt(slot, at)
	return value, true, nil
}

// DeleteItem is `del d[key]`: KeyError with the key when it is missing.
func (d *Dict) DeleteItem(key any) error {
	_, found, err := d.Delete(key)
	if err == nil && !found {
		err = newError("KeyError", "%s", reprOf(key))
	}
	return err
}

// removeAt removes the entry at, indexed from slot.
func (d *Dict) removeAt(slot, at int) {
	d.count--
	d.forget()
	d.entries[at] = dictEntry{}
	for n := len(d.entries); n > 0 && d.entries[n-1].hash == 0; n-- {
		d.entries = d.entries[:n-1]
	}
	// With linear probing, an entry must be reachable from its home slot without crossing an
	// empty one: the slots after the hole move back into it where they may.
	mask := len(d.slots) - 1
	i := slot
	for j := (i + 1) & mask; d.slots[j] != 0; j = (j + 1) & mask {
		home := int(d.entries[int(d.slots[j]&slotPosition)-1].hash) & mask
		// The slot at j may fill the hole at i unless its home lies after i, up to j.
		if (j-home)&mask >= (j-i)&mask {
			d.slots[i] = d.slots[j]
			i = j
		}
	}
	d.slots[i] = 0
}

// popLast removes the entry inserted last (popitem); false when the dict is empty.
func (d *Dict) popLast() (key, value any, found bool) {
	if d.count == 0 {
		return nil, nil, false
	}
	at := len(d.entries) - 1
	e := d.entries[at]
	d.removeAt(d.slotOf(at), at)
	return e.key, e.value, true
}

// popFirst removes the entry inserted first (set.pop); false when the dict is empty. The holes
// it leaves at the front are squeezed out once they outnumber the entries, so that popping every
// entry in turn costs linear time.
func (d *Dict) popFirst() (key any, found bool) {
	if d.count == 0 {
		return nil, false
	}
	at := 0
	for d.entries[at].hash == 0 {
		at++
	}
	if at > d.count {
		d.resize(d.count)
		at = 0
	}
	e := d.entries[at]
	d.removeAt(d.slotOf(at), at)
	return e.key, true
}

// slotOf is the slot that indexes the entry at.
func (d *Dict) slotOf(at int) int {
	mask := uint64(len(d.slots) - 1)
	slot := d.entries[at].hash & mask
	for int(d.slots[slot]&slotPosition)-1 != at {
		slot = (slot + 1) & mask
	}
	return int(slot)
}

// Clear removes every entry.
func (d *Dict) Clear() {
	*d = Dict{}
}

// Copy is a new dict with the same entries in the same order.
func (d *Dict) Copy() *Dict {
	return &Dict{
		entries: append(make([]dictEntry, 0, cap(d.entries)), d.entries...),
		slots:   append([]uint64(nil), d.slots...),
		count:   d.count,
	}
}

// each calls f with every entry in insertion order; f must not change the dict.
func (d *Dict) each(f func(key, value any)) {
	for i := range d.entries {
		if e := &d.entries[i]; e.hash != 0 {
			f(e.key, e.value)
		}
	}
}

// keys gives the keys in insertion order.
func (d *Dict) keys() []any {
	keys := make([]any, 0, d.count)
	d.each(func(key, _ any) { keys = append(keys, key) })
	return keys
}

// lookupString is Lookup for a key the runtime holds as a Go string.
func (d *Dict) lookupString(key string) (any, bool) {
	v, found, _ := d.Lookup(key)
	return v, found
}

// storeString is Store for a key the runtime holds as a Go string.
func (d *Dict) storeString(key string, value any) {
	hash, _ := hashKey(key)
	d.storeHashed(key, hash, value)
}

// liveEntries is the entries without their holes: the dict's own slice when it has none.
func (d *Dict) liveEntries() []dictEntry {
	if len(d.entries) == d.count {
		return d.entries
	}
	live := make([]dictEntry, 0, d.count)
	for i := range d.entries {
		if d.entries[i].hash != 0 {
			live = append(live, d.entries[i])
		}
	}
	return live
}
