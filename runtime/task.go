package runtime

import (
	"container/heap"
	"sort"
	"sync"
	"sync/atomic"
	"time"
)

// Only one task runs program code at a time: the program's globals, instance fields and lists
// are shared between tasks without further locking. The goroutine that runs program code holds
// the program lock; it lets go of it only while it waits (await, input, file I/O, sleep), so
// other tasks run then. The lock is handed on first come, first served, and the order of turns
// is fixed wherever the program itself fixes it: a new task asks for its turn when it is
// started, a task that awaits another gets its turn back when that one ends, and file I/O and
// input keep their caller's place in the queue, and sleeping tasks come back in the order of
// the times they sleep until. Tasks therefore take their turns in the same order on every run,
// as far as the program's own timing allows (a task that sleeps until a later time comes back
// later). The lock is in force from NewCtx until Cancel.
var (
	lock          turnLock
	programLocked atomic.Bool
	mainCtx       atomic.Pointer[Ctx]
	fallbackCtx   = &Ctx{tasks: &taskGroup{}}
)

// turnLock is a lock that is handed on first come, first served. It knows whose code holds it
// (current: a task, or nil for the program's main code), so that a task awaiting a task that
// waits for it is found out.
type turnLock struct {
	mu       sync.Mutex
	held     bool
	current  *OrvTask
	waiting  turnQueue
	sleepers sleeperQueue
	// woken is signalled when the first sleeper leaves sleepers; its L is mu.
	woken sync.Cond
}

func init() { lock.woken.L = &lock.mu }

// turn is a place in the lock's queue: a goroutine waiting to go on (resume is closed when its
// turn comes; task is whose code it runs) or a task that has not started yet (start, which
// starts when its turn comes). A
// task gets its goroutine only then, and usually the goroutine of a task that has just ended:
// starting 2000 tasks before the first await costs a few goroutines, not 2000 parked ones.
type turn struct {
	resume chan struct{}
	task   *OrvTask
	start  *OrvTask
}

// turnQueue holds the turns in the order they were asked for. The turns taken leave room at
// the front, which the queue reuses before it grows: a program that queues and takes one turn
// at a time keeps using the same few slots.
type turnQueue struct {
	turns []turn
	head  int
}

func (q *turnQueue) empty() bool { return q.head == len(q.turns) }

func (q *turnQueue) push(t turn) {
	if q.head > 0 && len(q.turns) == cap(q.turns) {
		kept := copy(q.turns, q.turns[q.head:])
		clear := q.turns[kept:]
		for i := range clear {
			clear[i] = turn{}
		}
		q.turns, q.head = q.turns[:kept], 0
	}
	q.turns = append(q.turns, t)
}

func (q *turnQueue) pop() (turn, bool) {
	if q.empty() {
		return turn{}, false
	}
	t := q.turns[q.head]
	q.turns[q.head] = turn{}
	q.head++
	if q.empty() {
		q.turns, q.head = q.turns[:0], 0
	}
	return t, true
}

// reserve asks for the lock for the code of task: the channel is closed when its turn comes.
func (l *turnLock) reserve(task *OrvTask) chan struct{} {
	l.mu.Lock()
	defer l.mu.Unlock()
	return l.reserveLocked(task)
}

func (l *turnLock) reserveLocked(task *OrvTask) chan struct{} {
	resume := make(chan struct{})
	if !l.held {
		l.held, l.current = true, task
		close(resume)
	} else {
		l.waiting.push(turn{resume: resume, task: task})
	}
	return resume
}

// queueTaskLocked gives a new task its turn to start; it gives the task back when the lock was
// free, and then the task holds it, for the caller to start.
func (l *turnLock) queueTaskLocked(t *OrvTask) *OrvTask {
	if !l.held {
		l.held, l.current = true, t
		return t
	}
	l.waiting.push(turn{start: t})
	return nil
}

// handOn gives the lock to the longest waiting turn, or frees it.
func (l *turnLock) handOn() {
	l.mu.Lock()
	next := l.handOnLocked()
	l.mu.Unlock()
	next.startAlone()
}

// handOnLocked gives the lock to the longest waiting turn, or frees it. A waiting goroutine is
// woken; a task whose turn to start has come holds the lock now and is given back, for the
// caller to start.
func (l *turnLock) handOnLocked() *OrvTask {
	next, queued := l.waiting.pop()
	if !queued {
		l.held, l.current = false, nil
		return nil
	}
	if next.start != nil {
		l.current = next.start
		return next.start
	}
	l.current = next.task
	close(next.resume)
	return nil
}

