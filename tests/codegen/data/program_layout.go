package main

import (
	"orvalite/runtime"
	"fmt"
	"os"
)

var _ = fmt.Sprintf
var _ = os.Exit

type Light int64

const (
	LightꞏRED Light = Light(0)
	LightꞏAMBER Light = Light(5)
	LightꞏALIAS Light = Light(5)
)

var Lightꞏꞏnames = map[Light]string{
	LightꞏRED: "RED",
	LightꞏAMBER: "AMBER",
}

type Named interface {
	name(ctx *runtime.Ctx, prefix string) (string)
	tags(ctx *runtime.Ctx, limit any) any
}

type Counter struct {
	attrs map[string]any
	assigned [1]uint64
	a_count any
}

func Counterꞏꞏnew(ctx *runtime.Ctx, args ...any) *Counter {
	if len(args) != 1 {
		runtime.CheckArgs("Counter", []string{"start"}, len(args))
	}
	obj := &Counter{}
	if _, err := obj.Init(ctx, args[0]); err != nil {
		panic(err)
	}
	return obj
}

func (self *Counter) Init(ctx *runtime.Ctx, start any) (any, error) {
	runtime.Enter()
	self.a_count = start
	self.assigned[0] |= 1 << 0
	return runtime.Leave(nil, nil)
}

func (self *Counter) Step(ctx *runtime.Ctx, by any) (any, error) {
	runtime.Enter()
	self.a_count = runtime.Must(runtime.Add(runtime.SlotValue(self.a_count, self.assigned[0]&(1<<0) != 0, self, "count"), by))
	self.assigned[0] |= 1 << 0
	return runtime.Leave(runtime.SlotValue(self.a_count, self.assigned[0]&(1<<0) != 0, self, "count"), nil)
}

type Empty struct {
	attrs map[string]any
}

func Emptyꞏꞏnew(ctx *runtime.Ctx, args ...any) *Empty {
	if len(args) != 0 {
		runtime.CheckArgs("Empty", []string{}, len(args))
	}
	obj := &Empty{}
	return obj
}

func (self *Empty) Ping(ctx *runtime.Ctx) (any, error) {
	runtime.Enter()
	var pass_ int64 = int64(1)
	_ = pass_
	return runtime.Leave(nil, nil)
}

type Inner struct {
	attrs map[string]any
}

func Innerꞏꞏnew(ctx *runtime.Ctx, args ...any) *Inner {
	if len(args) != 0 {
		runtime.CheckArgs("Inner", []string{}, len(args))
	}
	obj := &Inner{}
	return obj
}

func (self *Inner) Get(ctx *runtime.Ctx) (any, error) {
	runtime.Enter()
	return runtime.Leave(int64(7), nil)
}

func first(ctx *runtime.Ctx, a any) (any, error) {
	runtime.Enter()
	if runtime.IsTruthy(a) {
		return runtime.Leave(a, nil)
	}
	return runtime.Leave(nil, nil)
}

func orvaliteMain(ctx *runtime.Ctx) (any, error) {
	runtime.EnterMain()
	runtime.Enter()
	var c any = Counterꞏꞏnew(ctx, globals.v_limit)
	_ = c
	if _, err := _call1(c, ctx, int64(2)); err != nil { panic(err) }
	runtime.Print(_get1(c), LightꞏAMBER)
	if !_is1(c) {
		_set2(c, int64(0))
	}
	return runtime.Leave(int64(3), nil)
}

func main() {
	// Initialize concurrency context
	ctx := runtime.NewCtx()
	defer ctx.Cancel()
	
	// Execute top-level statements
	globals.v_limit = int64(10)
	
	// Call user's main function
	if runtime.MainEntered() {
	} else if result, err := orvaliteMain(ctx); err != nil {
		panic(err)
	} else if exitCode, ok := result.(int64); ok {
		ctx.Exit(int(exitCode))
	}
}

var globals struct {
	v_limit any
}

func _call1(_arg0 any, ctx *runtime.Ctx, _arg1 any) (any, error) {
	switch o := _arg0.(type) {
	case *Counter:
		return o.Step(ctx, _arg1)
	}
	return runtime.CallMethod1(_arg0, "Step", ctx, _arg1)
}

func _get1(obj any) any {
	switch o := obj.(type) {
	case *Counter:
		if o.assigned[0]&(1<<0) != 0 {
			return o.a_count
		}
	}
	return runtime.GetFunctionField(obj, "count", runtime.StrCount)
}

func _set2(obj any, value any) {
	switch o := obj.(type) {
	case *Counter:
		o.a_count = value
		o.assigned[0] |= 1 << 0
		return
	}
	runtime.SetField(obj, "count", value)
}

func _is1(v any) bool {
	if _, ok := v.(*Counter); ok {
		return true
	}
	return runtime.HasTypeName(v, "Counter")
}
