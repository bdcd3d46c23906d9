package runtime

import "syscall"

// systemMemory is the machine's memory and swap in bytes, or 0 when it cannot be told.
func systemMemory() uint64 {
	var info syscall.Sysinfo_t
	if syscall.Sysinfo(&info) != nil {
		return 0
	}
	return (uint64(info.Totalram) + uint64(info.Totalswap)) * uint64(info.Unit)
}
