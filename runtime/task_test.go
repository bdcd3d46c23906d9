package runtime

import (
	"bufio"
	"bytes"
	goruntime "runtime"
	"strings"
	"testing"
	"time"
)

// runProgram runs body the way the generated main runs the program, with Cancel deferred, and
// gives what Cancel reported and the exit status it asked for (-1: none).
func runProgram(body func(ctx *Ctx)) (report string, status int) {
	var errOut bytes.Buffer
	savedErr, savedExit := stderr, exitProcess
	defer func() { stderr, exitProcess = savedErr, savedExit }()
	stderr = &errOut
	status = -1
	exitProcess = func(code int) { status = code }
	func() {
		ctx := NewCtx()
		defer ctx.Cancel()
		body(ctx)
	}()
	return errOut.String(), status
}

func TestTaskResultsAndErrors(t *testing.T) {
	report, status := runProgram(func(ctx *Ctx) {
		square := func(n int64) *OrvTask {
			return NewOrvTask(ctx, func() (any, error) { return Mul(n, n) })
		}
		tasks := []*OrvTask{square(3), square(4), square(5)}
		total := any(int64(0))
		for _, task := range tasks {
			v, err := Await(task)
			if err != nil {
				t.Fatal(err)
			}
			total, _ = Add(total, v)
		}
		if total != int64(50) {
			t.Errorf("sum of squares %v", total)
		}
		failing := NewOrvTask(ctx, func() (any, error) {
			panic(NewError("ValueError", "negative input -4"))
		})
		for i := 0; i < 2; i++ {
			_, err := failing.Await()
			if e, ok := ExceptionMatches(err, "ValueError"); !ok || e.Message != "negative input -4" {
				t.Errorf("await of a failed task: %v", err)
			}
		}
		erring := NewOrvTask(ctx, func() (any, error) { return IndexList(NewList(), int64(0)) })
		if _, err := erring.Await(); err == nil || err.Error() != "IndexError: list index out of range" {
			t.Errorf("task error: %v", err)
		}
		if v, err := Await("plain"); v != "plain" || err != nil {
			t.Errorf("await of a plain value: %v %v", v, err)
		}
	})
	if report != "" || status != -1 {
		t.Errorf("awaited failures were reported: %q %d", report, status)
	}
}

func TestTasksShareStateUnderTheLock(t *testing.T) {
	globals := map[string]any{"n": int64(0), "log": NewList()}
	runProgram(func(ctx *Ctx) {
		var tasks []*OrvTask
		for i := 0; i < 50; i++ {
			tasks = append(tasks, NewOrvTask(ctx, func() (any, error) {
				for j := 0; j < 200; j++ {
					n, err := Add(globals["n"], int64(1))
					if err != nil {
						return nil, err
					}
					globals["n"] = n
					if j%50 == 0 {
						// Waiting lets the other tasks run.
						sleepInTurn(time.Microsecond)
						CallMethod(globals["log"], "Append", ctx, n)
					}
				}
				return nil, nil
			}))
		}
		for _, task := range tasks {
			task.Await()
		}
	})
	if globals["n"] != int64(10000) || len(*globals["log"].(*[]any)) != 200 {
		t.Errorf("shared counter %v, log %d", globals["n"], len(*globals["log"].(*[]any)))
	}
}

func TestTasksTakingTurnsKeepTheirNumbers(t *testing.T) {
	// Every task boxes numbers past the small-int table while the others wait for their turn;
	// each number boxed must keep its value however the turns interleave.
	sums := make([][]any, 20)
	runProgram(func(ctx *Ctx) {
		var tasks []*OrvTask
		for i := range sums {
			i := i
			tasks = append(tasks, NewOrvTask(ctx, func() (any, error) {
				var v any = int64(1_000_000 * (i + 1))
				for j := 0; j < 100; j++ {
					v = Must(Add(v, int64(2000+i)))
					sums[i] = append(sums[i], v)
					if j%7 == i%7 {
						sleepInTurn(time.Microsecond)
					}
				}
				return nil, nil
			}))
		}
		for _, task := range tasks {
			task.Await()
		}
	})
	for i, got := range sums {
		for j, v := range got {
			if want := int64(1_000_000*(i+1) + (j+1)*(2000+i)); v != want {
				t.Fatalf("task %d, number %d: %v, want %d", i, j, v, want)
			}
		}
	}
}

