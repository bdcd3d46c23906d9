package runtime

import "math"

// EnumNext is the value of an enum member written without one after members whose values the
// program computes: one more than the last integer among the members before it, given latest
// first, and 0 when none is an integer. name is the member's, for the error when the last
// integer is the largest.
func EnumNext(name string, earlier ...any) (any, error) {
	for _, v := range earlier {
		if n, ok := intOf(v); ok {
			if n == math.MaxInt64 {
				return nil, newError("OverflowError", "enum member %s has no value after the largest integer", name)
			}
			return n + 1, nil
		}
	}
	return int64(0), nil
}
