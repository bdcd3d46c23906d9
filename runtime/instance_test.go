package runtime

import (
	"math"
	"strings"
	"testing"
)

// Classes written the way the code generator writes them.

// x and y are slots; any other attribute goes to attrs.
type testPoint struct {
	attrs    map[string]any
	assigned [1]uint64
	a_x      any
	a_y      any
}

func newTestPoint(ctx *Ctx, args ...any) *testPoint {
	obj := &testPoint{}
	obj.Init(ctx, args[0], args[1])
	return obj
}

// point makes the testPoint (x, y) without running Init.
func point(x, y any) *testPoint {
	return &testPoint{assigned: [1]uint64{3}, a_x: x, a_y: y}
}

func (self *testPoint) Init(ctx *Ctx, x any, y any) (any, error) {
	self.a_x = x
	self.assigned[0] |= 1
	self.a_y = y
	self.assigned[0] |= 2
	return nil, nil
}

func (self *testPoint) Str(ctx *Ctx) (any, error) {
	return "(" + textOf(self.a_x) + ", " + textOf(self.a_y) + ")", nil
}

func (self *testPoint) Scaled(ctx *Ctx, k any) (any, error) {
	x, err := Mul(self.a_x, k)
	if err != nil {
		return nil, err
	}
	y, err := Mul(self.a_y, k)
	if err != nil {
		return nil, err
	}
	return newTestPoint(ctx, x, y), nil
}

func (self *testPoint) Shift(ctx *Ctx, k any) (any, error) {
	return Add(self.a_x, k)
}

func (self *testPoint) Sum4(ctx *Ctx, a any, b any, c any, d any) (any, error) {
	return Sum(NewList(a, b, c, d))
}

func (self *testPoint) Fail(ctx *Ctx) (any, error) {
	return nil, valueError("bad point")
}

// Typed parameters and results are reached through reflection.
func (self *testPoint) Typed(ctx *Ctx, n int64, s string) (any, error) {
	return s + textOf(n), nil
}

type testBlank struct {
	attrs map[string]any
}

func newTestBlank(ctx *Ctx, args ...any) *testBlank {
	return &testBlank{attrs: make(map[string]any)}
}

// testBankError is a user error class with a message field.
type testBankError struct {
	attrs map[string]any
}

func newTestBankError(ctx *Ctx, args ...any) *testBankError {
	obj := &testBankError{attrs: make(map[string]any)}
	obj.attrs["message"] = args[0]
	obj.attrs["code"] = args[1]
	return obj
}

func TestInstanceMethods(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	p := newTestPoint(ctx, int64(2), int64(3))
	cases := []struct {
		name string
		args []any
		want any
	}{
		{"Str", nil, "(2, 3)"},
		{"Shift", []any{int64(5)}, int64(7)},
		{"Sum4", []any{int64(1), int64(2), int64(3), int64(4)}, int64(10)},
		{"Typed", []any{int64(7), "n="}, "n=7"},
		{"Fail", nil, perr("ValueError", "bad point")},
		{"Scaled", []any{}, perr("TypeError", "testPoint.scaled() takes 2 positional arguments but 1 was given")},
		{"Str", []any{int64(1)}, perr("TypeError", "testPoint.str() takes 1 positional argument but 2 were given")},
		{"Typed", []any{"x", "y"}, perr("TypeError", "expected int, not str")},
		{"Frobnicate", nil, perr("AttributeError", "'testPoint' object has no attribute 'frobnicate'")},
	}
	for _, c := range cases {
		got, err := CallMethod(p, c.name, ctx, c.args...)
		check(t, c.name, got, err, c.want)
	}
	scaled, err := CallMethod(p, "Scaled", ctx, int64(10))
	if err != nil || textOf(scaled) != "(20, 30)" {
		t.Errorf("Scaled: %v %v", textOf(scaled), err)
	}
	if got := textOf(NewList(p, newTestBlank(ctx))); got != "[(2, 3), <testBlank object>]" {
		t.Errorf("instances in a list: %s", got)
	}
	if got := typeNameOf(p); got != "testPoint" {
		t.Errorf("type name %s", got)
	}
}

