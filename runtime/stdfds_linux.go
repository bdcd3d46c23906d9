package runtime

import "syscall"

// The standard descriptors 0, 1 and 2 are open from the start: a program started with one
// of them closed would otherwise get it back from its first open(), and every later print (or
// error report) would land in that file. A closed one is opened on /dev/null.
func init() {
	for fd := 0; fd <= 2; fd++ {
		if _, err := fcntl(fd, syscall.F_GETFD); err != syscall.EBADF {
			continue
		}
		null, err := syscall.Open("/dev/null", syscall.O_RDWR, 0)
		if err != nil {
			continue
		}
		if null != fd {
			syscall.Dup3(null, fd, 0)
			syscall.Close(null)
		}
	}
}

func fcntl(fd, cmd int) (int, error) {
	r, _, errno := syscall.Syscall(syscall.SYS_FCNTL, uintptr(fd), uintptr(cmd), 0)
	if errno != 0 {
		return int(r), errno
	}
	return int(r), nil
}
