package runtime

import (
	"strconv"
	"sync"
)

// Signature is what the running program knows of a function's or method's parameters, for the
// calls that the compiler could not bind itself: a call through a function value with keyword
// arguments or fewer arguments than parameters, `*xs` and `**d` at a call site, a method of an
// object of any class. The generated Go function takes one value per parameter, in the order
// they are written: `*args` as a tuple of the extra positional arguments, `**kwargs` as a dict
// of the extra keyword arguments.
type Signature struct {
	// Name is the function's name as Python's messages give it: "f", "Point.move".
	Name string
	// Params are the parameters' names, self left out, in order.
	Params []string
	// Positional is how many leading Params take positional arguments.
	Positional int
	// VarArgs and VarKeywords are the places in Params of `*args` and `**kwargs`, or -1.
	VarArgs, VarKeywords int
	// Defaults holds each parameter's default, set where the definition runs, or noDefault.
	Defaults []any
	// Self tells that the function is a method, whose self Python counts among the positional
	// arguments in its messages.
	Self bool
}

// noDefault marks a parameter without a default.
type noDefaultType struct{}

var noDefault any = noDefaultType{}

// NewSignature is the signature of a function named name whose parameters are params, each
// without a default until the definition runs.
func NewSignature(name string, self bool, positional, varArgs, varKeywords int, params ...string) *Signature {
	defaults := make([]any, len(params))
	for i := range defaults {
		defaults[i] = noDefault
	}
	return &Signature{Name: name, Params: params, Positional: positional, VarArgs: varArgs,
		VarKeywords: varKeywords, Defaults: defaults, Self: self}
}

// Bind gives the value of every parameter, in order, for a call that passes args by position
// and keywords as names and values taking turns, raising Python's TypeError where the call does
// not fit the parameters.
func (s *Signature) Bind(args []any, keywords []any) ([]any, error) {
	bound := make([]any, len(s.Params))
	given := make([]bool, len(s.Params))
	if len(args) > s.Positional && s.VarArgs < 0 {
		return nil, s.tooMany(len(args))
	}
	for i, arg := range args {
		if i >= s.Positional {
			bound[s.VarArgs] = NewTuple(append([]any(nil), args[i:]...)...)
			given[s.VarArgs] = true
			break
		}
		bound[i], given[i] = arg, true
	}
	if s.VarArgs >= 0 && !given[s.VarArgs] {
		bound[s.VarArgs], given[s.VarArgs] = NewTuple(), true
	}
	var extra *Dict
	if s.VarKeywords >= 0 {
		extra = NewDict()
		bound[s.VarKeywords], given[s.VarKeywords] = extra, true
	}
	for i := 0; i+1 < len(keywords); i += 2 {
		name := keywords[i].(string)
		place := s.named(name)
		switch {
		case place >= 0 && given[place]:
			return nil, typeError("%s() got multiple values for argument '%s'", s.Name, name)
		case place >= 0:
			bound[place], given[place] = keywords[i+1], true
		case extra != nil:
			if _, seen, _ := extra.Lookup(name); seen {
				return nil, typeError("%s() got multiple values for keyword argument '%s'", s.Name, name)
			}
			if err := extra.Store(name, keywords[i+1]); err != nil {
				return nil, err
			}
		default:
			return nil, typeError("%s() got an unexpected keyword argument '%s'", s.Name, name)
		}
	}
	var missingPositional, missingKeyword []string
	for i, name := range s.Params {
		if given[i] {
			continue
		}
		if s.Defaults[i] != noDefault {
			bound[i] = s.Defaults[i]
		} else if i < s.Positional {
			missingPositional = append(missingPositional, name)
		} else {
			missingKeyword = append(missingKeyword, name)
		}
	}
	if len(missingPositional) > 0 {
		return nil, missingArguments(s.Name, "positional", missingPositional)
	}
	if len(missingKeyword) > 0 {
		return nil, missingArguments(s.Name, "keyword-only", missingKeyword)
	}
	return bound, nil
}

// named is the place of the parameter that a keyword argument may name, or -1.
func (s *Signature) named(name string) int {
	for i, param := range s.Params {
		if param == name && i != s.VarArgs && i != s.VarKeywords {
			return i
		}
	}
	return -1
}

func (s *Signature) tooMany(count int) *PError {
	self := 0
	if s.Self {
		self = 1
	}
	required := 0
	for i := 0; i < s.Positional; i++ {
		if s.Defaults[i] == noDefault {
			required++
		}
	}
	takes := positional(s.Positional + self)
	if required < s.Positional {
		takes = "from " + strconv.Itoa(required+self) + " to " + takes
	}
	return typeError("%s() takes %s but %s", s.Name, takes, given(count+self))
}

// Function is a function of the program whose calls the running program binds itself: its
// signature and the generated Go function, which takes one value per parameter.
type Function struct {
	sig *Signature
	fn  any
}

// NewFunction is the value of a function of the program that the running program may have to
// bind a call of.
func NewFunction(sig *Signature, fn any) *Function { return &Function{sig: sig, fn: fn} }

// plain tells whether args alone, as many as the parameters, fill them as they stand.
func (s *Signature) plain(args int) bool {
	return args == len(s.Params) && s.Positional == len(s.Params) && s.VarArgs < 0
}

