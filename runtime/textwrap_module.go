package runtime

import (
	"strings"
	"unicode"
)

// The textwrap module's dedent and indent, with Python's rules for what a margin is and which
// lines get a prefix.

func textwrapModule() *Module {
	return &Module{Name: "textwrap", Members: map[string]any{
		"dedent": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("dedent", args, 1, 1); err != nil {
				return nil, err
			}
			text, ok := args[0].(string)
			if !ok {
				return nil, typeError("expected string or bytes-like object, got '%s'", typeNameOf(args[0]))
			}
			return dedentText(text), nil
		}),
		"indent": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("indent", args, 2, 2); err != nil {
				return nil, err
			}
			text, ok := args[0].(string)
			if !ok {
				return nil, newError("AttributeError", "'%s' object has no attribute 'splitlines'", typeNameOf(args[0]))
			}
			prefix, ok := args[1].(string)
			if !ok {
				return nil, typeError("can only concatenate str (not \"%s\") to str", typeNameOf(args[1]))
			}
			var b strings.Builder
			for _, line := range splitLines(text, true) {
				// A line of white space only (Python's strip() gives "") keeps no prefix.
				if strings.TrimFunc(line, unicode.IsSpace) != "" {
					b.WriteString(prefix)
				}
				b.WriteString(line)
			}
			return b.String(), nil
		}),
	}}
}

// dedentText removes the longest run of blanks and tabs that starts every line that is not
// blank; lines of blanks and tabs only become empty, as Python's dedent makes them.
func dedentText(text string) string {
	lines := strings.Split(text, "\n")
	margin, found := "", false
	for i, line := range lines {
		content := strings.TrimLeft(line, " \t")
		if content == "" {
			lines[i] = ""
			continue
		}
		indent := line[:len(line)-len(content)]
		switch {
		case !found:
			margin, found = indent, true
		case strings.HasPrefix(indent, margin):
		case strings.HasPrefix(margin, indent):
			margin = indent
		default:
			common := 0
			for common < len(margin) && common < len(indent) && margin[common] == indent[common] {
				common++
			}
			margin = margin[:common]
		}
	}
	for i, line := range lines {
		lines[i] = strings.TrimPrefix(line, margin)
	}
	return strings.Join(lines, "\n")
}