// acquire takes the program lock before running the code of task.
func acquire(task *OrvTask) {
	if programLocked.Load() {
		<-lock.reserve(task)
	}
}

// release lets go of the program lock while waiting; it gives the task whose code held it.
func release() (task *OrvTask) {
	if programLocked.Load() {
		lock.mu.Lock()
		task = lock.current
		next := lock.handOnLocked()
		lock.mu.Unlock()
		next.startAlone()
	}
	return task
}

// sleeper is a task (or the main code) in time.sleep: it sleeps until wake; number orders the
// sleepers that wake at the same time by when they began.
type sleeper struct {
	wake   time.Time
	number uint64
}

// sleeperQueue holds the sleepers in the order they are to wake.
type sleeperQueue struct {
	sleepers []*sleeper
	begun    uint64
}

func (q *sleeperQueue) Len() int { return len(q.sleepers) }
func (q *sleeperQueue) Less(i, j int) bool {
	a, b := q.sleepers[i], q.sleepers[j]
	return a.wake.Before(b.wake) || (a.wake.Equal(b.wake) && a.number < b.number)
}
func (q *sleeperQueue) Swap(i, j int) { q.sleepers[i], q.sleepers[j] = q.sleepers[j], q.sleepers[i] }
func (q *sleeperQueue) Push(x any)    { q.sleepers = append(q.sleepers, x.(*sleeper)) }
func (q *sleeperQueue) Pop() any {
	last := q.sleepers[len(q.sleepers)-1]
	q.sleepers[len(q.sleepers)-1] = nil
	q.sleepers = q.sleepers[:len(q.sleepers)-1]
	return last
}

// sleepInTurn sleeps for d without holding the program lock.
func sleepInTurn(d time.Duration) {
	wake := time.Now().Add(d)
	waitInTurn(wake, func() { time.Sleep(time.Until(wake)) })
}

// waitInTurn runs wait, which lasts until wake, without holding the program lock. Waiters queue
// for their next turn in the order of their wake times, not in the order in which the system
// happens to wake them: one whose wait is over while a waiter due before it still waits lets
// that one queue first.
func waitInTurn(wake time.Time, wait func()) {
	if !programLocked.Load() {
		wait()
		return
	}
	defer keepDepth()()
	lock.mu.Lock()
	task := lock.current
	me := &sleeper{wake: wake, number: lock.sleepers.begun}
	lock.sleepers.begun++
	heap.Push(&lock.sleepers, me)
	next := lock.handOnLocked()
	lock.mu.Unlock()
	next.startAlone()

	wait()

	lock.mu.Lock()
	for lock.sleepers.sleepers[0] != me {
		lock.woken.Wait()
	}
	heap.Pop(&lock.sleepers)
	lock.woken.Broadcast()
	resume := lock.reserveLocked(task)
	lock.mu.Unlock()
	<-resume
}

// yielding runs wait (file I/O, reading input) without holding the program lock, keeping the
// caller's place: it queues for its next turn at once, and takes it once the wait is over.
func yielding(wait func()) {
	if !programLocked.Load() {
		wait()
		return
	}
	lock.mu.Lock()
	if lock.waiting.empty() {
		// Nobody waits for a turn, so the caller's next turn is the one it has: it keeps the
		// lock, as it would once it queued behind nobody.
		lock.mu.Unlock()
		wait()
		return
	}
	task := lock.current
	putBack := keepDepth()
	next := lock.handOnLocked()
	resume := lock.reserveLocked(task)
	lock.mu.Unlock()
	next.startAlone()
	defer func() {
		<-resume
		putBack()
	}()
	wait()
}

// ioLine puts the uses of one stream (standard input, an open file) in a line: each waits for
// the use before it to end, so two tasks reading one file never read it at once, and they read
// in the order in which they asked, which the program lock fixes.
type ioLine struct {
	mu     sync.Mutex
	ended  sync.Cond // signalled when a use ends; its L is mu, set at the first use
	taken  uint64    // the places given out
	served uint64    // the uses that have ended
}

