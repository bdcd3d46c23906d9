package runtime

import (
	"hash/maphash"
	"unsafe"
)

// Dict is a dict value. Its keys are strings, and it keeps its entries in a table of its own
// rather than in a Go map, for two reasons that dominate programs which count or group things:
//
//   - A lookup reads little memory. The entries lie in the open-addressing table itself, each
//     with its key's hash, so a probe compares hashes in the entries it passes and a hit reads
//     one entry and the key's bytes. A Go map reads a bucket of 272 bytes for the same.
//   - The key found last is remembered with its slot. `counts[w] = counts.get(w, 0) + 1`, and
//     `if k in d: d[k] += 1`, look a key up and then store under the same string: the store
//     knows it by the string's address instead of hashing it, probing again and comparing the
//     keys' bytes. Whatever moves or removes entries forgets the key.
//
// Program code runs one task at a time (see the program lock), so a Dict, like a list, needs no
// lock of its own; that a lookup remembers its key is safe for the same reason.
//
// Entries are not kept in any order: the language shows and walks a dict in sorted key order.
type Dict struct {
	table []dictEntry // a power of two of slots, at most three quarters full
	count int
	// recentKey, unless empty, is the string last looked up or stored under, and its entry is
	// in slot recent; or, when recentAbsent, the key was looked up and not found, recent is the
	// empty slot where it would go and recentHash its hash, so that storing it next (a count's
	// first `set` after its `get`) neither hashes nor probes again.
	recentKey    string
	recent       int
	recentHash   uint64
	recentAbsent bool
}

// dictEntry is a slot of the table; hash is 0 in an empty one.
type dictEntry struct {
	hash  uint64
	key   string
	value any
}

var dictSeed = maphash.MakeSeed()

// hashKey is the hash of a key, never 0, as 0 marks an empty slot.
func hashKey(key string) uint64 { return maphash.String(dictSeed, key) | 1 }

// NewDict is an empty dict.
func NewDict() *Dict { return &Dict{} }

// DictOf is a dict literal: keys and values taking turns, each key already a string. A key that
// comes again keeps the later value.
func DictOf(pairs ...any) *Dict {
	d := newDictSized(len(pairs) / 2)
	for i := 0; i+1 < len(pairs); i += 2 {
		d.Store(pairs[i].(string), pairs[i+1])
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
		d.table = make([]dictEntry, slotsFor(n))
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

// cached is the remembered slot when key is the remembered string, else -1.
func (d *Dict) cached(key string) int {
	if len(key) != 0 && len(key) == len(d.recentKey) && stringData(key) == stringData(d.recentKey) {
		return d.recent
	}
	return -1
}

func (d *Dict) remember(key string, slot int) {
	d.recentKey, d.recent, d.recentAbsent = key, slot, false
}

func (d *Dict) rememberAbsent(key string, slot int, hash uint64) {
	d.recentKey, d.recent, d.recentHash, d.recentAbsent = key, slot, hash, true
}

// find is the slot that holds key and true, or the empty slot where key would go and false.
func (d *Dict) find(key string, hash uint64) (int, bool) {
	mask := uint64(len(d.table) - 1)
	for i := hash & mask; ; i = (i + 1) & mask {
		e := &d.table[i]
		if e.hash == hash && e.key == key {
			return int(i), true
		}
		if e.hash == 0 {
			return int(i), false
		}
	}
}

// Lookup is the value under key, and whether there is one.
func (d *Dict) Lookup(key string) (any, bool) {
	i := d.cached(key)
	if i < 0 {
		if d.count == 0 {
			return nil, false
		}
		hash := hashKey(key)
		var found bool
		if i, found = d.find(key, hash); !found {
			d.rememberAbsent(key, i, hash)
			return nil, false
		}
		d.remember(key, i)
	} else if d.recentAbsent {
		return nil, false
	}
	return d.table[i].value, true
}

// Store sets the value under key, adding the key when it is new.
func (d *Dict) Store(key string, value any) {
	var hash uint64
	switch i := d.cached(key); {
	case i < 0:
		hash = hashKey(key)
	case !d.recentAbsent:
		d.table[i].value = value
		return
	default:
		hash = d.recentHash
		if (d.count+1)*4 <= len(d.table)*3 {
			d.table[i] = dictEntry{hash: hash, key: key, value: value}
			d.count++
			d.remember(key, i)
			return
		}
	}
	if (d.count+1)*4 > len(d.table)*3 {
		d.rehash(slotsFor(d.count + 1))
	}
	i, found := d.find(key, hash)
	if !found {
		d.table[i] = dictEntry{hash: hash, key: key}
		d.count++
	}
	d.table[i].value = value
	d.remember(key, i)
}

// rehash places every entry again in n slots.
func (d *Dict) rehash(n int) {
	old := d.table
	checkAllocation(n, int(unsafe.Sizeof(dictEntry{})))
	d.table = make([]dictEntry, n)
	mask := uint64(n - 1)
	for j := range old {
		if old[j].hash == 0 {
			continue
		}
		i := old[j].hash & mask
		for d.table[i].hash != 0 {
			i = (i + 1) & mask
		}
		d.table[i] = old[j]
	}
}

// Delete removes key, giving the value it had and whether it was there.
func (d *Dict) Delete(key string) (any, bool) {
	if d.count == 0 {
		return nil, false
	}
	i, found := d.find(key, hashKey(key))
	if !found {
		return nil, false
	}
	value := d.table[i].value
	d.count--
	d.recentKey = ""
	// With linear probing, an entry must be reachable from its home slot without crossing an
	// empty one: the entries after the hole move back into it where they may.
	mask := len(d.table) - 1
	for j := (i + 1) & mask; d.table[j].hash != 0; j = (j + 1) & mask {
		home := int(d.table[j].hash) & mask
		// The entry at j may fill the hole at i unless its home lies after i, up to j.
		if (j-home)&mask >= (j-i)&mask {
			d.table[i] = d.table[j]
			i = j
		}
	}
	d.table[i] = dictEntry{}
	return value, true
}

// Clear removes every entry.
func (d *Dict) Clear() {
	*d = Dict{}
}

// Copy is a new dict with the same entries.
func (d *Dict) Copy() *Dict {
	return &Dict{table: append([]dictEntry(nil), d.table...), count: d.count}
}

// each calls f with every entry, in no particular order; f must not change the dict.
func (d *Dict) each(f func(key string, value any)) {
	for i := range d.table {
		if e := &d.table[i]; e.hash != 0 {
			f(e.key, e.value)
		}
	}
}
