package runtime

import (
	"reflect"
	goruntime "runtime"
	"strconv"
	"strings"
	"sync"
	"sync/atomic"
	"unsafe"
)

// Class instances are pointers to generated structs. Each attribute that the class's own
// methods assign through self has a slot, a field of type any named a_<attribute>, with a bit in
// `assigned` that tells whether it holds a value yet; any other attribute lives in the map
// attrs, made when the first one is set. There is one Go method per class method:
//
//	type Point struct {
//		attrs    map[string]any
//		assigned [1]uint64
//		a_x      any
//		a_y      any
//	}
//	func (self *Point) Area(ctx *runtime.Ctx, scale any) (any, error)
//
// The runtime finds these structs, slots and methods by reflection once per type and keeps what
// it found, so that an attribute costs a small map lookup and a method call a direct call.

var (
	anyType   = reflect.TypeOf((*any)(nil)).Elem()
	errorType = reflect.TypeOf((*error)(nil)).Elem()
	ctxType   = reflect.TypeOf((*Ctx)(nil))
	attrsType = reflect.TypeOf(map[string]any(nil))
)

// eface is the layout of an interface value holding a pointer-shaped value.
type eface struct{ typ, data unsafe.Pointer }

// dataPointer gives the pointer held by an interface value of a pointer type.
func dataPointer(v any) unsafe.Pointer { return (*eface)(unsafe.Pointer(&v)).data }

// A generated method called through its method expression takes the receiver pointer first.
// Every pointer is passed the same way, so a method expression of the generated shape can be
// called as one of these types with the receiver as an unsafe.Pointer: a direct call instead of
// reflect.Value.Call, which costs far more than the method itself.
type (
	method0 func(unsafe.Pointer, *Ctx) (any, error)
	method1 func(unsafe.Pointer, *Ctx, any) (any, error)
	method2 func(unsafe.Pointer, *Ctx, any, any) (any, error)
	method3 func(unsafe.Pointer, *Ctx, any, any, any) (any, error)
	method4 func(unsafe.Pointer, *Ctx, any, any, any, any) (any, error)
)

// methodInfo is one generated method of a class.
type methodInfo struct {
	display string // "Point.area", for messages
	params  int    // parameters after ctx, when the method has the generated shape
	call0   method0
	call1   method1
	call2   method2
	call3   method3
	call4   method4
	// fn is the method expression, called through reflection when the method has another shape.
	fn reflect.Value
	// sig is the method's signature, when the program made it known (see DefineMethod).
	sig *Signature
}

// classInfo is what the runtime knows of one Go type.
type classInfo struct {
	name           string
	instance       bool
	attrsOffset    uintptr
	assignedOffset uintptr
	slots          map[string]slot
	methods        map[string]*methodInfo
	// mro is the class's method resolution order, the class itself first (see RegisterClass).
	mro []string
	// isError tells that instances keep the arguments they were made with, at argsOffset.
	isError    bool
	argsOffset uintptr
	// The methods that the language's operations call, found once: str() calls __str__ (or
	// the class's str), repr() __repr__, and the rest as hooks says.
	strHook  *methodInfo
	reprHook *methodInfo
	hooks    classHooks
}

// slot is where an instance keeps one attribute: the field at offset, present once bit `bit` of
// word `word` of the assigned bits is set.
type slot struct {
	offset uintptr
	word   uintptr
	bit    uint64
}

// slotPrefix starts the Go name of an attribute's slot field.
const slotPrefix = "a_"

// classes maps a Go type (the type word of an interface value) to what the runtime knows of
// it. The map is never changed once published: a new type publishes an extended copy, so that
// lookups take no lock.
var (
	classes   atomic.Pointer[map[unsafe.Pointer]*classInfo]
	classesMu sync.Mutex
)

func classOf(v any) *classInfo {
	typ := (*eface)(unsafe.Pointer(&v)).typ
	if known := classes.Load(); known != nil {
		if c, ok := (*known)[typ]; ok {
			return c
		}
	}
	classesMu.Lock()
	defer classesMu.Unlock()
	extended := map[unsafe.Pointer]*classInfo{}
	if known := classes.Load(); known != nil {
		if c, ok := (*known)[typ]; ok {
			return c
		}
		for k, c := range *known {
			extended[k] = c
		}
	}
	c := buildClass(reflect.TypeOf(v), typ)
	extended[typ] = c
	classes.Store(&extended)
	return c
}

