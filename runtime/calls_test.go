package runtime

import (
	"fmt"
	"testing"
	"time"
)

// recursionErrorOf runs f and gives the message of the RecursionError it raises, if any.
func recursionErrorOf(f func()) (message string) {
	defer func() {
		if r := recover(); r != nil {
			e := asPError(r)
			if e.Kind != "RecursionError" {
				panic(r)
			}
			message = e.Message
		}
	}()
	f()
	return ""
}

func TestRecursionLimit(t *testing.T) {
	defer RestoreDepth(Depth())
	calls := 0
	var down func()
	down = func() {
		Enter()
		calls++
		down()
	}
	if got := recursionErrorOf(down); got != "maximum recursion depth exceeded" || calls != 999 {
		t.Errorf("got %q after %d calls, want the RecursionError after 999", got, calls)
	}
	// The failed call gave its depth back; the 999 calls that did not return are the caller's
	// to put back, as a try statement does.
	if Depth() != 1000 {
		t.Errorf("depth %d after the failed call, want 1000", Depth())
	}
}

func TestSetRecursionLimit(t *testing.T) {
	defer func(limit int) { recursionLimit = limit }(recursionLimit)
	cases := []struct {
		args    []any
		kind    string
		message string
	}{
		{[]any{int64(50)}, "", ""},
		{[]any{int64(0)}, "ValueError", "recursion limit must be greater or equal than 1"},
		{[]any{"5"}, "TypeError", "'str' object cannot be interpreted as an integer"},
		{[]any{int64(1)}, "RecursionError",
			"cannot set the recursion limit to 1 at the recursion depth 2: the limit is too low"},
		{[]any{int64(maxRecursionLimit + 1)}, "ValueError", "recursion limit must be at most 250000"},
		{nil, "TypeError", "setrecursionlimit() takes exactly one argument (0 given)"},
	}
	for _, c := range cases {
		_, err := setRecursionLimit(c.args...)
		switch {
		case c.kind == "" && err != nil:
			t.Errorf("%v: %v", c.args, err)
		case c.kind != "" && (err == nil || err.(*PError).Kind != c.kind || err.(*PError).Message != c.message):
			t.Errorf("%v: got %v, want %s: %s", c.args, err, c.kind, c.message)
		}
	}
	if limit, _ := getRecursionLimit(); limit != int64(50) {
		t.Errorf("getrecursionlimit() = %v after setting 50", limit)
	}
}

// A task counts its calls from the top level's depth, and a task that waits finds its own depth
// again when its turn comes back, whatever the others did meanwhile.
func TestTasksKeepTheirDepths(t *testing.T) {
	defer RestoreDepth(Depth())
	var inTask, inMain []int
	runProgram(func(ctx *Ctx) {
		RestoreDepth(5)
		task := NewOrvTask(ctx, func() (any, error) {
			inTask = append(inTask, Depth())
			Enter()
			Enter()
			sleepInTurn(time.Millisecond)
			inTask = append(inTask, Depth())
			return nil, nil
		})
		Enter()
		sleepInTurn(time.Millisecond)
		inMain = append(inMain, Depth())
		Await(task)
		inMain = append(inMain, Depth())
	})
	if fmt.Sprint(inTask, inMain) != "[1 3] [6 6]" {
		t.Errorf("depths in the task %v and in the main code %v, want [1 3] and [6 6]", inTask, inMain)
	}
}
