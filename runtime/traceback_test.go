package runtime

import "testing"

// withoutTrace is an error without the stack it was raised at, to compare with an expected one.
func withoutTrace(v any) any {
	if e, ok := v.(*PError); ok && e != nil {
		plain := *e
		plain.trace = nil
		return &plain
	}
	return v
}

func TestSourceFunctionUndoesTheGeneratedNames(t *testing.T) {
	cases := []struct {
		goName, function string
		closure          bool
	}{
		{"orvaliteMain", "main", false},
		{"main", "<module>", false},
		{"main.func3", "<module>", true},
		{"ratio", "ratio", false},
		{"ratio.func2.1", "ratio", true},
		{"len\uA78F", "len", false},
		{"f\uA78F.func1", "f", true},
		{"total_", "total_", false},
		{"(*Shape).Area", "Shape.area", false},
		{"(*Shape).Init.func1", "Shape.init", true},
		{"(*Shape).M\uA78FArea", "Shape.Area", false},
		{"(*string\uA78F).Area", "string.area", false},
		{"(*Shape).M\uA78F__str__", "Shape.__str__", false},
	}
	for _, c := range cases {
		function, closure := sourceFunction(c.goName)
		if function != c.function || closure != c.closure {
			t.Errorf("sourceFunction(%q) = %q, %v; want %q, %v", c.goName, function, closure, c.function, c.closure)
		}
	}
}