func buildClass(t reflect.Type, typ unsafe.Pointer) *classInfo {
	c := &classInfo{}
	if t == nil || t.Kind() != reflect.Pointer || t.Elem().Kind() != reflect.Struct {
		return c
	}
	attrs, ok := t.Elem().FieldByName("attrs")
	if !ok || attrs.Type != attrsType || len(attrs.Index) != 1 {
		return c
	}
	c.name, c.instance, c.attrsOffset = sourceTypeName(t.Elem().Name()), true, attrs.Offset
	c.slots = map[string]slot{}
	if assigned, ok := t.Elem().FieldByName("assigned"); ok && assigned.Type.Kind() == reflect.Array &&
		assigned.Type.Elem().Kind() == reflect.Uint64 {
		c.assignedOffset = assigned.Offset
		for i := 0; i < t.Elem().NumField(); i++ {
			f := t.Elem().Field(i)
			if !strings.HasPrefix(f.Name, slotPrefix) || f.Type != anyType {
				continue
			}
			n := uintptr(len(c.slots))
			if int(n/64) >= assigned.Type.Len() {
				break
			}
			c.slots[strings.TrimPrefix(f.Name, slotPrefix)] = slot{f.Offset, n / 64, 1 << (n % 64)}
		}
	}
	c.methods = make(map[string]*methodInfo, t.NumMethod())
	for i := 0; i < t.NumMethod(); i++ {
		m := t.Method(i)
		c.methods[m.Name] = newMethodInfo(c.name, m)
	}
	c.mro = registeredClasses[typ]
	if c.mro == nil {
		c.mro = []string{c.name}
	}
	if args, ok := t.Elem().FieldByName("exceptionArgs"); ok && args.Type == reflect.TypeOf([]any(nil)) {
		c.isError, c.argsOffset = true, args.Offset
	}
	c.strHook = c.methods[methodMark+"__str__"]
	if c.strHook == nil {
		c.strHook = c.methods["Str"]
	}
	c.reprHook = c.methods[methodMark+"__repr__"]
	c.hooks = findHooks(c.methods)
	return c
}

func newMethodInfo(className string, m reflect.Method) *methodInfo {
	info := &methodInfo{display: className + "." + sourceMethodName(m.Name), params: -1, fn: m.Func}
	info.sig = methodSignature(info.display)
	mt := m.Type
	if mt.IsVariadic() || mt.NumIn() < 2 || mt.NumIn() > 6 || mt.In(1) != ctxType ||
		mt.NumOut() != 2 || mt.Out(0) != anyType || mt.Out(1) != errorType {
		return info
	}
	for i := 2; i < mt.NumIn(); i++ {
		if mt.In(i) != anyType {
			return info
		}
	}
	info.params = mt.NumIn() - 2
	word := dataPointer(m.Func.Interface())
	switch info.params {
	case 0:
		info.call0 = *(*method0)(unsafe.Pointer(&word))
	case 1:
		info.call1 = *(*method1)(unsafe.Pointer(&word))
	case 2:
		info.call2 = *(*method2)(unsafe.Pointer(&word))
	case 3:
		info.call3 = *(*method3)(unsafe.Pointer(&word))
	case 4:
		info.call4 = *(*method4)(unsafe.Pointer(&word))
	}
	return info
}

func (m *methodInfo) call(recv any, ctx *Ctx, args []any) (any, error) {
	if m.sig != nil && !m.sig.plain(len(args)) {
		bound, err := m.sig.Bind(args, nil)
		if err != nil {
			return nil, err
		}
		args = bound
	}
	return m.callBound(recv, ctx, args)
}