func (f *Function) call(ctx *Ctx, args []any, keywords []any) (any, error) {
	if len(keywords) == 0 && f.sig.plain(len(args)) {
		return CallValue(f.fn, ctx, args...)
	}
	bound, err := f.sig.Bind(args, keywords)
	if err != nil {
		return nil, err
	}
	return CallValue(f.fn, ctx, bound...)
}

// methodSignatures holds the signatures of the program's methods by their names as written
// ("Point.move"), defined before the program starts.
var (
	methodSignatures   = map[string]*Signature{}
	methodSignaturesMu sync.Mutex
)

// DefineMethod makes a method's signature known to the calls that find the method by its name
// as written ("Point.move").
func DefineMethod(method string, sig *Signature) {
	methodSignaturesMu.Lock()
	defer methodSignaturesMu.Unlock()
	methodSignatures[method] = sig
}

func methodSignature(display string) *Signature {
	methodSignaturesMu.Lock()
	defer methodSignaturesMu.Unlock()
	return methodSignatures[display]
}

// CallKeywords calls fn, a function value, with positional arguments args and keyword arguments
// given as names and values taking turns.
func CallKeywords(fn any, ctx *Ctx, args []any, keywords []any) (any, error) {
	if len(keywords) == 0 {
		return CallValue(fn, ctx, args...)
	}
	switch f := fn.(type) {
	case *Function:
		return f.call(ctx, args, keywords)
	case *boundMethod:
		return f.method.callKeywords(f.recv, ctx, args, keywords)
	case *classMethod:
		if len(args) == 0 {
			return nil, typeError("%s() missing 1 required positional argument: 'self'", f.display)
		}
		c, ok := instanceClass(args[0])
		if !ok {
			return f.call(ctx, args)
		}
		return c.methods[f.goName].callKeywords(args[0], ctx, args[1:], keywords)
	case *builtinMethod:
		return CallMethodKeywords(f.recv, f.name, ctx, args, keywords)
	}
	if keyworded, ok := fn.(keywordFunction); ok {
		return keyworded(ctx, args, keywords)
	}
	return nil, typeError("%s() takes no keyword arguments", calledName(fn))
}

// keywordFunction is a built-in function value that takes keyword arguments.
type keywordFunction func(ctx *Ctx, args []any, keywords []any) (any, error)

// calledName is the name of a function value for a message.
func calledName(fn any) string {
	switch f := fn.(type) {
	case *Function:
		return f.sig.Name
	case *boundMethod:
		return f.method.display
	case *classMethod:
		return f.display
	}
	return typeNameOf(fn)
}

func (m *methodInfo) callKeywords(recv any, ctx *Ctx, args []any, keywords []any) (any, error) {
	if m.sig == nil {
		if len(keywords) == 0 {
			return m.call(recv, ctx, args)
		}
		return nil, typeError("%s() got an unexpected keyword argument '%s'", m.display, keywords[0])
	}
	bound, err := m.sig.Bind(args, keywords)
	if err != nil {
		return nil, err
	}
	return m.callBound(recv, ctx, bound)
}

// CallMethodKeywords is `obj.name(args..., keywords...)`: a method of a class instance, bound by
// its signature, or of a built-in value that takes keyword arguments.
func CallMethodKeywords(obj any, name string, ctx *Ctx, args []any, keywords []any) (any, error) {
	if len(keywords) == 0 {
		return CallMethod(obj, name, ctx, args...)
	}
	if c, ok := instanceClass(obj); ok {
		if m := c.methods[name]; m != nil {
			return m.callKeywords(obj, ctx, args, keywords)
		}
		if fn, ok := c.attribute(obj, sourceMethodName(name)); ok {
			return CallKeywords(fn, ctx, args, keywords)
		}
	}
	if m, ok := obj.(*Module); ok {
		member, ok := moduleMember(m, name)
		if !ok {
			return nil, noAttribute(m, sourceMethodName(name))
		}
		return CallKeywords(member, ctx, args, keywords)
	}
	if method, ok := keywordMethods[name]; ok {
		return method(obj, ctx, args, keywords)
	}
	if _, ok := builtinMethodOf(obj, sourceMethodName(name)); ok {
		return nil, typeError("%s() takes no keyword arguments", sourceMethodName(name))
	}
	return CallMethod(obj, name, ctx, args...)
}

// keywordMethods are the methods of built-in values that take keyword arguments, by their Go
// names.
var keywordMethods = map[string]func(obj any, ctx *Ctx, args []any, keywords []any) (any, error){}

// Unpacked is the elements of `*value` at a call site, for the function named called.
func Unpacked(value any, called string) []any {
	elems, err := iterate(value)
	if err != nil {
		panic(typeError("%s() argument after * must be an iterable, not %s", called, typeNameOf(value)))
	}
	return elems
}

// UnpackedKeywords is the items of `**value` at a call site, names and values taking turns, for
// the function named called.
func UnpackedKeywords(value any, called string) []any {
	d, ok := value.(*Dict)
	if !ok {
		panic(typeError("%s() argument after ** must be a mapping, not %s", called, typeNameOf(value)))
	}
	items, err := dictMethod(d, "Items", nil)
	if err != nil {
		panic(err)
	}
	var keywords []any
	for _, item := range ToIterable(items) {
		pair := ToIterable(item)
		name, ok := pair[0].(string)
		if !ok {
			panic(typeError("keywords must be strings"))
		}
		keywords = append(keywords, name, pair[1])
	}
	return keywords
}
