package runtime

// Set is a set value: its members in insertion order, held as the keys of a dict table whose
// values are unused, so that sets and dicts share one hashing and one equality of keys.
type Set struct {
	members Dict
}

// NewSet is an empty set.
func NewSet() *Set { return &Set{} }

// Len is the number of members.
func (s *Set) Len() int { return s.members.count }