// callBound calls the method with one argument for each of its Go parameters.
func (m *methodInfo) callBound(recv any, ctx *Ctx, args []any) (any, error) {
	if ctx == nil {
		ctx = currentCtx()
	}
	if len(args) == m.params {
		p := dataPointer(recv)
		switch m.params {
		case 0:
			return m.call0(p, ctx)
		case 1:
			return m.call1(p, ctx, args[0])
		case 2:
			return m.call2(p, ctx, args[0], args[1])
		case 3:
			return m.call3(p, ctx, args[0], args[1], args[2])
		case 4:
			return m.call4(p, ctx, args[0], args[1], args[2], args[3])
		}
	}
	return callReflect(m.fn, m.display, []reflect.Value{reflect.ValueOf(recv)}, ctx, args)
}

// attribute reads the attribute name of obj, an instance of this class.
func (c *classInfo) attribute(obj any, name string) (any, bool) {
	p := dataPointer(obj)
	if s, ok := c.slots[name]; ok {
		if *(*uint64)(unsafe.Add(p, c.assignedOffset+8*s.word))&s.bit == 0 {
			return nil, false
		}
		return *(*any)(unsafe.Add(p, s.offset)), true
	}
	v, ok := (*(*map[string]any)(unsafe.Add(p, c.attrsOffset)))[name]
	return v, ok
}

// setAttribute sets the attribute name of obj, an instance of this class.
func (c *classInfo) setAttribute(obj any, name string, value any) {
	p := dataPointer(obj)
	if s, ok := c.slots[name]; ok {
		*(*any)(unsafe.Add(p, s.offset)) = value
		*(*uint64)(unsafe.Add(p, c.assignedOffset+8*s.word)) |= s.bit
		return
	}
	attrs := (*map[string]any)(unsafe.Add(p, c.attrsOffset))
	if *attrs == nil {
		*attrs = map[string]any{}
	}
	(*attrs)[name] = value
}

// instanceClass gives the class of a class instance.
func instanceClass(v any) (*classInfo, bool) {
	switch v.(type) {
	case nil, int64, float64, string, bool, *[]any, []any, *Dict, *PError, *Tuple, *Set:
		return nil, false
	}
	c := classOf(v)
	if !c.instance || dataPointer(v) == nil {
		return nil, false
	}
	return c, true
}

// callInstanceMethod calls the generated method goName of a class instance; found is false when
// v is not an instance or its class has no such method.
func callInstanceMethod(v any, goName string, args []any) (result any, err error, found bool) {
	if c, ok := instanceClass(v); ok {
		if m := c.methods[goName]; m != nil {
			result, err = m.call(v, currentCtx(), args)
			return result, err, true
		}
	}
	return nil, nil, false
}

// instanceText is str() of a class instance: the result of its __str__ or str method, else of
// its __repr__, else for an error class the text of its arguments, else <Name object>.
func instanceText(v any) (string, bool) {
	c, ok := instanceClass(v)
	if !ok {
		return "", false
	}
	switch {
	case c.strHook != nil && c.strHook == c.methods["Str"]:
		return c.hookText(v, c.strHook, ""), true
	case c.strHook != nil:
		return c.hookText(v, c.strHook, "__str__"), true
	case c.reprHook != nil:
		return c.hookText(v, c.reprHook, "__repr__"), true
	case c.isError:
		return errorMessage(c.inherits("KeyError"), c.errorArgs(v)), true
	}
	return "<" + c.name + " object>", true
}

// instanceRepr is repr() of a class instance, as lists and dicts show their elements: the result
// of its __repr__, else of its str method, else for an error class its name and the
// representations of its arguments, else <Name object>.
func instanceRepr(v any) (string, bool) {
	c, ok := instanceClass(v)
	if !ok {
		return "", false
	}
	if c.reprHook != nil {
		return c.hookText(v, c.reprHook, "__repr__"), true
	}
	if m := c.methods["Str"]; m != nil {
		return c.hookText(v, m, ""), true
	}
	if c.isError {
		var b reprWriter
		b.WriteString(c.name + "(")
		b.items(c.errorArgs(v))
		b.WriteByte(')')
		return b.String(), true
	}
	return "<" + c.name + " object>", true
}

// hookText calls a method that gives the text of an instance: the str method's result is made
// text, and a dunder's must be a string, as in Python.
func (c *classInfo) hookText(v any, hook *methodInfo, dunder string) string {
	result, err := hook.call(v, currentCtx(), nil)
	if err != nil {
		panic(err)
	}
	if dunder == "" {
		return textOf(result)
	}
	text, ok := result.(string)
	if !ok {
		panic(typeError("%s returned non-string (type %s)", dunder, typeNameOf(result)))
	}
	return text
}

