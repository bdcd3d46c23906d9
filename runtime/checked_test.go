package runtime

import (
	"reflect"
	"testing"
)

// The fixed-count calls must give what CallMethod gives, results and errors alike, for the
// values they handle themselves and for those they pass on.
func TestCallMethodByCountMatchesCallMethod(t *testing.T) {
	ctx := &Ctx{tasks: &taskGroup{}}
	receivers := map[string]func() any{
		"list":     func() any { return NewList(int64(1)) },
		"dict":     func() any { return DictOf("a", int64(1), "2", "two") },
		"instance": func() any { return newTestPoint(ctx, int64(2), int64(3)) },
		"string":   func() any { return "a,b" },
		"none":     func() any { return nil },
	}
	calls := []struct {
		name string
		args []any
	}{
		{"Append", []any{int64(5)}},
		{"Get", []any{"a"}},
		{"Get", []any{"missing"}},
		{"Get", []any{int64(2)}},
		{"Get", []any{"missing", "default"}},
		{"Get", []any{"a", "default"}},
		{"Set", []any{"b", int64(7)}},
		{"Set", []any{int64(3), nil}},
		{"Str", nil},
		{"Fail", nil},
		{"Shift", []any{int64(4)}},
		{"Shift", nil},
		{"Scaled", []any{int64(2), int64(3)}},
		{"Split", []any{","}},
		{"Pop", nil},
		{"Pop", []any{int64(0)}},
		{"Pop", []any{int64(-1)}},
		{"Pop", []any{int64(99)}},
		{"Pop", []any{nil}},
		{"Pop", []any{"a"}},
		{"Keys", nil},
		{"Nothing", []any{int64(1), int64(2)}},
	}
	for kind, make := range receivers {
		for _, c := range calls {
			want, gotObj := make(), make()
			wantResult, wantErr := CallMethod(want, c.name, ctx, c.args...)
			var gotResult any
			var gotErr error
			switch len(c.args) {
			case 0:
				gotResult, gotErr = CallMethod0(gotObj, c.name, ctx)
			case 1:
				gotResult, gotErr = CallMethod1(gotObj, c.name, ctx, c.args[0])
			case 2:
				gotResult, gotErr = CallMethod2(gotObj, c.name, ctx, c.args[0], c.args[1])
			}
			if reprOf(gotResult) != reprOf(wantResult) || reprOf(gotObj) != reprOf(want) ||
				!reflect.DeepEqual(withoutTrace(gotErr), withoutTrace(wantErr)) {
				t.Errorf("%s.%s%v: got %s, %v (receiver %s); want %s, %v (receiver %s)", kind, c.name,
					c.args, reprOf(gotResult), gotErr, reprOf(gotObj), reprOf(wantResult), wantErr, reprOf(want))
			}
		}
	}
}

func TestIndexDispatchesOnTheIndex(t *testing.T) {
	list := NewList("x", "y")
	dict := DictOf("k", int64(1), "1", "one")
	cases := []struct {
		obj, index, want any
	}{
		{list, int64(-1), "y"},
		{dict, "k", int64(1)},
		{dict, int64(1), perr("KeyError", "1")},
		{dict, "1", "one"},
		{"abc", int64(1), "b"},
		{list, "k", perr("TypeError", "list indices must be integers or slices, not str")},
		{dict, "missing", perr("KeyError", "'missing'")},
	}
	for _, c := range cases {
		got, err := Index(c.obj, c.index)
		if err != nil {
			got = err
		}
		if !reflect.DeepEqual(withoutTrace(got), c.want) {
			t.Errorf("Index(%s, %s) = %#v, want %#v", reprOf(c.obj), reprOf(c.index), got, c.want)
		}
	}
}

func TestMustRaisesTheError(t *testing.T) {
	if got := Must(Add(int64(2), int64(3))); got != int64(5) {
		t.Errorf("Must(Add(2, 3)) = %v", got)
	}
	if got := MustInt(Len(NewList(nil, nil))); got != 2 {
		t.Errorf("MustInt(Len([None, None])) = %v", got)
	}
	defer func() {
		if r := recover(); !reflect.DeepEqual(withoutTrace(r), perr("ZeroDivisionError", "integer division or modulo by zero")) {
			t.Errorf("recovered %#v", r)
		}
	}()
	Must(FloorDiv(int64(1), int64(0)))
	t.Error("no panic")
}
