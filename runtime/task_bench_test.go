package runtime

import "testing"

// benchmarkTasks starts tasks of a little work each under the program lock and awaits them in
// the order given by await: the cost measured is the task start, the turns and the awaits, for 2000
// tasks per op.
func benchmarkTasks(b *testing.B, tasks int, startAll bool) {
	b.ReportAllocs()
	for i := 0; i < b.N; i++ {
		runProgram(func(ctx *Ctx) {
			work := func() (any, error) {
				var total any = int64(0)
				for j := int64(0); j < 20; j++ {
					total = Must(Add(total, j))
				}
				return total, nil
			}
			if !startAll {
				for j := 0; j < tasks; j++ {
					Must(NewOrvTask(ctx, work).Await())
				}
				return
			}
			started := make([]*OrvTask, tasks)
			for j := range started {
				started[j] = NewOrvTask(ctx, work)
			}
			for _, task := range started {
				Must(task.Await())
			}
		})
	}
}

// Every task started before the first await, as a program that fans work out does.
func BenchmarkTasksStartedThenAwaited(b *testing.B) { benchmarkTasks(b, 2000, true) }

// Each task awaited as soon as it is started.
func BenchmarkTaskAwaitedAtOnce(b *testing.B) { benchmarkTasks(b, 2000, false) }

// Two tasks that hand the lock to each other at every step, as tasks reading files in turn do:
// the cost of a hand-over to a goroutine that waits for its turn, two per op.
func BenchmarkTurnHandOver(b *testing.B) {
	runProgram(func(ctx *Ctx) {
		other := NewOrvTask(ctx, func() (any, error) {
			for i := 0; i < b.N; i++ {
				yielding(func() {})
			}
			return nil, nil
		})
		for i := 0; i < b.N; i++ {
			yielding(func() {})
		}
		other.Await()
	})
}
