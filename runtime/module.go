package runtime

// Module is the value an import binds: members are plain values (math.pi) or functions called
// with the call's arguments (math.sqrt(2)).
type Module struct {
	Name    string
	Members map[string]any
}

// ModuleFunc is the shape of a module's callable member.
type ModuleFunc func(args ...any) (any, error)
