package runtime

import (
	"strings"
	"testing"
)

// A class with the hooks, written the way the code generator writes one: n is its one slot.
type testHooked struct {
	attrs    map[string]any
	assigned [1]uint64
	a_n      any
}

func hooked(n int64) *testHooked { return &testHooked{assigned: [1]uint64{1}, a_n: n} }

func (self *testHooked) Mꞏ__eq__(ctx *Ctx, other any) (any, error) {
	o, ok := other.(*testHooked)
	return ok && o.a_n == self.a_n, nil
}

func (self *testHooked) Mꞏ__lt__(ctx *Ctx, other any) (any, error) {
	return Less(self.a_n, other.(*testHooked).a_n)
}

func (self *testHooked) Mꞏ__len__(ctx *Ctx) (any, error) { return self.a_n, nil }

func (self *testHooked) Mꞏ__getitem__(ctx *Ctx, i any) (any, error) { return Mul(self.a_n, i) }

func (self *testHooked) Mꞏ__iter__(ctx *Ctx) (any, error) {
	return NewList(self.a_n, Must(Add(self.a_n, int64(1)))), nil
}

func (self *testHooked) Mꞏ__repr__(ctx *Ctx) (any, error) { return "H(" + textOf(self.a_n) + ")", nil }

func TestHooksOfTheOperations(t *testing.T) {
	UseHooks()
	one, two := hooked(1), hooked(2)
	checks := []struct {
		name string
		got  any
		want any
	}{
		{"== by __eq__", Must(anyBool(Equal(one, hooked(1)))), true},
		{"!= is its opposite", Must(anyBool(NotEqual(one, hooked(1)))), false},
		{"== reflected", Must(anyBool(Equal(int64(1), one))), false},
		{"< by __lt__", Must(anyBool(Less(one, two))), true},
		{"> reflected to __lt__", Must(anyBool(Greater(two, one))), true},
		{">= without __ge__ or __le__", errorText(GreaterEqual(two, one)), "TypeError: '>=' not supported between instances of 'testHooked' and 'testHooked'"},
		{"min by <", Must(Min(NewList(two, one))), any(one)},
		{"sorted by <", reprOf(Must(Sorted(NewList(two, one, hooked(0))))), "[H(0), H(1), H(2)]"},
		{"len by __len__", Must(anyInt(Len(two))), int64(2)},
		{"truth by __len__", IsTruthy(hooked(0)), false},
		{"index by __getitem__", Must(Index(two, int64(5))), int64(10)},
		{"in by __iter__", Contains(two, int64(3)), true},
		{"for by __iter__", reprOf(NewList(ToIterable(two)...)), "[2, 3]"},
		{"list.index by __eq__", Must(CallMethod(NewList(one, two), "Index", nil, hooked(2))), int64(1)},
		{"str falls back to __repr__", textOf(one), "H(1)"},
	}
	for _, c := range checks {
		if c.got != c.want {
			t.Errorf("%s: got %v, want %v", c.name, c.got, c.want)
		}
	}
	func() {
		defer func() {
			if r := recover(); r == nil || !strings.Contains(asPError(r).Error(), "__len__() should return >= 0") {
				t.Errorf("a negative __len__: got %v", r)
			}
		}()
		Len(hooked(-1))
	}()
}

func anyBool(b bool, err error) (any, error)  { return b, err }
func anyInt(n int64, err error) (any, error) { return n, err }

func errorText(_ any, err error) any {
	if err == nil {
		return nil
	}
	return err.Error()
}
