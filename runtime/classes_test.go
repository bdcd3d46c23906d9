package runtime

import "testing"

// An error class as the generated code writes `class ConfigError(ValueError):` and the class
// it makes of `class Missing(ConfigError):`.
type testConfigError struct {
	attrs         map[string]any
	exceptionArgs []any
}

type testMissing struct {
	attrs         map[string]any
	exceptionArgs []any
}

func init() {
	RegisterClass((*testConfigError)(nil), "testConfigError", "ValueError", "Exception", "BaseException")
	RegisterClass((*testMissing)(nil), "testMissing", "testConfigError", "ValueError", "Exception", "BaseException")
}

func TestErrorClassesAreCaughtByWhatTheyInheritFrom(t *testing.T) {
	missing := &testMissing{exceptionArgs: []any{"port", int64(2)}}
	for _, c := range []struct {
		kind string
		want bool
	}{
		{"testMissing", true}, {"testConfigError", true}, {"ValueError", true}, {"Exception", true},
		{"BaseException", true}, {"KeyError", false}, {"testBankError", false},
	} {
		if _, caught := ExceptionMatches(missing, c.kind); caught != c.want {
			t.Errorf("except %s: got %v", c.kind, caught)
		}
	}
	if got := textOf(missing); got != "('port', 2)" {
		t.Errorf("str: got %q", got)
	}
	if got := reprOf(NewList(&testConfigError{exceptionArgs: []any{"bad"}})); got != "[testConfigError('bad')]" {
		t.Errorf("repr: got %q", got)
	}
	if got := reprOf(GetField(missing, "args")); got != "('port', 2)" {
		t.Errorf("args: got %q", got)
	}
	caught, _ := ExceptionMatches(missing, "ValueError")
	_, failure := ToInt("x")
	if Raised(caught) != any(missing) || !IsErrorKind(failure, "ValueError") || IsErrorKind(failure, "KeyError") {
		t.Error("isinstance of a caught error")
	}
}

func TestSuperCallsThatFindNoMethod(t *testing.T) {
	checks := []struct {
		err  error
		want string
	}{
		{secondOf(ObjectInit(int64(1))), "TypeError: object.__init__() takes exactly one argument (the instance to initialize)"},
		{secondOf(NoSuperMethod("area")), "AttributeError: 'super' object has no attribute 'area'"},
		{secondOf(WrongArity("Shape.area", 0, int64(1))), "TypeError: Shape.area() takes 1 positional argument but 2 were given"},
	}
	for _, c := range checks {
		if c.err == nil || c.err.Error() != c.want {
			t.Errorf("got %v, want %s", c.err, c.want)
		}
	}
	var args []any
	if _, err := InitErrorArgs(&args, "a", "b"); err != nil || len(args) != 2 {
		t.Errorf("InitErrorArgs: %v %v", args, err)
	}
}

func secondOf(_ any, err error) error { return err }
