package runtime

import (
	"math"
	"reflect"
	"strings"
	"unsafe"
)

// MustBool is Must for a comparison in a condition: generated code tests the comparison's own
// bool, without making it a value and asking for its truth.
func MustBool(b bool, err error) bool {
	if err != nil {
		panic(err)
	}
	return b
}

// Equal is `a == b`: numbers by value across int, float and bool; strings, lists and dicts by
// content; everything else by identity.
func Equal(a, b any) (bool, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			return x == y, nil
		}
	}
	return equalValues(a, b), nil
}

// NotEqual is `a != b`.
func NotEqual(a, b any) (bool, error) {
	return !equalValues(a, b), nil
}

// elementsEqual is the equality of two elements of lists or dicts, and of an element and the
// value that `in`, count, index and remove look for: an element is equal to itself before its
// value is compared, as in Python, so a list that holds itself equals itself instead of being
// compared without end, and a NaN is found in a list that holds it.
func elementsEqual(a, b any) bool {
	ea, eb := (*eface)(unsafe.Pointer(&a)), (*eface)(unsafe.Pointer(&b))
	return (ea.typ == eb.typ && ea.data == eb.data) || equalValues(a, b)
}

func equalValues(a, b any) bool {
	switch x := a.(type) {
	case int64:
		if y, ok := b.(int64); ok {
			return x == y
		}
	case string:
		if y, ok := b.(string); ok {
			return x == y
		}
	case nil:
		if b == nil {
			return true
		}
	}
	if equal, hooked := hookedEqual(a, b); hooked {
		return equal
	}
	switch a.(type) {
	case string, nil:
		return false
	}
	if b == nil {
		return false
	}
	if ia, fa, ka := numberOf(a); ka != notNumber {
		ib, fb, kb := numberOf(b)
		switch {
		case kb == notNumber:
			return false
		case ka == intNumber && kb == intNumber:
			return ia == ib
		case ka == floatNumber && kb == floatNumber:
			return fa == fb
		case ka == intNumber:
			return intEqualsFloat(ia, fb)
		default:
			return intEqualsFloat(ib, fa)
		}
	}
	if _, isStr := b.(string); isStr {
		return false
	}
	// A range equals only a range of the same numbers, never a list.
	ra, aIsRange := a.(*rangeObj)
	rb, bIsRange := b.(*rangeObj)
	if aIsRange || bIsRange {
		return aIsRange && bIsRange && sameNumbers(ra, rb)
	}
	// A tuple equals only a tuple, never a list of the same elements.
	ta, aIsTuple := a.(*Tuple)
	tb, bIsTuple := b.(*Tuple)
	if aIsTuple || bIsTuple {
		return aIsTuple && bIsTuple && equalElements(ta.elems, tb.elems)
	}
	sa, aIsSet := a.(*Set)
	sb, bIsSet := b.(*Set)
	if aIsSet || bIsSet {
		return aIsSet && bIsSet && sa.Len() == sb.Len() && sa.isSubset(sb)
	}
	if xs, ok := listOf(a); ok {
		ys, ok := listOf(b)
		return ok && equalElements(xs, ys)
	}
	if xd, ok := dictOf(a); ok {
		yd, ok := dictOf(b)
		if !ok || xd.Len() != yd.Len() {
			return false
		}
		for i := range xd.entries {
			x := &xd.entries[i]
			if x.hash == 0 {
				continue
			}
			yv, found, _ := yd.Lookup(x.key)
			if !found || !elementsEqual(x.value, yv) {
				return false
			}
		}
		return true
	}
	return sameObject(a, b)
}

// equalElements compares two lists or two tuples element by element.
func equalElements(xs, ys []any) bool {
	if len(xs) != len(ys) {
		return false
	}
	for i := range xs {
		if !elementsEqual(xs[i], ys[i]) {
			return false
		}
	}
	return true
}

// sameNumbers tells whether two ranges give the same numbers: the same count, and when there
// are any the same first number, and when there are more the same step.
func sameNumbers(a, b *rangeObj) bool {
	n := a.size()
	switch {
	case n != b.size():
		return false
	case n == 0:
		return true
	case n == 1:
		return a.start == b.start
	}
	return a.start == b.start && a.step == b.step
}