// boundMethod is a method read as a value (`f = shape.area`), called later with CallValue.
type boundMethod struct {
	recv   any
	method *methodInfo
}

// builtinMethod is a method of a built-in value read as a value (`push = stack.append`): called
// later through CallMethod with the method's Go name, or, for a string function, through fn
// with the receiver first.
type builtinMethod struct {
	recv any
	name string
	fn   func(args ...any) (any, error)
}

// The methods of the built-in types, by their Go names, as listMethod, dictMethod and the file
// and CSV methods take them.
var (
	listMethodNames = methodNames("Append", "Extend", "Insert", "Pop", "Remove", "Index", "Count",
		"Clear", "Copy", "Sort", "Reverse")
	dictMethodNames = methodNames("Get", "Keys", "Values", "Items", "Pop", "Set", "Update", "Copy",
		"Clear", "Setdefault", "Popitem")
	fileMethodNames = methodNames("Read", "Readline", "Readlines", "Write", "Writelines", "Seek",
		"Tell", "Flush", "Close")
	csvReaderMethodNames = methodNames("Read_all", "Close")
	csvWriterMethodNames = methodNames("Write_row", "Write_rows", "Close")
)

func methodNames(names ...string) map[string]bool {
	set := make(map[string]bool, len(names))
	for _, name := range names {
		set[name] = true
	}
	return set
}

// builtinMethodOf is obj.name read as a value when obj is a built-in value with such a method.
func builtinMethodOf(obj any, name string) (*builtinMethod, bool) {
	goName := goMethodName(name)
	var known bool
	switch obj.(type) {
	case *[]any, []any:
		known = listMethodNames[goName]
	case *Dict:
		known = dictMethodNames[goName]
	case *Set:
		known = setMethodNames[goName]
	case string:
		_, known = textMethods[goName]
	case *File:
		known = fileMethodNames[goName]
	case *CSVReader:
		known = csvReaderMethodNames[goName]
	case *CSVWriter:
		known = csvWriterMethodNames[goName]
	}
	if !known {
		return nil, false
	}
	return &builtinMethod{recv: obj, name: goName}, true
}

func (m *builtinMethod) call(ctx *Ctx, args []any) (any, error) {
	if m.fn != nil {
		return m.fn(append([]any{m.recv}, args...)...)
	}
	return CallMethod(m.recv, m.name, ctx, args...)
}

// GetFunctionField is `obj.name` where name is also a string function (fn, which takes the
// receiver first): a string's method of that name, bound to it, and for any other object what
// GetField finds.
func GetFunctionField(obj any, name string, fn func(args ...any) (any, error)) any {
	if _, ok := obj.(string); ok {
		return &builtinMethod{recv: obj, name: goMethodName(name), fn: fn}
	}
	return GetField(obj, name)
}

// SlotValue is a method's read of self's attribute held in a slot: the value once the
// attribute is assigned, and until then what GetField finds (a method, read as a value) or
// its AttributeError.
func SlotValue(value any, assigned bool, self any, name string) any {
	if assigned {
		return value
	}
	return unassignedSlot(self, name)
}

// unassignedSlot is kept out of line, so that SlotValue, a read of every attribute of self that
// a method makes, is inlined where it stands.
//
//go:noinline
func unassignedSlot(self any, name string) any {
	return GetField(self, name)
}

// classMethod is a method read through its class (`Bag.items`): a function whose first
// argument is the instance.
type classMethod struct {
	class   unsafe.Pointer // the type word of the class's instances
	display string         // "Bag.items"
	goName  string
}

// ClassMethod is the method `name` of a class read through the class; instance is a nil pointer
// of the class's Go type.
func ClassMethod(instance any, class, name string) any {
	return &classMethod{(*eface)(unsafe.Pointer(&instance)).typ, class + "." + name, goMethodName(name)}
}