func TestFieldsAndKeys(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	p := newTestPoint(ctx, int64(1), nil)
	SetField(p, "x", int64(5))
	if got := GetField(p, "x"); got != int64(5) {
		t.Errorf("field x: %v", got)
	}
	if v, err := GetDict(p, "x"); err != nil || v != int64(5) {
		t.Errorf("GetDict on instance: %v %v", v, err)
	}
	bound := GetField(p, "str")
	if got, err := CallValue(bound, ctx); err != nil || got != "(5, None)" {
		t.Errorf("bound method: %v %v", got, err)
	}
	SetField(p, "callback", func(ctx *Ctx, a any) (any, error) { return Add(a, int64(1)) })
	if got, err := CallMethod(p, "Callback", ctx, int64(41)); err != nil || got != int64(42) {
		t.Errorf("function-valued field: %v %v", got, err)
	}
	// A slot that was never assigned is no attribute yet; once set from outside, the slot (which
	// the class's own methods read) holds the value.
	fresh := &testPoint{}
	check(t, "unassigned slot", nil, catch(func() { GetField(fresh, "y") }),
		perr("AttributeError", "'testPoint' object has no attribute 'y'"))
	SetField(fresh, "y", int64(7))
	if fresh.a_y != int64(7) || GetField(fresh, "y") != int64(7) || fresh.attrs != nil {
		t.Errorf("slot y set from outside: %v %v", fresh.a_y, fresh.attrs)
	}
	d := DictOf("port", int64(80))
	SetField(d, "host", "h")
	if GetField(d, "host") != "h" || GetField(d, "port") != int64(80) {
		t.Errorf("dict fields: %v", d)
	}
	errs := []struct {
		fn   func()
		want *PError
	}{
		{func() { GetField(p, "z") }, perr("AttributeError", "'testPoint' object has no attribute 'z'")},
		{func() { GetField(int64(1), "real") }, perr("AttributeError", "'int' object has no attribute 'real'")},
		{func() { SetField("s", "x", nil) }, perr("AttributeError", "'str' object has no attribute 'x'")},
		{func() { GetField(d, "missing") }, perr("KeyError", "'missing'")},
	}
	for _, e := range errs {
		check(t, e.want.Message, nil, catch(e.fn), e.want)
	}
}

func TestCallValue(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	add := func(ctx *Ctx, a any, b any) (any, error) { return Add(a, b) }
	variadic := func(ctx *Ctx, args ...any) (any, error) { return int64(len(args)), nil }
	cases := []struct {
		fn   any
		args []any
		want any
	}{
		{add, []any{int64(1), int64(2)}, int64(3)},
		{add, []any{int64(1)}, perr("TypeError", "func1() takes 2 positional arguments but 1 was given")},
		{variadic, []any{nil, nil, nil}, int64(3)},
		{ModuleFunc(Abs), []any{int64(-3)}, int64(3)},
		{Sorted, []any{NewList(int64(2), int64(1))}, NewList(int64(1), int64(2))},
		{newTestPoint, []any{int64(1), int64(2)}, point(int64(1), int64(2))},
		{int64(3), nil, perr("TypeError", "'int' object is not callable")},
		{nil, nil, perr("TypeError", "'NoneType' object is not callable")},
	}
	for i, c := range cases {
		got, err := CallValue(c.fn, ctx, c.args...)
		check(t, "call "+itoaTest(i), got, err, c.want)
	}
}

func itoaTest(i int) string { return textOf(int64(i)) }

func TestMethodCallDoesNotAllocate(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	var p any = newTestPoint(ctx, int64(2), int64(3))
	k := any(int64(1))
	CallMethod(p, "Shift", ctx, k)
	allocs := testing.AllocsPerRun(100, func() {
		if _, err := CallMethod(p, "Shift", ctx, k); err != nil {
			t.Fatal(err)
		}
	})
	if allocs != 0 {
		t.Errorf("a method call allocates %v times", allocs)
	}
}

type testResource struct {
	attrs map[string]any
}

func (self *testResource) Close(ctx *Ctx) (any, error) {
	self.attrs["closed"] = true
	return nil, nil
}

func TestModulesAndClose(t *testing.T) {
	m := &Module{Name: "geo", Members: map[string]any{
		"pi":     3.14,
		"double": ModuleFunc(func(args ...any) (any, error) { return Mul(args[0], int64(2)) }),
		"Maker":  ModuleFunc(func(args ...any) (any, error) { return int64(len(args)), nil }),
	}}
	cases := []struct {
		name string
		args []any
		want any
	}{
		{"Double", []any{int64(21)}, int64(42)},
		{"Maker", []any{nil, nil}, int64(2)},
		{"Pi", nil, perr("TypeError", "'float' object is not callable")},
		{"Cube", nil, perr("AttributeError", "module 'geo' has no attribute 'cube'")},
	}
	for _, c := range cases {
		got, err := CallMethod(m, c.name, nil, c.args...)
		check(t, "geo."+c.name, got, err, c.want)
	}
	if GetField(m, "pi") != 3.14 {
		t.Error("module field")
	}
	check(t, "geo.e", nil, catch(func() { GetField(m, "e") }), perr("AttributeError", "module 'geo' has no attribute 'e'"))
	r := &testResource{attrs: map[string]any{}}
	Close(r)
	Close(int64(3))
	if r.attrs["closed"] != true {
		t.Error("with over an instance did not call its close method")
	}
}

// A method whose name does not start with a lower-case letter, as the generator names it.
func (self *testPoint) Mꞏ_hidden(ctx *Ctx) (any, error) { return "hidden", nil }

