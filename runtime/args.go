package runtime

import "strings"

// CheckArgs raises Python's TypeError when a call gives a function other than exactly its
// parameters; the generated constructors call it, since they take their arguments as a list.
func CheckArgs(function string, params []string, given int) {
	if given == len(params) {
		return
	}
	if given > len(params) {
		were := "were"
		if given == 1 {
			were = "was"
		}
		panic(typeError("%s() takes %s but %d %s given", function, positional(len(params)), given, were))
	}
	panic(missingArguments(function, "positional", params[given:]))
}

// missingArguments is Python's TypeError for required parameters that a call left without a
// value: "f() missing 2 required positional arguments: 'a' and 'b'".
func missingArguments(function, kind string, missing []string) *PError {
	quoted := make([]string, len(missing))
	for i, name := range missing {
		quoted[i] = "'" + name + "'"
	}
	names := quoted[0]
	switch {
	case len(quoted) == 2:
		names = quoted[0] + " and " + quoted[1]
	case len(quoted) > 2:
		names = strings.Join(quoted[:len(quoted)-1], ", ") + ", and " + quoted[len(quoted)-1]
	}
	noun := "argument"
	if len(missing) > 1 {
		noun = "arguments"
	}
	return typeError("%s() missing %d required %s %s: %s", function, len(missing), kind, noun, names)
}
