package runtime

// Set is a set value: its members in insertion order, held as the keys of a dict table whose
// values are unused, so that sets and dicts share one hashing and one equality of keys (1, 1.0
// and True are one member).
type Set struct {
	members Dict
}

// NewSet is an empty set.
func NewSet() *Set { return &Set{} }

// SetOf is a set literal `{a, b}`: its elements in order, a repeated one kept once; an
// unhashable element raises TypeError.
func SetOf(elems ...any) *Set {
	s := &Set{}
	if err := s.addAll(elems); err != nil {
		panic(err)
	}
	return s
}

// SetOfParts is a large set literal: n elements written as parts (see ListOfParts).
func SetOfParts(n int, parts ...func([]any) []any) *Set {
	return SetOf(*ListOfParts(n, parts...)...)
}

// Len is the number of members.
func (s *Set) Len() int { return s.members.count }

// Add puts v in the set; an unhashable v is TypeError.
func (s *Set) Add(v any) error { return s.members.Store(v, nil) }

func (s *Set) addAll(elems []any) error {
	for _, e := range elems {
		if err := s.Add(e); err != nil {
			return err
		}
	}
	return nil
}

// Has tells whether v is a member; an unhashable v is TypeError.
func (s *Set) Has(v any) (bool, error) {
	_, found, err := s.members.Lookup(v)
	return found, err
}

// elements gives the members in insertion order.
func (s *Set) elements() []any { return s.members.keys() }

func (s *Set) copySet() *Set { return &Set{members: *s.members.Copy()} }

// ToSet is set() and set(iterable): a new set of the distinct elements, in the order first seen.
func ToSet(args ...any) (any, error) {
	elems, err := optionalIterable("set", args)
	if err != nil {
		return nil, err
	}
	s := NewSet()
	return s, s.addAll(elems)
}

// setFrom reads the argument of a set method: a set as it is, any other iterable as a new set.
func setFrom(v any) (*Set, error) {
	if s, ok := v.(*Set); ok {
		return s, nil
	}
	elems, err := iterate(v)
	if err != nil {
		return nil, err
	}
	s := NewSet()
	return s, s.addAll(elems)
}

// union, intersection, difference and symmetricDifference make a new set, its members in the
// order of s and then of other.

func (s *Set) union(other *Set) *Set {
	out := s.copySet()
	_ = out.addAll(other.elements())
	return out
}

func (s *Set) intersection(other *Set) *Set {
	out := NewSet()
	for _, e := range s.elements() {
		if found, _ := other.Has(e); found {
			_ = out.Add(e)
		}
	}
	return out
}

func (s *Set) difference(other *Set) *Set {
	out := NewSet()
	for _, e := range s.elements() {
		if found, _ := other.Has(e); !found {
			_ = out.Add(e)
		}
	}
	return out
}

func (s *Set) symmetricDifference(other *Set) *Set {
	out := s.difference(other)
	_ = out.addAll(other.difference(s).elements())
	return out
}

// isSubset tells whether every member of s is in other.
func (s *Set) isSubset(other *Set) bool {
	if s.Len() > other.Len() {
		return false
	}
	for _, e := range s.elements() {
		if found, _ := other.Has(e); !found {
			return false
		}
	}
	return true
}

// replace makes s hold the members of other, in other's order (the updates in place).
func (s *Set) replace(other *Set) {
	if other != s {
		s.members = *other.members.Copy()
	}
}

// setOperation is `a | b`, `a & b`, `a - b` and `a ^ b` for two sets, a new set; ok is false
// when either operand is no set, so that the operator's other kinds are tried.
func setOperation(op string, a, b any) (result any, ok bool) {
	x, isSet := a.(*Set)
	y, otherIsSet := b.(*Set)
	if !isSet || !otherIsSet {
		return nil, false
	}
	switch op {
	case "|":
		return x.union(y), true
	case "&":
		return x.intersection(y), true
	case "-":
		return x.difference(y), true
	}
	return x.symmetricDifference(y), true
}

// The methods of a set, by their Go names.
var setMethodNames = methodNames("Add", "Discard", "Remove", "Pop", "Clear", "Copy", "Update",
	"Union", "Intersection", "Difference", "Symmetric_difference", "Intersection_update",
	"Difference_update", "Symmetric_difference_update", "Issubset", "Issuperset", "Isdisjoint")

// setMethod runs a set method. The methods that take other collections take any iterable, as
// Python's do; the operators take only sets.
func setMethod(s *Set, name string, args []any) (any, error) {
	switch name {
	case "Add", "Discard", "Remove":
		if err := methodArity("set", name, args, 1, 1); err != nil {
			return nil, err
		}
		if name == "Add" {
			return nil, s.Add(args[0])
		}
		_, found, err := s.members.Delete(args[0])
		if err == nil && !found && name == "Remove" {
			err = newError("KeyError", "%s", reprOf(args[0]))
		}
		return nil, err
	case "Pop":
		if err := methodArity("set", name, args, 0, 0); err != nil {
			return nil, err
		}
		v, found := s.members.popFirst()
		if !found {
			return nil, newError("KeyError", "'pop from an empty set'")
		}
		return v, nil
	case "Clear":
		if err := methodArity("set", name, args, 0, 0); err != nil {
			return nil, err
		}
		s.members.Clear()
		return nil, nil
	case "Copy":
		if err := methodArity("set", name, args, 0, 0); err != nil {
			return nil, err
		}
		return s.copySet(), nil
	case "Union", "Intersection", "Difference", "Update", "Intersection_update", "Difference_update":
		return setOfSets(s, name, args)
	case "Symmetric_difference", "Symmetric_difference_update", "Issubset", "Issuperset", "Isdisjoint":
		if err := methodArity("set", name, args, 1, 1); err != nil {
			return nil, err
		}
		other, err := setFrom(args[0])
		if err != nil {
			return nil, err
		}
		switch name {
		case "Symmetric_difference":
			return s.symmetricDifference(other), nil
		case "Symmetric_difference_update":
			s.replace(s.symmetricDifference(other))
			return nil, nil
		case "Issubset":
			return s.isSubset(other), nil
		case "Issuperset":
			return other.isSubset(s), nil
		}
		return s.intersection(other).Len() == 0, nil
	}
	return nil, noAttribute(s, sourceMethodName(name))
}

// setOfSets runs the methods that take any number of iterables: union, intersection and
// difference give a new set, and update and the other updates change s.
func setOfSets(s *Set, name string, args []any) (any, error) {
	result := s
	if name == "Union" || name == "Intersection" || name == "Difference" {
		result = s.copySet()
	}
	for _, arg := range args {
		other, err := setFrom(arg)
		if err != nil {
			return nil, err
		}
		switch name {
		case "Union", "Update":
			_ = result.addAll(other.elements())
		case "Intersection", "Intersection_update":
			result.replace(result.intersection(other))
		default:
			result.replace(result.difference(other))
		}
	}
	if result == s {
		return nil, nil
	}
	return result, nil
}