func (m *classMethod) call(ctx *Ctx, args []any) (any, error) {
	if len(args) == 0 {
		return nil, typeError("%s() missing 1 required positional argument: 'self'", m.display)
	}
	c, ok := instanceClass(args[0])
	if !ok || (*eface)(unsafe.Pointer(&args[0])).typ != m.class {
		class, _, _ := strings.Cut(m.display, ".")
		return nil, typeError("%s() needs a %s instance as its first argument, not %s",
			m.display, class, typeNameOf(args[0]))
	}
	return c.methods[m.goName].call(args[0], ctx, args[1:])
}

// nameMark is the letter (U+A78F) that the generator makes its own Go names with: source names
// are ASCII, so no name of the program holds it.
const nameMark = "\uA78F"

// sourceTypeName is the source name of a class or enum from its Go type's name, which has
// nameMark added when the name is one that the generated code uses itself ("stringꞏ").
func sourceTypeName(goName string) string { return strings.TrimSuffix(goName, nameMark) }

// methodMark starts the Go name of a method whose source name does not start with a lower-case
// ASCII letter.
const methodMark = "M" + nameMark

// goMethodName is the Go name of the method that a program calls name, always exported: "area"
// is "Area", and a name that does not start with a lower-case ASCII letter gets methodMark
// before it ("Area" is "MꞏArea", "_bump" is "Mꞏ_bump"). The built-in types' methods are found
// by the first form.
func goMethodName(name string) string {
	if name != "" && name[0] >= 'a' && name[0] <= 'z' {
		return string(name[0]-'a'+'A') + name[1:]
	}
	return methodMark + name
}

// sourceMethodName is the source name of a method's Go name, the reverse of goMethodName.
func sourceMethodName(goName string) string {
	if strings.HasPrefix(goName, methodMark) {
		return goName[len(methodMark):]
	}
	if goName != "" && goName[0] >= 'A' && goName[0] <= 'Z' {
		return string(goName[0]+'a'-'A') + goName[1:]
	}
	return goName
}

func noAttribute(obj any, name string) error {
	if m, ok := obj.(*Module); ok {
		return newError("AttributeError", "module '%s' has no attribute '%s'", m.Name, name)
	}
	return newError("AttributeError", "'%s' object has no attribute '%s'", typeNameOf(obj), name)
}

// runtimeObject is a value of the runtime that answers its own methods (by their Go names) and
// attributes, such as a compiled pattern or a match.
type runtimeObject interface {
	callMethod(ctx *Ctx, name string, args []any) (any, error)
	attribute(name string) (any, bool)
}

// CallMethod is `obj.name(args...)` for an object other than self: list, dict, file and CSV
// methods, module members, and the generated methods of class instances. name arrives with
// its first letter in upper case.
func CallMethod(obj any, name string, ctx *Ctx, args ...any) (any, error) {
	switch o := obj.(type) {
	case *[]any:
		return listMethod(o, name, args)
	case []any:
		return listMethod(&o, name, args)
	case *Dict:
		return dictMethod(o, name, args)
	case *Tuple:
		return tupleMethod(o, name, args)
	case *Set:
		return setMethod(o, name, args)
	case *File:
		return o.method(name, args)
	case *CSVReader:
		return o.method(name, args)
	case *CSVWriter:
		return o.method(name, args)
	case runtimeObject:
		return o.callMethod(ctx, name, ownArgs(args))
	case *Module:
		member, ok := moduleMember(o, name)
		if !ok {
			return nil, noAttribute(o, sourceMethodName(name))
		}
		return CallValue(member, ctx, args...)
	case *PError:
		if o.Value != nil {
			return CallMethod(o.Value, name, ctx, args...)
		}
		return nil, noAttribute(o, sourceMethodName(name))
	case string:
		if method, ok := textMethods[name]; ok {
			return method(o, ownArgs(args))
		}
		return nil, noAttribute(obj, sourceMethodName(name))
	case nil, int64, float64, bool:
		return nil, noAttribute(obj, sourceMethodName(name))
	}
	c := classOf(obj)
	if c.instance {
		if m := c.methods[name]; m != nil {
			return m.call(obj, ctx, args)
		}
		if fn, ok := c.attribute(obj, sourceMethodName(name)); ok {
			return CallValue(fn, ctx, args...)
		}
	} else if fn, ok := structFuncField(obj, name); ok {
		return callReflect(fn, sourceMethodName(name), nil, ctx, args)
	}
	if d, ok := dictOf(obj); ok {
		return dictMethod(d, name, args)
	}
	if elems, ok := listOf(obj); ok {
		return listMethod(&elems, name, args)
	}
	return nil, noAttribute(obj, sourceMethodName(name))
}