// yielding is yielding for a use of the stream: its place in the line is taken at once, while
// the caller still holds the program lock, and wait runs when the uses before it are over.
func (l *ioLine) yielding(wait func()) {
	l.mu.Lock()
	place := l.taken
	l.taken++
	l.mu.Unlock()
	yielding(func() {
		l.mu.Lock()
		if l.ended.L == nil {
			l.ended.L = &l.mu
		}
		for l.served != place {
			l.ended.Wait()
		}
		l.mu.Unlock()
		defer func() {
			l.mu.Lock()
			l.served++
			l.ended.Broadcast()
			l.mu.Unlock()
		}()
		wait()
	})
}

// Ctx is the concurrency context that generated code passes to every function: it knows the
// tasks the program started.
type Ctx struct {
	tasks    *taskGroup
	ownsLock bool
	finished bool
}

// NewCtx makes the program's context; the generated main defers its Cancel.
func NewCtx() *Ctx {
	ctx := &Ctx{tasks: &taskGroup{}}
	if programLocked.CompareAndSwap(false, true) {
		<-lock.reserve(nil)
		ctx.ownsLock = true
		mainCtx.Store(ctx)
		tuneCollector()
	}
	return ctx
}

// currentCtx is the context for runtime code that calls back into the program without a ctx
// of its own (an instance's str method while printing, say).
func currentCtx() *Ctx {
	if ctx := mainCtx.Load(); ctx != nil {
		return ctx
	}
	return fallbackCtx
}

// Cancel ends the program: deferred by the generated main, it recovers an error that nobody
// caught and reports it, waits for the tasks still running, reports every failed task that
// nobody awaited, and ends the process with status 1 when anything was reported.
func (ctx *Ctx) Cancel() {
	failed := false
	if r := recover(); r != nil {
		e := asPError(r)
		if e.Kind == systemExitKind {
			e.writeFarewell()
			ctx.Exit(e.exitStatus)
			return
		}
		reportError(e)
		failed = true
	}
	if ctx.finish() {
		failed = true
	}
	if failed {
		exitProcess(1)
	}
}

// Exit ends the program with status code (a main that returns an int) after the tasks still
// running have finished; a failed task that nobody awaited is reported and makes the status 1,
// as an uncaught error does.
func (ctx *Ctx) Exit(code int) {
	if ctx.finish() {
		code = 1
	}
	exitProcess(code)
}

// finish waits for the program's tasks and reports the failed ones that nobody awaited; it
// tells whether it reported any. Only the first call does anything.
func (ctx *Ctx) finish() bool {
	if ctx.finished {
		return false
	}
	ctx.finished = true
	task := release()
	ctx.tasks.wait()
	failed := false
	for _, t := range ctx.tasks.unawaitedFailures() {
		reportError(asPError(t.err))
		failed = true
	}
	if ctx.ownsLock {
		mainCtx.CompareAndSwap(ctx, nil)
		programLocked.Store(false)
	} else {
		acquire(task)
	}
	return failed
}

// taskGroup is every task started under one context: it counts the running ones and keeps the
// failed ones, which the end of the program reports unless something awaited them. A task that
// succeeded is not kept, so a program that starts tasks without end holds only those it still
// refers to.
type taskGroup struct {
	running sync.WaitGroup
	mu      sync.Mutex
	started uint64
	failed  []*OrvTask
}

func (g *taskGroup) add(t *OrvTask) {
	g.running.Add(1)
	g.mu.Lock()
	t.number = g.started
	g.started++
	g.mu.Unlock()
}

func (g *taskGroup) wait() { g.running.Wait() }

func (g *taskGroup) keepFailed(t *OrvTask) {
	g.mu.Lock()
	g.failed = append(g.failed, t)
	g.mu.Unlock()
}

// unawaitedFailures gives the failed tasks that nobody awaited, in the order they were started.
func (g *taskGroup) unawaitedFailures() []*OrvTask {
	g.mu.Lock()
	defer g.mu.Unlock()
	var failed []*OrvTask
	for _, t := range g.failed {
		if !t.awaited.Load() {
			failed = append(failed, t)
		}
	}
	sort.Slice(failed, func(i, j int) bool { return failed[i].number < failed[j].number })
	return failed
}

