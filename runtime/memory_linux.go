package runtime

import (
	"os"
	"runtime/debug"
	"strconv"
	"strings"
	"syscall"
	"time"
)

// Go ends a program whose request for memory the system refuses with a fatal error and a trace
// of every goroutine, which no program can catch. The runtime therefore watches the limits it
// can see, the address space (ulimit -v), the memory of its control group and of the machine,
// and raises MemoryError before a large allocation that would pass one; a watcher ends a
// program that comes close to one by many small allocations with the same one-line report.
//
// Go maps its heap in pieces of 64 MB, and a large allocation maps somewhat more than it
// asks for. The watcher ends the program when less than watchedHeadroom is left below the
// address-space limit, before Go's next piece can fail; a large allocation must leave
// allocationHeadroom, more than that, so that the watcher does not end a program whose next
// allocation would fail as a MemoryError that it can catch.
const (
	watchedHeadroom    = 96 << 20
	allocationHeadroom = 256 << 20
)

// memoryWatchInterval is how often the watcher looks.
const memoryWatchInterval = 10 * time.Millisecond

// largeAllocation is the size from which an allocation is checked against the limits.
const largeAllocation = 1 << 20

var (
	addressSpaceLimit uint64 // 0: none
	physicalLimit     uint64 // 0: none
	pageSize          = uint64(os.Getpagesize())
)

func init() {
	var limit syscall.Rlimit
	if syscall.Getrlimit(syscall.RLIMIT_AS, &limit) == nil && limit.Cur != ^uint64(0) {
		addressSpaceLimit = limit.Cur
	}
	physicalLimit = systemMemory()
	group := controlGroupMemory()
	if group > 0 && (physicalLimit == 0 || group < physicalLimit) {
		physicalLimit = group
	}
	if _, set := os.LookupEnv("GOMEMLIMIT"); !set && physicalLimit > 0 {
		// The collector works harder as the heap nears the limit, before anything is refused.
		debug.SetMemoryLimit(int64(physicalLimit / 10 * 9))
	}
	// Past the machine's own memory the system ends the program with SIGKILL, which prints
	// no trace: the watcher is needed only under a limit of the process or of its group.
	if addressSpaceLimit > 0 || group > 0 {
		go watchMemory()
	}
}

// controlGroupMemory is the memory limit of the process's control group, 0 when there is none.
func controlGroupMemory() uint64 {
	text, err := os.ReadFile("/sys/fs/cgroup/memory.max")
	if err != nil {
		return 0
	}
	n, err := strconv.ParseUint(strings.TrimSpace(string(text)), 10, 64)
	if err != nil {
		return 0
	}
	return n
}

// memoryInUse is the process's address space and resident memory, in bytes.
func memoryInUse() (mapped, resident uint64, ok bool) {
	text, err := os.ReadFile("/proc/self/statm")
	if err != nil {
		return 0, 0, false
	}
	fields := strings.Fields(string(text))
	if len(fields) < 2 {
		return 0, 0, false
	}
	size, err1 := strconv.ParseUint(fields[0], 10, 64)
	rss, err2 := strconv.ParseUint(fields[1], 10, 64)
	return size * pageSize, rss * pageSize, err1 == nil && err2 == nil
}

// allocationFits tells whether bytes more can be allocated without passing a limit.
func allocationFits(bytes uint64) bool {
	if bytes < largeAllocation || (addressSpaceLimit == 0 && physicalLimit == 0) {
		return true
	}
	mapped, resident, ok := memoryInUse()
	if !ok {
		return true
	}
	if addressSpaceLimit > 0 && mapped+bytes+allocationHeadroom > addressSpaceLimit {
		return false
	}
	return physicalLimit == 0 || resident+bytes <= physicalLimit
}

// watchMemory ends the program with MemoryError when it comes within watchedHeadroom of the
// address-space limit, or past nineteen twentieths of the memory it may use.
func watchMemory() {
	for range time.Tick(memoryWatchInterval) {
		mapped, resident, ok := memoryInUse()
		if !ok {
			return
		}
		if (addressSpaceLimit > 0 && mapped+watchedHeadroom > addressSpaceLimit) ||
			(physicalLimit > 0 && resident > physicalLimit/20*19) {
			outOfMemory()
		}
	}
}