func (self *testPoint) MꞏShift(ctx *Ctx, k any) (any, error) { return "Shift, not shift", nil }

func TestMethodNamesOfAnyCase(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	p := point(int64(1), int64(2))
	for _, name := range []string{"shift", "Shift", "_hidden"} {
		if goName := goMethodName(name); sourceMethodName(goName) != name {
			t.Errorf("%q is %q, read back as %q", name, goName, sourceMethodName(goName))
		}
	}
	got, err := CallValue(GetField(p, "_hidden"), ctx)
	check(t, "_hidden as a value", got, err, "hidden")
	got, err = CallValue(GetField(p, "Shift"), ctx, int64(1))
	check(t, "Shift as a value", got, err, "Shift, not shift")
	got, err = CallValue(GetField(p, "shift"), ctx, int64(1))
	check(t, "shift as a value", got, err, int64(2))
	if got := reprOf(GetField(p, "_hidden")); got != "<bound method testPoint._hidden>" {
		t.Errorf("repr %s", got)
	}
}

// Each method name that a built-in value offers as a value is one its methods answer to.
func TestBuiltinMethodsAsValues(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	noAttributeText := "has no attribute"
	known := []struct {
		recv  any
		names map[string]bool
	}{
		{NewList(int64(1)), listMethodNames},
		{DictOf("k", int64(1)), dictMethodNames},
		{&File{name: "f", mode: "r", closed: true}, fileMethodNames},
		{&CSVReader{closed: true}, csvReaderMethodNames},
		{&CSVWriter{closed: true}, csvWriterMethodNames},
	}
	for _, k := range known {
		for goName := range k.names {
			name := sourceMethodName(goName)
			m, err := getField(k.recv, name)
			if err != nil {
				t.Errorf("%s.%s: %v", typeNameOf(k.recv), name, err)
				continue
			}
			if _, err := CallValue(m, ctx); err != nil && strings.Contains(err.Error(), noAttributeText) {
				t.Errorf("%s.%s is offered but not answered: %v", typeNameOf(k.recv), name, err)
			}
		}
	}
	stack := NewList(int64(1))
	push := GetField(stack, "append")
	if _, err := CallValue(push, ctx, int64(2)); err != nil || textOf(stack) != "[1, 2]" {
		t.Errorf("push: %v %v", textOf(stack), err)
	}
	if got := reprOf(push); got != "<built-in method append of list object>" {
		t.Errorf("repr %s", got)
	}
	// A dict's entry comes before its method of that name.
	d := DictOf("keys", "entry")
	if got := GetField(d, "keys"); got != "entry" {
		t.Errorf("dict entry keys: %v", got)
	}
	upper := GetFunctionField("ab", "upper", StrUpper)
	got, err := CallValue(upper, ctx)
	check(t, "upper", got, err, "AB")
	got, err = CallValue(GetField("12", "isdigit"), ctx)
	check(t, "isdigit", got, err, true)
	check(t, "missing", nil, catch(func() { GetField(stack, "push") }),
		perr("AttributeError", "'list' object has no attribute 'push'"))
}

func TestClassMethodTakesTheInstanceFirst(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	shift := ClassMethod((*testPoint)(nil), "testPoint", "shift")
	got, err := CallValue(shift, ctx, point(int64(4), nil), int64(1))
	check(t, "through the class", got, err, int64(5))
	_, err = CallValue(shift, ctx, int64(4), int64(1))
	check(t, "another receiver", nil, err,
		perr("TypeError", "testPoint.shift() needs a testPoint instance as its first argument, not int"))
	_, err = CallValue(shift, ctx)
	check(t, "no receiver", nil, err,
		perr("TypeError", "testPoint.shift() missing 1 required positional argument: 'self'"))
}

func TestSlotValueOfAnUnassignedSlot(t *testing.T) {
	fresh := &testPoint{}
	check(t, "unassigned", nil, catch(func() { SlotValue(fresh.a_x, fresh.assigned[0]&1 != 0, fresh, "x") }),
		perr("AttributeError", "'testPoint' object has no attribute 'x'"))
	if got := SlotValue(nil, true, fresh, "x"); got != nil {
		t.Errorf("an assigned None: %v", got)
	}
}

func TestEnumNextCountsFromTheLastInteger(t *testing.T) {
	cases := []struct {
		earlier []any
		want    any
	}{
		{[]any{int64(-10)}, int64(-9)},
		{[]any{"text", int64(4)}, int64(5)},
		{[]any{enumColor(2)}, int64(3)},
		{[]any{"text", nil}, int64(0)},
		{nil, int64(0)},
		{[]any{int64(math.MaxInt64)}, perr("OverflowError", "enum member X has no value after the largest integer")},
	}
	for i, c := range cases {
		got, err := EnumNext("X", c.earlier...)
		check(t, "EnumNext "+itoaTest(i), got, err, c.want)
	}
}
