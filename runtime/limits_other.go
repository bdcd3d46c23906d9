//go:build !linux

package runtime

// systemMemory is 0 where the machine's memory cannot be told: no value is refused beforehand.
func systemMemory() uint64 { return 0 }

// allocationFits has no limits to look at here.
func allocationFits(bytes uint64) bool { return true }
