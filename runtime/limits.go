package runtime

import (
	"math"
	"strings"
	"sync"
)

// memoryBound is the most bytes that one new value may take: the machine's memory and swap
// together. Go cannot recover from an allocation that the system refuses, so a text or list
// longer than that raises MemoryError before it is made, as Python's failed allocation does.
var memoryBound = func() func() uint64 {
	var once sync.Once
	bound := uint64(math.MaxInt64)
	return func() uint64 {
		once.Do(func() {
			if total := systemMemory(); total > 0 {
				bound = total
			}
		})
		return bound
	}
}()

// fitsInMemory tells whether count items of size bytes each can be allocated, now.
func fitsInMemory(count, size uint64) bool {
	return size == 0 || (count <= memoryBound()/size && allocationFits(count*size))
}

// anySize is the size of one element of a list.
const anySize = 16

// checkAllocation raises MemoryError unless count items of size bytes each can be allocated.
func checkAllocation(count, size int) {
	if !fitsInMemory(uint64(count), uint64(size)) {
		panic(newError("MemoryError", ""))
	}
}

// outOfMemory ends the program as an uncaught MemoryError does, for the memory watcher, which
// runs beside the program's code and so cannot raise the error in it.
func outOfMemory() {
	reportError(newError("MemoryError", ""))
	exitProcess(1)
}

// repeatText is s written n times (none when n is zero or less), or MemoryError.
func repeatText(s string, n int) (string, error) {
	if n <= 0 {
		return "", nil
	}
	if !fitsInMemory(uint64(n), uint64(len(s))) {
		return "", newError("MemoryError", "")
	}
	return strings.Repeat(s, n), nil
}