func TestCancelReports(t *testing.T) {
	cases := []struct {
		name   string
		body   func(ctx *Ctx)
		report string
		status int
	}{
		{"clean end waits for tasks", func(ctx *Ctx) {
			NewOrvTask(ctx, func() (any, error) {
				sleepInTurn(10 * time.Millisecond)
				return nil, nil
			})
		}, "", -1},
		{"sys.exit with a status", func(ctx *Ctx) {
			panic(newSystemExit(int64(3)))
		}, "", 3},
		{"sys.exit with a message", func(ctx *Ctx) {
			panic(newSystemExit("bye"))
		}, "bye\n", 1},
		{"sys.exit through an error context", func(ctx *Ctx) {
			wrapped := NewPError("SettingError", "reading", "p.orv:1", newSystemExit(nil))
			LogError(wrapped, "p.orv:1")
			panic(wrapped)
		}, "", 0},
		{"uncaught error", func(ctx *Ctx) {
			_, err := Mul(int64(9223372036854), int64(10000000))
			panic(err)
		}, "Runtime error: OverflowError: integer overflow\n", 1},
		{"raised user instance", func(ctx *Ctx) {
			panic(newTestBankError(ctx, "cannot withdraw", int64(402)))
		}, "Runtime error: testBankError: cannot withdraw\n", 1},
		{"a context with a kind is the error reported", func(ctx *Ctx) {
			defer func() {
				if r := recover(); r != nil {
					wrapped := NewPError("Error", "loading settings", "prog.orv:9", r)
					LogError(wrapped, "prog.orv:9")
					panic(wrapped)
				}
			}()
			func() {
				defer func() {
					if r := recover(); r != nil {
						wrapped := NewPError(any("SettingError").(string), any("reading port").(string), "prog.orv:3", r)
						LogError(wrapped, "prog.orv:3")
						panic(wrapped)
					}
				}()
				_, err := GetDict(DictOf(), "port")
				panic(err)
			}()
		}, "Runtime error: SettingError: reading port\n  caused by KeyError: 'port'\n  while loading settings (prog.orv:9)\n", 1},
		{"failed task nobody awaited", func(ctx *Ctx) {
			NewOrvTask(ctx, func() (any, error) { return nil, NewError("RuntimeError", "lost") })
		}, "Runtime error: RuntimeError: lost\n", 1},
		{"unawaited failures in the order the tasks started", func(ctx *Ctx) {
			NewOrvTask(ctx, func() (any, error) {
				sleepInTurn(10 * time.Millisecond)
				return nil, NewError("RuntimeError", "first started, failed last")
			})
			NewOrvTask(ctx, func() (any, error) { return nil, NewError("RuntimeError", "failed first") })
			awaited := NewOrvTask(ctx, func() (any, error) { return nil, NewError("RuntimeError", "awaited") })
			Await(awaited)
		}, "Runtime error: RuntimeError: first started, failed last\nRuntime error: RuntimeError: failed first\n", 1},
		{"user error whose str fails", func(ctx *Ctx) {
			panic(&testBroken{attrs: map[string]any{}})
		}, "Runtime error: testBroken: <testBroken object>\n", 1},
		{"Go fault", func(ctx *Ctx) {
			var v any = int64(1)
			_ = v.(string)
		}, "Runtime error: TypeError: expected str, not int\n", 1},
		{"Go fault on None", func(ctx *Ctx) {
			var v any
			_ = v.(string)
		}, "Runtime error: TypeError: expected str, not NoneType\n", 1},
	}
	for _, c := range cases {
		report, status := runProgram(c.body)
		if report != c.report || status != c.status {
			t.Errorf("%s: report %q status %d, want %q %d", c.name, report, status, c.report, c.status)
		}
	}
}

func TestExitWaitsForTasks(t *testing.T) {
	finished := false
	cases := []struct {
		fail   bool
		code   int
		status int
	}{{false, 3, 3}, {true, 0, 1}, {true, 4, 1}}
	for _, c := range cases {
		finished = false
		report, status := runProgram(func(ctx *Ctx) {
			NewOrvTask(ctx, func() (any, error) {
				sleepInTurn(5 * time.Millisecond)
				finished = true
				if c.fail {
					return nil, NewError("ValueError", "late")
				}
				return nil, nil
			})
			ctx.Exit(c.code)
		})
		wantReport := ""
		if c.fail {
			wantReport = "Runtime error: ValueError: late\n"
		}
		if !finished || status != c.status || report != wantReport {
			t.Errorf("exit %d: task finished %v, status %d, report %q", c.code, finished, status, report)
		}
	}
}