// sameObject compares by identity the values that have no content equality.
func sameObject(a, b any) bool {
	ta, tb := reflect.TypeOf(a), reflect.TypeOf(b)
	if ta != tb {
		return false
	}
	if ta.Comparable() {
		return a == b
	}
	if ta.Kind() == reflect.Func {
		return reflect.ValueOf(a).Pointer() == reflect.ValueOf(b).Pointer()
	}
	return false
}

// intEqualsFloat compares an int and a float exactly, as mathematical numbers.
func intEqualsFloat(i int64, f float64) bool {
	if f != math.Trunc(f) || f < -(1<<63) || f >= 1<<63 {
		return false
	}
	return int64(f) == i
}

// compareIntFloat orders an int against a float exactly: -1, 0, 1, or unordered for NaN.
func compareIntFloat(i int64, f float64) int {
	switch {
	case math.IsNaN(f):
		return unordered
	case f >= 1<<63:
		return -1
	case f < -(1 << 63):
		return 1
	}
	fl := math.Floor(f)
	whole := int64(fl)
	switch {
	case i < whole:
		return -1
	case i > whole:
		return 1
	case f > fl:
		return -1
	}
	return 0
}

// unordered is the comparison result of a NaN against anything.
const unordered = 2

func compareFloats(x, y float64) int {
	switch {
	case x < y:
		return -1
	case x > y:
		return 1
	case x == y:
		return 0
	}
	return unordered
}

// compareSets orders two sets by inclusion: a subset comes first, and two sets of which neither
// holds the other are unordered, so that every comparison between them is false.
func compareSets(a, b *Set) int {
	switch {
	case a.Len() == b.Len() && a.isSubset(b):
		return 0
	case a.isSubset(b):
		return -1
	case b.isSubset(a):
		return 1
	}
	return unordered
}

// compareOrder orders two values for `<` and its relatives: -1, 0, 1 or unordered. op names
// the operator in the error for values that have no order between them.
func compareOrder(a, b any, op string) (int, error) {
	ia, fa, ka := numberOf(a)
	ib, fb, kb := numberOf(b)
	if ka != notNumber && kb != notNumber {
		switch {
		case ka == intNumber && kb == intNumber:
			switch {
			case ia < ib:
				return -1, nil
			case ia > ib:
				return 1, nil
			}
			return 0, nil
		case ka == floatNumber && kb == floatNumber:
			return compareFloats(fa, fb), nil
		case ka == intNumber:
			return compareIntFloat(ia, fb), nil
		default:
			c := compareIntFloat(ib, fa)
			if c == unordered {
				return c, nil
			}
			return -c, nil
		}
	}
	if x, ok := a.(string); ok {
		if y, ok := b.(string); ok {
			return strings.Compare(x, y), nil
		}
	}
	ta, aIsTuple := a.(*Tuple)
	tb, bIsTuple := b.(*Tuple)
	if aIsTuple && bIsTuple {
		return compareElements(ta.elems, tb.elems, op)
	}
	if sa, ok := a.(*Set); ok {
		if sb, ok := b.(*Set); ok {
			return compareSets(sa, sb), nil
		}
	}
	if !aIsTuple && !bIsTuple {
		if xs, ok := listOf(a); ok {
			if ys, ok := listOf(b); ok {
				return compareElements(xs, ys, op)
			}
		}
	}
	if order, hooked := hookedOrder(a, b, op); hooked {
		return order, nil
	}
	return 0, typeError("'%s' not supported between instances of '%s' and '%s'", op, typeNameOf(a), typeNameOf(b))
}

// compareElements orders two lists or two tuples by their first unequal elements, a shorter one
// first when it is the start of the other.
func compareElements(xs, ys []any, op string) (int, error) {
	for i := 0; i < len(xs) && i < len(ys); i++ {
		if !elementsEqual(xs[i], ys[i]) {
			return compareOrder(xs[i], ys[i], op)
		}
	}
	switch {
	case len(xs) < len(ys):
		return -1, nil
	case len(xs) > len(ys):
		return 1, nil
	}
	return 0, nil
}

// Less is `a < b`.
func Less(a, b any) (bool, error) {
	switch x := a.(type) {
	case int64:
		if y, ok := b.(int64); ok {
			return x < y, nil
		}
	case float64:
		if y, ok := b.(float64); ok {
			return x < y, nil
		}
	}
	c, err := compareOrder(a, b, "<")
	return c == -1, err
}

