package runtime

import (
	"os"
	goruntime "runtime"
	"runtime/debug"
	"runtime/metrics"
)

// Programs of the language allocate a box for most values they make. The collector is tuned
// for that at the start, unless GOGC sets it:
//
//   - The heap grows by four times the live data between collections (collectorPercent),
//     instead of Go's usual once, which spends far less time in the collector for a modest
//     amount of memory.
//   - It grows by at least collectorHeadroom, however little is live. At 400% Go would
//     collect every 16 MB allocated, and a program that makes short lists or boxes by the
//     million, each dead by the next statement, then ran with the collector at work a third of
//     its time: its write barriers on, its mark workers competing for the processors. After
//     each collection the percent is set so that the next one comes after collectorHeadroom,
//     never below collectorPercent: a program that keeps more than a fifth of that live is
//     collected at 400% as before.
//
// A block kept alive to make the heap look larger would do the same with less code, but
// allocating it at start costs every program, hello world included, about 5 ms.
const (
	collectorPercent  = 400
	collectorHeadroom = 32 << 20
	// Go's heap goal is at least 4 MB times the percent over 100; this percent makes that
	// floor collectorHeadroom.
	headroomPercent = collectorHeadroom / (4 << 20) * 100
)

func tuneCollector() {
	if _, set := os.LookupEnv("GOGC"); set {
		return
	}
	debug.SetGCPercent(headroomPercent)
	goruntime.SetFinalizer(&collectionMark{}, retuneCollector)
}

// collectionMark is garbage as soon as it is made: the collection that finds it runs its
// finalizer, which makes it the mark of the next collection.
type collectionMark struct{ _ [16]byte }

var (
	collectorPercentNow = headroomPercent
	heapGoal            = []metrics.Sample{{Name: "/gc/heap/goal:bytes"}}
)

func retuneCollector(mark *collectionMark) {
	metrics.Read(heapGoal)
	if heapGoal[0].Value.Kind() == metrics.KindUint64 {
		// The goal is the live heap grown by the percent (or Go's floor, which gives a live
		// heap at least as large: the percent then stays).
		live := heapGoal[0].Value.Uint64() * 100 / uint64(100+collectorPercentNow)
		percent := headroomPercent
		if live > 0 {
			percent = int(collectorHeadroom*100/live) - 100
		}
		if percent < collectorPercent {
			percent = collectorPercent
		} else if percent > headroomPercent {
			percent = headroomPercent
		}
		if percent != collectorPercentNow {
			collectorPercentNow = percent
			debug.SetGCPercent(percent)
		}
	}
	goruntime.SetFinalizer(mark, retuneCollector)
}