// moduleMember finds a member by its name as written or with the first letter lowered back.
func moduleMember(m *Module, name string) (any, bool) {
	if v, ok := m.Members[name]; ok {
		return v, true
	}
	v, ok := m.Members[sourceMethodName(name)]
	return v, ok
}

// structFuncField finds a function-valued field of a plain struct, such as the value that the
// csv import binds (fields Reader and Writer), by the Go name of a method.
func structFuncField(obj any, name string) (reflect.Value, bool) {
	rv := reflect.ValueOf(obj)
	for rv.Kind() == reflect.Pointer && !rv.IsNil() {
		rv = rv.Elem()
	}
	if rv.Kind() != reflect.Struct {
		return reflect.Value{}, false
	}
	f := rv.FieldByName(name)
	if !f.IsValid() {
		// A field spelled as the program writes it ("Writer", called as "MꞏWriter").
		f = rv.FieldByName(sourceMethodName(name))
	}
	if !f.IsValid() || f.Kind() != reflect.Func || f.IsNil() || !f.CanInterface() {
		return reflect.Value{}, false
	}
	return f, true
}

// CallValue calls a function held in a value: a generated function (ctx first), a runtime
// function, a module member or a method read as a value.
func CallValue(fn any, ctx *Ctx, args ...any) (any, error) {
	switch f := fn.(type) {
	case func(*Ctx) (any, error):
		if len(args) == 0 {
			return f(ctx)
		}
	case func(*Ctx, any) (any, error):
		if len(args) == 1 {
			return f(ctx, args[0])
		}
	case func(*Ctx, any, any) (any, error):
		if len(args) == 2 {
			return f(ctx, args[0], args[1])
		}
	case func(*Ctx, any, any, any) (any, error):
		if len(args) == 3 {
			return f(ctx, args[0], args[1], args[2])
		}
	case func(*Ctx, any, any, any, any) (any, error):
		if len(args) == 4 {
			return f(ctx, args[0], args[1], args[2], args[3])
		}
	case func(*Ctx, ...any) (any, error):
		return f(ctx, ownArgs(args)...)
	case ModuleFunc:
		return f(ownArgs(args)...)
	case func(...any) (any, error):
		return f(ownArgs(args)...)
	case *boundMethod:
		return f.method.call(f.recv, ctx, args)
	case *builtinMethod:
		return f.call(ctx, args)
	case *classMethod:
		return f.call(ctx, args)
	case *Function:
		return f.call(ctx, args, nil)
	case nil, int64, float64, bool, string, *[]any, *Dict:
		return nil, typeError("'%s' object is not callable", typeNameOf(fn))
	}
	rv := reflect.ValueOf(fn)
	if rv.Kind() != reflect.Func {
		return nil, typeError("'%s' object is not callable", typeNameOf(fn))
	}
	return callReflect(rv, funcName(rv), nil, ctx, args)
}

// ownArgs copies the arguments handed on to a function that may keep its argument slice, so
// that the caller's slice (built on its stack for the variadic call) need not move to the heap.
func ownArgs(args []any) []any {
	return append([]any(nil), args...)
}

// funcName is the source name of a Go function, for messages.
func funcName(fn reflect.Value) string {
	f := goruntime.FuncForPC(fn.Pointer())
	if f == nil {
		return "function"
	}
	name := f.Name()
	if i := strings.LastIndexByte(name, '.'); i >= 0 {
		name = name[i+1:]
	}
	if name == "orvaliteMain" {
		return "main"
	}
	return strings.TrimSuffix(name, nameMark)
}

func positional(n int) string {
	if n == 1 {
		return "1 positional argument"
	}
	return strconv.Itoa(n) + " positional arguments"
}

func given(n int) string {
	if n == 1 {
		return "1 was given"
	}
	return strconv.Itoa(n) + " were given"
}