func TestExceptionMatches(t *testing.T) {
	user := newTestBankError(nil, "no funds", int64(402))
	cases := []struct {
		r     any
		name  string
		match bool
	}{
		{NewError("ValueError", "x"), "ValueError", true},
		{NewError("ValueError", "x"), "TypeError", false},
		{NewError("ValueError", "x"), "Exception", true},
		{NewError("ZeroDivisionError"), "ArithmeticError", true},
		{NewError("KeyError"), "LookupError", true},
		{user, "testBankError", true},
		{user, "ValueError", false},
		{user, "Exception", true},
		{NewPError("SettingError", "reading", "p.orv:1", NewError("KeyError")), "SettingError", true},
		{"re-raised exception", "RuntimeError", true},
		{nil, "Exception", false},
		{newSystemExit(int64(2)), "Exception", false},
		{newSystemExit(int64(2)), "BaseException", true},
		{newSystemExit(int64(2)), "SystemExit", true},
	}
	for _, c := range cases {
		if _, ok := ExceptionMatches(c.r, c.name); ok != c.match {
			t.Errorf("except %s for %v: %v", c.name, c.r, ok)
		}
	}
	plain := NewPError("Error", "loading", "p.orv:2", NewError("ValueError", "bad"))
	LogError(plain, "p.orv:2")
	if e, ok := ExceptionMatches(plain, "ValueError"); !ok || e.Message != "bad" {
		t.Errorf("a plain error context hides the error it wraps: %v", e)
	}
	if e, ok := ExceptionMatches(plain, "Exception"); !ok || e.Message != "bad" {
		t.Errorf("except Exception over a plain error context: %v", e)
	}
	e, _ := ExceptionMatches(user, "testBankError")
	if e.Message != "no funds" || GetField(e, "code") != int64(402) || e.Value != user {
		t.Errorf("caught user error: %+v", e)
	}
	if textOf(NewError("ValueError")) != "" || NewError("ValueError", int64(3)).Message != "3" {
		t.Error("NewError message")
	}
}

type testBroken struct {
	attrs map[string]any
}

func (self *testBroken) Str(ctx *Ctx) (any, error) { return nil, valueError("no text") }

func TestTasksTakeTurnsInOrder(t *testing.T) {
	for run := 0; run < 30; run++ {
		log := NewList()
		runProgram(func(ctx *Ctx) {
			var tasks []*OrvTask
			for _, name := range []string{"a", "b", "c"} {
				name := name
				tasks = append(tasks, NewOrvTask(ctx, func() (any, error) {
					CallMethod(log, "Append", ctx, name+" start")
					yielding(func() {})
					CallMethod(log, "Append", ctx, name+" end")
					return nil, nil
				}))
			}
			CallMethod(log, "Append", ctx, "main")
			tasks[0].Await()
			CallMethod(log, "Append", ctx, "main after a")
			late := NewOrvTask(ctx, func() (any, error) {
				CallMethod(log, "Append", ctx, "d")
				return nil, nil
			})
			tasks[2].Await()
			late.Await()
			CallMethod(log, "Append", ctx, "main after d")
		})
		want := "['main', 'a start', 'b start', 'c start', 'a end', 'b end', 'c end', 'main after a', 'd', 'main after d']"
		if got := textOf(log); got != want {
			t.Fatalf("run %d: %s", run, got)
		}
	}
}

func TestTasksStartedByTasksKeepTheirTurns(t *testing.T) {
	// A task that awaits a task queued behind it, a task started and then yielded to from
	// inside a task: the turns go to tasks not yet started, and back, in queue order.
	for run := 0; run < 30; run++ {
		log := NewList()
		note := func(ctx *Ctx, text string) { CallMethod(log, "Append", ctx, text) }
		runProgram(func(ctx *Ctx) {
			var c *OrvTask
			a := NewOrvTask(ctx, func() (any, error) {
				note(ctx, "a start")
				c.Await()
				note(ctx, "a after c")
				return nil, nil
			})
			NewOrvTask(ctx, func() (any, error) {
				note(ctx, "b")
				return nil, nil
			})
			c = NewOrvTask(ctx, func() (any, error) {
				note(ctx, "c start")
				d := NewOrvTask(ctx, func() (any, error) {
					note(ctx, "d")
					return int64(4), nil
				})
				yielding(func() {})
				note(ctx, "c end")
				return d, nil
			})
			note(ctx, "main")
			a.Await()
			note(ctx, "main after a")
			d, _ := c.Await()
			if v, err := Await(d); v != int64(4) || err != nil {
				t.Errorf("task started by a task: %v %v", v, err)
			}
		})
		want := "['main', 'a start', 'b', 'c start', 'd', 'c end', 'a after c', 'main after a']"
		if got := textOf(log); got != want {
			t.Fatalf("run %d: %s", run, got)
		}
	}
}

func TestWaitingForInputKeepsTheTurn(t *testing.T) {
	// A task that wakes while the lock holder waits for input queues behind it, whether or not
	// anybody else was waiting when the wait began.
	log := NewList()
	runProgram(func(ctx *Ctx) {
		note := func(text string) { CallMethod(log, "Append", ctx, text) }
		woken := make(chan struct{})
		sleeper := NewOrvTask(ctx, func() (any, error) {
			waitInTurn(time.Now(), func() { <-woken })
			note("sleeper")
			return nil, nil
		})
		yielding(func() {})
		note("main before")
		yielding(func() {
			close(woken)
			for deadline := time.Now().Add(2 * time.Second); time.Now().Before(deadline); {
				lock.mu.Lock()
				queued := !lock.waiting.empty()
				lock.mu.Unlock()
				if queued {
					break
				}
				time.Sleep(time.Millisecond)
			}
		})
		note("main after")
		sleeper.Await()
	})
	if got, want := textOf(log), "['main before', 'main after', 'sleeper']"; got != want {
		t.Errorf("turns around a wait: %s", got)
	}
}