// Greater is `a > b`.
func Greater(a, b any) (bool, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			return x > y, nil
		}
	}
	c, err := compareOrder(a, b, ">")
	return c == 1, err
}

// LessEqual is `a <= b`.
func LessEqual(a, b any) (bool, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			return x <= y, nil
		}
	}
	c, err := compareOrder(a, b, "<=")
	return c == -1 || c == 0, err
}

// GreaterEqual is `a >= b`.
func GreaterEqual(a, b any) (bool, error) {
	if x, ok := a.(int64); ok {
		if y, ok := b.(int64); ok {
			return x >= y, nil
		}
	}
	c, err := compareOrder(a, b, ">=")
	return c == 1 || c == 0, err
}

// IsTruthy is the truth of a value: None, False, zero, and empty strings, lists and dicts are
// false; everything else is true.
func IsTruthy(v any) bool {
	switch t := v.(type) {
	case bool:
		return t
	case nil:
		return false
	case int64:
		return t != 0
	case float64:
		return t != 0
	case string:
		return t != ""
	case *[]any:
		return len(*t) > 0
	case *Dict:
		return t.Len() > 0
	case []any:
		return len(t) > 0
	case *rangeObj:
		return t.size() > 0
	case *Tuple:
		return len(t.elems) > 0
	case *Set:
		return t.Len() > 0
	}
	switch i, f, kind := numberOf(v); kind {
	case intNumber:
		return i != 0
	case floatNumber:
		return f != 0
	}
	if truth, hooked := hookedTruth(v); hooked {
		return truth
	}
	rv := reflect.ValueOf(v)
	switch rv.Kind() {
	case reflect.Slice, reflect.Map, reflect.Array:
		return rv.Len() > 0
	}
	return true
}

// Contains is `item in container`: a list element (by ==), a dict key, a substring.
func Contains(container, item any) bool {
	switch c := container.(type) {
	case *[]any:
		return listContains(*c, item)
	case []any:
		return listContains(c, item)
	case *Dict:
		return dictContains(c, item)
	case string:
		s, ok := item.(string)
		if !ok {
			panic(typeError("'in <string>' requires string as left operand, not %s", typeNameOf(item)))
		}
		return strings.Contains(c, s)
	case *Tuple:
		return listContains(c.elems, item)
	case *Set:
		found, err := c.Has(item)
		if err != nil {
			panic(err)
		}
		return found
	case *rangeObj:
		i, _, kind := numberOf(item)
		if kind == floatNumber {
			return listContains(c.elements(), item)
		}
		return kind == intNumber && c.contains(i)
	}
	if elems, ok := listOf(container); ok {
		return listContains(elems, item)
	}
	if d, ok := dictOf(container); ok {
		return dictContains(d, item)
	}
	if found, hooked := hookedContains(container, item); hooked {
		return found
	}
	panic(typeError("argument of type '%s' is not iterable", typeNameOf(container)))
}

// dictContains is `key in d`; an unhashable key raises TypeError.
func dictContains(d *Dict, key any) bool {
	_, found, err := d.Lookup(key)
	if err != nil {
		panic(err)
	}
	return found
}

func listContains(elems []any, item any) bool {
	return findEqual(elems, item) >= 0
}

// findEqual is the position of the first element equal to item (by elementsEqual), or -1. An int
// is looked for with a loop of its own, which reads each int element without a call.
func findEqual(elems []any, item any) int {
	if x, ok := item.(int64); ok {
		for i, e := range elems {
			if y, isInt := e.(int64); isInt {
				if x == y {
					return i
				}
			} else if elementsEqual(e, item) {
				return i
			}
		}
		return -1
	}
	for i, e := range elems {
		if elementsEqual(e, item) {
			return i
		}
	}
	return -1
}

// countEqual counts the elements equal to item (by elementsEqual).
func countEqual(elems []any, item any) int64 {
	n := int64(0)
	for i := findEqual(elems, item); i >= 0; {
		n++
		next := findEqual(elems[i+1:], item)
		if next < 0 {
			break
		}
		i += 1 + next
	}
	return n
}