// callReflect calls a Go function of any shape: leading holds the receiver of a method
// expression, a first parameter of type *Ctx gets ctx, and every argument is converted to the
// parameter's Go type.
func callReflect(fn reflect.Value, name string, leading []reflect.Value, ctx *Ctx, args []any) (any, error) {
	ft := fn.Type()
	in := append([]reflect.Value(nil), leading...)
	if ft.NumIn() > len(in) && ft.In(len(in)) == ctxType {
		in = append(in, reflect.ValueOf(ctx))
	}
	fixed := ft.NumIn() - len(in)
	if ft.IsVariadic() {
		fixed--
	}
	if len(args) < fixed || !ft.IsVariadic() && len(args) > fixed {
		self := len(leading)
		return nil, arityError(name, fixed+self, len(args)+self)
	}
	for i, arg := range args {
		var pt reflect.Type
		if i < fixed {
			pt = ft.In(len(in))
		} else {
			pt = ft.In(ft.NumIn() - 1).Elem()
		}
		v, err := convertArg(arg, pt)
		if err != nil {
			return nil, err
		}
		in = append(in, v)
	}
	out := fn.Call(in)
	var result any
	var err error
	for _, o := range out {
		if o.Type() == errorType {
			if !o.IsNil() {
				err = o.Interface().(error)
			}
			continue
		}
		result = fromGo(o)
	}
	return result, err
}

// convertArg makes a value of the language into an argument of Go type t.
func convertArg(v any, t reflect.Type) (reflect.Value, error) {
	if v == nil {
		switch t.Kind() {
		case reflect.Interface, reflect.Pointer, reflect.Map, reflect.Slice, reflect.Func:
			return reflect.Zero(t), nil
		}
	} else if rv := reflect.ValueOf(v); rv.Type().AssignableTo(t) {
		return rv, nil
	}
	switch t.Kind() {
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		if n, ok := intOf(v); ok {
			return reflect.ValueOf(n).Convert(t), nil
		}
	case reflect.Float32, reflect.Float64:
		if i, f, kind := numberOf(v); kind != notNumber {
			if kind == intNumber {
				f = float64(i)
			}
			return reflect.ValueOf(f).Convert(t), nil
		}
	case reflect.String:
		if s, ok := v.(string); ok {
			return reflect.ValueOf(s).Convert(t), nil
		}
	case reflect.Slice:
		if elems, ok := listOf(v); ok {
			s := reflect.MakeSlice(t, len(elems), len(elems))
			for i, e := range elems {
				ev, err := convertArg(e, t.Elem())
				if err != nil {
					return reflect.Value{}, err
				}
				s.Index(i).Set(ev)
			}
			return s, nil
		}
	case reflect.Map:
		if d, ok := dictOf(v); ok && t.Key().Kind() == reflect.String {
			m := reflect.MakeMapWithSize(t, d.Len())
			for _, e := range d.liveEntries() {
				key, isString := e.key.(string)
				if !isString {
					return reflect.Value{}, typeError("expected a dict with str keys, not %s", typeNameOf(e.key))
				}
				ev, err := convertArg(e.value, t.Elem())
				if err != nil {
					return reflect.Value{}, err
				}
				m.SetMapIndex(reflect.ValueOf(key).Convert(t.Key()), ev)
			}
			return m, nil
		}
	}
	return reflect.Value{}, typeError("expected %s, not %s", goTypeName(t), typeNameOf(v))
}

// goTypeName is the language's name for a Go parameter type.
func goTypeName(t reflect.Type) string {
	switch t.Kind() {
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		return "int"
	case reflect.Float32, reflect.Float64:
		return "float"
	case reflect.String:
		return "str"
	case reflect.Bool:
		return "bool"
	case reflect.Slice:
		return "list"
	case reflect.Map:
		return "dict"
	}
	return t.String()
}

// fromGo makes a Go result into a value of the language: Go ints become int64, Go floats
// float64, a nil pointer None.
func fromGo(v reflect.Value) any {
	switch v.Kind() {
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32:
		return boxInt(v.Int())
	case reflect.Float32:
		return v.Float()
	case reflect.Pointer, reflect.Interface, reflect.Map, reflect.Slice, reflect.Func:
		if v.IsNil() {
			return nil
		}
	}
	return v.Interface()
}
