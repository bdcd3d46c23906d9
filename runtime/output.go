package runtime

import (
	"errors"
	"io"
	"syscall"
)

// brokenPipeStatus is how a program ends when the reader of its output has gone away
// (`prog | head -1`): the status of a process ended by SIGPIPE, as the shell reports it. Go
// itself ends the process by that signal when a write to standard output or error meets a
// closed pipe; this status covers a program started with SIGPIPE ignored, whose writes fail
// with EPIPE instead.
const brokenPipeStatus = 128 + int(syscall.SIGPIPE)

// writeOutput writes text to the program's standard output. A write that fails raises OSError
// with the system's reason, as Python's print does (`prog > /dev/full` fails with errno 28);
// a broken pipe ends the program at once and without a report, as SIGPIPE would.
func writeOutput(text []byte) {
	if _, err := stdout.Write(text); err != nil {
		outputFailed(err)
	}
}

func writeOutputString(text string) {
	if _, err := io.WriteString(stdout, text); err != nil {
		outputFailed(err)
	}
}

func outputFailed(err error) {
	if errors.Is(err, syscall.EPIPE) {
		exitProcess(brokenPipeStatus)
	}
	panic(errnoError(err))
}

// errnoError is the OSError of a failed system call, worded as Python words it:
// "[Errno 28] No space left on device".
func errnoError(err error) *PError {
	var errno syscall.Errno
	if !errors.As(err, &errno) {
		return newError("OSError", "%s", err.Error())
	}
	text := errno.Error()
	if text != "" && text[0] >= 'a' && text[0] <= 'z' {
		text = string(text[0]-'a'+'A') + text[1:]
	}
	return newError("OSError", "[Errno %d] %s", int(errno), text)
}
