//go:build cgo

package runtime

import (
	"bufio"
	"math"
	"os"
	"strconv"
	"strings"
	"testing"
)

// floatCall computes one line of the table through the program's own paths: the ** operator,
// the math module's members, and math.log with a base.
func floatCall(t *testing.T, name string, args []float64) float64 {
	var result any
	var err error
	switch name {
	case "pow":
		result, err = Pow(args[0], args[1])
	case "logbase":
		result, err = mathModule().Members["log"].(ModuleFunc)(args[0], args[1])
	default:
		values := make([]any, len(args))
		for i, a := range args {
			values[i] = a
		}
		result, err = mathModule().Members[name].(ModuleFunc)(values...)
	}
	if err != nil {
		t.Fatalf("%s%v: %v", name, args, err)
	}
	return result.(float64)
}

// Every result is bit for bit the one Python gives (testdata/float_functions.py wrote the table).
func TestFloatFunctionsMatchPython(t *testing.T) {
	table, err := os.Open("testdata/float_functions.txt")
	if err != nil {
		t.Fatal(err)
	}
	defer table.Close()
	lines, differing := 0, 0
	scanner := bufio.NewScanner(table)
	for scanner.Scan() {
		fields := strings.Fields(scanner.Text())
		var numbers []float64
		for _, field := range fields[1:] {
			n, err := strconv.ParseUint(field, 16, 64)
			if err != nil {
				t.Fatal(err)
			}
			numbers = append(numbers, math.Float64frombits(n))
		}
		args, want := numbers[:len(numbers)-1], numbers[len(numbers)-1]
		lines++
		if got := floatCall(t, fields[0], args); math.Float64bits(got) != math.Float64bits(want) {
			differing++
			if differing <= 10 {
				t.Errorf("%s%v = %v, Python gives %v", fields[0], args, got, want)
			}
		}
	}
	if differing > 0 || lines < 3000 {
		t.Errorf("%d of %d results differ from Python's", differing, lines)
	}
}
