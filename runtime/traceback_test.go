package runtime

// withoutTrace is an error without the stack it was raised at, to compare with an expected one.
func withoutTrace(v any) any {
	if e, ok := v.(*PError); ok && e != nil {
		plain := *e
		plain.trace = nil
		return &plain
	}
	return v
}
