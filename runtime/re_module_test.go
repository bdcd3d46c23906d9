package runtime

import "testing"

// reCall runs a member of the re module (sub and subn take the context) and gives the repr of
// its result or the error text.
func reCall(name string, args ...any) string {
	switch fn := ImportName("re", name).(type) {
	case ModuleFunc:
		return outcome(fn(args...))
	case func(*Ctx, ...any) (any, error):
		return outcome(fn(nil, args...))
	}
	return "not callable"
}

// The expected values are Python's, except where the engine refuses what Python's backtracking
// allows: backreferences and look-arounds.
func TestReModule(t *testing.T) {
	upper := ModuleFunc(func(args ...any) (any, error) {
		text, _ := args[0].(*Match).group(0, nil).(string)
		return text + text, nil
	})
	for _, c := range []struct {
		name string
		args []any
		want string
	}{
		// Positions count characters, not bytes.
		{"search", []any{"b+", "ééabb"}, "<re.Match object; span=(3, 5), match='bb'>"},
		{"match", []any{"b", "ab"}, "None"},
		{"fullmatch", []any{"a|ab", "ab"}, "<re.Match object; span=(0, 2), match='ab'>"},
		// Python's \Z is the end of the text, and its classes are Unicode ones (\s takes \v).
		{"findall", []any{`\w+\Z`, "one two"}, "['two']"},
		{"findall", []any{`\s`, "a\vb\u00a0c"}, "['\\x0b', '\\xa0']"},
		{"findall", []any{`\d+`, "x١٢3", ImportName("re", "ASCII")}, "['3']"},
		{"findall", []any{`[\w-]+`, "ça-va ok"}, "['ça-va', 'ok']"},
		// A verbose pattern drops blanks and comments outside sets; a comment group is dropped.
		{"findall", []any{"\\d + # digits\n [ ]x", "12 x 3x", ImportName("re", "VERBOSE")}, "['12 x']"},
		{"findall", []any{`(?x) a b`, "ab"}, "['ab']"},
		{"findall", []any{`a(?#note)b`, "ab"}, "['ab']"},
		{"split", []any{`\d`, "a1b2c3d", int64(2)}, "['a', 'b', 'c3d']"},
		// An empty match right after a non-empty one counts, with the text before it as context.
		{"sub", []any{`x*`, "-", "abxd"}, "'-a-b--d-'"},
		{"sub", []any{`a|`, "-", "baac", int64(4)}, "'-b---c'"},
		{"split", []any{`\b`, "a b"}, "['', 'a', ' ', 'b', '']"},
		{"split", []any{`(-)|(\+)`, "a-b+c"}, "['a', '-', None, 'b', None, '+', 'c']"},
		{"sub", []any{`(a)(b)?`, `[\2\1\n]`, "ab a"}, "'[ba\\n] [a\\n]'"},
		{"sub", []any{`x`, upper, "axbx", int64(1)}, "'axxbx'"},
		{"sub", []any{`a`, `\q`, "a"}, "re.error: bad escape \\q at position 0"},
		{"sub", []any{`(a)`, `\2`, "a"}, "re.error: invalid group reference 2 at position 1"},
		{"sub", []any{`(a)`, `\g<name>`, "a"}, "IndexError: unknown group name 'name'"},
		{"sub", []any{`a`, ModuleFunc(func(...any) (any, error) { return int64(1), nil }), "a"},
			"TypeError: expected str instance, int found"},
		{"escape", []any{"a.b*c_d é"}, "'a\\\\.b\\\\*c_d\\\\ é'"},
		{"compile", []any{"(a", int64(0)}, "re.error: missing ), unterminated subpattern at position 0"},
		{"compile", []any{"é)"}, "re.error: unbalanced parenthesis at position 1"},
		{"compile", []any{"[]a"}, "re.error: unterminated character set at position 0"},
		{"compile", []any{"*a"}, "re.error: nothing to repeat at position 0"},
		{"compile", []any{"a**"}, "re.error: multiple repeat at position 2"},
		{"compile", []any{`(a)\1`}, "re.error: backreferences such as \\1 are not supported (at position 3)"},
		{"compile", []any{`(?P<x>a)(?P=x)`}, "re.error: backreferences such as (?P=x) are not supported (at position 8)"},
		{"compile", []any{`a(?=b)`}, "re.error: look-ahead and look-behind assertions are not supported (at position 1)"},
		{"compile", []any{`a(?<!b)`}, "re.error: look-ahead and look-behind assertions are not supported (at position 1)"},
		{"compile", []any{int64(1)}, "TypeError: first argument must be string or compiled pattern"},
		{"search", []any{"a", int64(1)}, "TypeError: expected string or bytes-like object, got 'int'"},
	} {
		if got := reCall(c.name, c.args...); got != c.want {
			t.Errorf("re.%s%v = %s, want %s", c.name, c.args, got, c.want)
		}
	}
}

func TestReMatchObject(t *testing.T) {
	m, err := reModule().Members["search"].(ModuleFunc)("(?P<key>\\w+)=(\\d+)?", "é key=")
	if err != nil {
		t.Fatal(err)
	}
	for _, c := range []struct {
		method string
		args   []any
		want   string
	}{
		{"Group", []any{"key"}, "'key'"},
		{"Group", []any{int64(2)}, "None"},
		{"Group", []any{int64(3)}, "IndexError: no such group"},
		{"Groups", []any{"-"}, "('key', '-')"},
		{"Groupdict", nil, "{'key': 'key'}"},
		{"Start", []any{int64(2)}, "-1"},
		{"Span", []any{"key"}, "(2, 5)"},
		{"Nope", nil, "AttributeError: 're.Match' object has no attribute 'nope'"},
	} {
		if got := outcome(CallMethod(m, c.method, nil, c.args...)); got != c.want {
			t.Errorf("%s%v = %s, want %s", c.method, c.args, got, c.want)
		}
	}
	if got := reprOf(GetField(m, "string")); got != "'é key='" {
		t.Errorf("string = %s", got)
	}
}
