package runtime

import (
	"math"
	"testing"
)

func TestValueText(t *testing.T) {
	loop := NewList(int64(1))
	*loop = append(*loop, loop)
	d := DictOf()
	d.Store("self", d)
	d.Store("list", loop)
	shared := NewList()
	cases := []struct {
		v    any
		want string
	}{
		{loop, "[1, [...]]"},
		{d, "{'self': {...}, 'list': [1, [...]]}"},
		{NewList(shared, shared), "[[], []]"},
		{nil, "None"},
		{true, "True"},
		{int64(-42), "-42"},
		{0.1, "0.1"},
		{2.0, "2.0"},
		{math.Copysign(0, -1), "-0.0"},
		{1e16, "1e+16"},
		{1e15, "1000000000000000.0"},
		{1e-5, "1e-05"},
		{0.0001, "0.0001"},
		{1.152921504606847e+18, "1.152921504606847e+18"},
		{math.Inf(-1), "-inf"},
		{math.NaN(), "nan"},
		{"plain", "plain"},
		{NewList(int64(1), 2.5, "x", nil, true), "[1, 2.5, 'x', None, True]"},
		{NewList("it's", "a\"b", "tab\tnew\nline\\"), `["it's", 'a"b', 'tab\tnew\nline\\']`},
		{NewList(NewList(), DictOf()), "[[], {}]"},
		{DictOf("b", NewList(int64(2)), "a", int64(1), "B", nil), "{'b': [2], 'a': 1, 'B': None}"},
		{[]string{"x", "y"}, "['x', 'y']"},
		{map[string]int64{"n": 1}, "{'n': 1}"},
		{enumColor(2), "2"},
		{NewList(enumColor(1)), "[1]"},
		{Range(int64(3)), "range(0, 3)"},
		{Range(int64(1), int64(9), int64(2)), "range(1, 9, 2)"},
		{NewError("ValueError", "bad"), "bad"},
		{NewList(NewError("ValueError", "bad")), "[ValueError('bad')]"},
	}
	for _, c := range cases {
		if got := textOf(c.v); got != c.want {
			t.Errorf("text of %#v: got %s, want %s", c.v, got, c.want)
		}
	}
}

func TestTypeNames(t *testing.T) {
	cases := []struct {
		v    any
		want string
	}{
		{nil, "NoneType"}, {true, "bool"}, {int64(1), "int"}, {1.0, "float"}, {"", "str"},
		{NewList(), "list"}, {[]any{}, "list"}, {DictOf(), "dict"}, {enumColor(0), "enumColor"},
		{&testPoint{}, "testPoint"}, {Range(int64(1)), "range"}, {&OrvTask{}, "task"},
		{func(ctx *Ctx) (any, error) { return nil, nil }, "function"},
	}
	for _, c := range cases {
		got, err := TypeName(c.v)
		check(t, "type of "+reprOf(c.v), got, err, c.want)
	}
}