// OrvTask is a task started by `orv`: fn runs once its turn to start comes (at once when no
// program lock is in force), on the goroutine of the task that ended just before, on the one
// that awaits it, or else on a goroutine of its own.
type OrvTask struct {
	fn      func() (any, error)
	group   *taskGroup
	done    chan struct{}
	result  any
	err     error
	awaited atomic.Bool
	number  uint64 // counts the tasks started before this one in its group
	// ended, awaiters (the turns of the tasks waiting for this one) and awaiting (the task this
	// one waits for) belong to the lock.
	ended    bool
	awaiters []turn
	awaiting *OrvTask
}

// NewOrvTask starts fn as a task of ctx.
func NewOrvTask(ctx *Ctx, fn func() (any, error)) *OrvTask {
	if ctx == nil {
		ctx = currentCtx()
	}
	t := &OrvTask{fn: fn, group: ctx.tasks, done: make(chan struct{})}
	ctx.tasks.add(t)
	if !programLocked.Load() {
		t.startAlone()
		return t
	}
	lock.mu.Lock()
	start := lock.queueTaskLocked(t)
	lock.mu.Unlock()
	start.startAlone()
	return t
}

// startAlone gives the task a goroutine of its own, for a caller that goes on with code of its
// own; nothing when t is nil.
func (t *OrvTask) startAlone() {
	if t != nil {
		go runTasks(t)
	}
}

// runTasks runs t, and then every task whose turn to start comes when the one before it ends:
// the goroutine of a task that has ended has nothing else to do.
func runTasks(t *OrvTask) {
	for t != nil {
		t = t.run()
	}
}

// taskRunFunction is the Go name of run, the outermost frame of a task's own code in a trace.
const taskRunFunction = "orvalite/runtime.(*OrvTask).run"

// run runs the task's code and ends the task; it gives back the task that is to start next,
// which holds the program lock.
func (t *OrvTask) run() (next *OrvTask) {
	fn := t.fn
	t.fn = nil
	// A task's code starts at the depth of a top level.
	depth = 1
	func() {
		defer func() {
			if r := recover(); r != nil {
				t.result, t.err = nil, asPError(r)
			}
		}()
		t.result, t.err = fn()
	}()
	if t.err != nil {
		e := asPError(t.err)
		if e.Kind == systemExitKind {
			// sys.exit in a task ends the whole program at once.
			e.writeFarewell()
			exitProcess(e.exitStatus)
		}
		t.err = e
		t.group.keepFailed(t)
	}
	if programLocked.Load() {
		// The tasks awaiting this one queue for their turns now, in the order they awaited.
		lock.mu.Lock()
		t.ended = true
		for _, awaiter := range t.awaiters {
			if awaiter.task != nil {
				awaiter.task.awaiting = nil
			}
			lock.waiting.push(awaiter)
		}
		t.awaiters = nil
		next = lock.handOnLocked()
		lock.mu.Unlock()
	}
	close(t.done)
	t.group.running.Done()
	return next
}

// Await waits for the task and gives its result and error; awaiting again gives the same. A
// task that awaits itself, or a task that waits (through others) for the one awaiting it,
// would never go on: that await raises RuntimeError instead.
func (t *OrvTask) Await() (any, error) {
	if !programLocked.Load() {
		t.awaited.Store(true)
		<-t.done
		return t.result, t.err
	}
	lock.mu.Lock()
	if t.ended {
		lock.mu.Unlock()
		t.awaited.Store(true)
		return t.result, t.err
	}
	me := lock.current
	for waiter := t; waiter != nil; waiter = waiter.awaiting {
		if waiter == me {
			lock.mu.Unlock()
			return nil, newError("RuntimeError", "task await cycle")
		}
	}
	t.awaited.Store(true)
	resume := make(chan struct{})
	t.awaiters = append(t.awaiters, turn{resume: resume, task: me})
	if me != nil {
		me.awaiting = t
	}
	// The depth is read while this code still holds the program lock: once the lock is handed
	// on, the next task's calls change it.
	defer keepDepth()()
	next := lock.handOnLocked()
	lock.mu.Unlock()
	if next == t {
		// The awaited task's turn to start has come: it runs on this goroutine, which has
		// nothing else to do until the task ends.
		next = t.run()
	}
	next.startAlone()
	<-resume
	return t.result, t.err
}

// Await is `await v`: a task's result and error, or v itself when it is not a task.
func Await(v any) (any, error) {
	if t, ok := v.(*OrvTask); ok {
		return t.Await()
	}
	return v, nil
}