func TestTurnQueueKeepsOrder(t *testing.T) {
	// Pushes and pops interleaved so that the queue both reuses the room at its front and grows.
	tasks := make([]*OrvTask, 200)
	for i := range tasks {
		tasks[i] = &OrvTask{}
	}
	var q turnQueue
	pushed, popped := 0, 0
	steps := []struct{ push, pop int }{
		{3, 2}, {1, 1}, {10, 5}, {40, 30}, {6, 22}, {100, 70}, {40, 30}, {0, 40},
	}
	for _, step := range steps {
		for i := 0; i < step.push; i++ {
			q.push(turn{start: tasks[pushed]})
			pushed++
		}
		for i := 0; i < step.pop; i++ {
			next, ok := q.pop()
			if !ok || next.start != tasks[popped] {
				t.Fatalf("turn %d: got %v %v", popped, next.start, ok)
			}
			popped++
		}
	}
	if _, ok := q.pop(); ok || !q.empty() || popped != len(tasks) {
		t.Errorf("queue not empty after %d of %d turns", popped, len(tasks))
	}
}

// A task that succeeded is not kept by its group: once the program no longer refers to it, its
// result can be collected, so a program that starts tasks without end does not grow.
func TestFinishedTasksAreNotKept(t *testing.T) {
	collected := make(chan struct{}, 1)
	runProgram(func(ctx *Ctx) {
		func() {
			task := NewOrvTask(ctx, func() (any, error) {
				result := NewList(int64(1))
				goruntime.SetFinalizer(result, func(*[]any) { collected <- struct{}{} })
				return result, nil
			})
			Await(task)
		}()
		for i := 0; i < 20; i++ {
			goruntime.GC()
			select {
			case <-collected:
				return
			case <-time.After(10 * time.Millisecond):
			}
		}
		t.Error("the result of a finished task that nothing refers to was never collected")
	})
}

func TestSleepersComeBackInTheOrderOfTheirWakeTimes(t *testing.T) {
	// The system wakes the later sleeper first; it still queues behind the one due before it.
	log := NewList()
	runProgram(func(ctx *Ctx) {
		note := func(text string) { CallMethod(log, "Append", ctx, text) }
		laterWoken := make(chan struct{})
		now := time.Now()
		early := NewOrvTask(ctx, func() (any, error) {
			waitInTurn(now.Add(time.Millisecond), func() { <-laterWoken })
			note("due first")
			return nil, nil
		})
		late := NewOrvTask(ctx, func() (any, error) {
			waitInTurn(now.Add(2*time.Millisecond), func() { close(laterWoken) })
			note("due second")
			return nil, nil
		})
		early.Await()
		late.Await()
	})
	if got, want := textOf(log), "['due first', 'due second']"; got != want {
		t.Errorf("sleepers: %s", got)
	}
}

func TestTasksReadingOneStreamTakeTurns(t *testing.T) {
	saved := stdin
	defer func() { stdin = saved }()
	stdin = bufio.NewReader(strings.NewReader("1\n2\n3\n4\n5\n6\n"))
	var got [2]string
	runProgram(func(ctx *Ctx) {
		var readers []*OrvTask
		for i := range got {
			i := i
			readers = append(readers, NewOrvTask(ctx, func() (any, error) {
				for j := 0; j < 3; j++ {
					got[i] += Input().(string)
				}
				return nil, nil
			}))
		}
		for _, r := range readers {
			r.Await()
		}
	})
	if got != [2]string{"135", "246"} {
		t.Errorf("lines read by two tasks: %q", got)
	}
}

func TestAwaitCycles(t *testing.T) {
	report, _ := runProgram(func(ctx *Ctx) {
		var tasks [3]*OrvTask
		tasks[0] = NewOrvTask(ctx, func() (any, error) { return tasks[1].Await() })
		tasks[1] = NewOrvTask(ctx, func() (any, error) { return tasks[0].Await() })
		tasks[2] = NewOrvTask(ctx, func() (any, error) { return tasks[2].Await() })
		for i, task := range tasks {
			if _, err := task.Await(); err == nil || err.Error() != "RuntimeError: task await cycle" {
				t.Errorf("task %d: %v", i, err)
			}
		}
	})
	if report != "" {
		t.Errorf("awaited failures were reported: %q", report)
	}
}
