package runtime

import (
	"bufio"
	"errors"
	"io"
	"os"
	"strings"
	"syscall"
	"unicode/utf8"
)

// File is an open file of the program (open()). Text is UTF-8; reading turns "\r\n" line ends
// into "\n". Writes go straight to the operating system: nothing written waits in a buffer, so
// nothing is lost when the program ends with os.Exit.
type File struct {
	name, mode string
	file       *os.File
	reader     *bufio.Reader
	readable   bool
	writable   bool
	closed     bool
	line       ioLine // the reads, writes, seeks and the close of tasks sharing the file
}

// fileModes maps the text modes of open() to the flags of os.OpenFile.
var fileModes = map[string]int{
	"r":  os.O_RDONLY,
	"r+": os.O_RDWR,
	"w":  os.O_WRONLY | os.O_CREATE | os.O_TRUNC,
	"w+": os.O_RDWR | os.O_CREATE | os.O_TRUNC,
	"a":  os.O_WRONLY | os.O_CREATE | os.O_APPEND,
	"a+": os.O_RDWR | os.O_CREATE | os.O_APPEND,
	"x":  os.O_WRONLY | os.O_CREATE | os.O_EXCL,
	"x+": os.O_RDWR | os.O_CREATE | os.O_EXCL,
}

// Open is open(file, mode="r", ...) with Python's checks of the arguments; those after the mode
// (buffering, encoding and the others) are taken and change nothing.
func Open(args ...any) (*File, error) {
	switch {
	case len(args) == 0:
		return nil, typeError("open() missing required argument 'file' (pos 1)")
	case len(args) > 8:
		return nil, typeError("open() takes at most 8 arguments (%d given)", len(args))
	}
	path, ok := args[0].(string)
	if !ok {
		return nil, typeError("expected str, bytes or os.PathLike object, not %s", typeNameOf(args[0]))
	}
	mode := "r"
	if len(args) > 1 {
		if mode, ok = args[1].(string); !ok {
			return nil, typeError("open() argument 'mode' must be str, not %s", typeNameOf(args[1]))
		}
	}
	return OpenFile(path, mode)
}

// OpenFile is open(path, mode): modes r, w, a, x, each optionally with + (and t).
func OpenFile(path, mode string) (*File, error) {
	flags, ok := fileModes[strings.Replace(mode, "t", "", 1)]
	if !ok {
		return nil, valueError("invalid mode: '%s'", mode)
	}
	var f *os.File
	var err error
	yielding(func() {
		f, err = os.OpenFile(path, flags, 0o666)
		if err == nil {
			if info, statErr := f.Stat(); statErr == nil && info.IsDir() {
				f.Close()
				err = &os.PathError{Op: "open", Path: path, Err: syscall.EISDIR}
			}
		}
	})
	if err != nil {
		return nil, fileError(err, path)
	}
	return &File{
		name:     path,
		mode:     mode,
		file:     f,
		reader:   bufio.NewReader(f),
		readable: flags&(os.O_WRONLY|os.O_RDWR) != os.O_WRONLY,
		writable: flags&(os.O_WRONLY|os.O_RDWR) != 0,
	}, nil
}

// fileError is the error of a failed file operation on path.
func fileError(err error, path string) error {
	if errors.Is(err, syscall.EISDIR) {
		return newError("IsADirectoryError", "[Errno 21] Is a directory: %s", reprString(path))
	}
	if errors.Is(err, os.ErrExist) {
		return newError("FileExistsError", "[Errno 17] File exists: %s", reprString(path))
	}
	return osError(err, path)
}

func (f *File) check(reading bool) error {
	switch {
	case f.closed:
		return valueError("I/O operation on closed file.")
	case reading && !f.readable:
		return newError("UnsupportedOperation", "not readable")
	case !reading && !f.writable:
		return newError("UnsupportedOperation", "not writable")
	}
	return nil
}

func (f *File) method(name string, args []any) (any, error) {
	switch name {
	case "Read":
		if err := arity("read", args, 0, 1); err != nil {
			return nil, err
		}
		limit := int64(-1)
		if len(args) == 1 && args[0] != nil {
			n, ok := indexOf(args[0])
			if !ok {
				return nil, typeError("argument should be integer or None, not '%s'", typeNameOf(args[0]))
			}
			limit = n
		}
		return f.read(limit)
	case "Readline":
		if err := arity("readline", args, 0, 0); err != nil {
			return nil, err
		}
		return f.readLine()
	case "Readlines":
		if err := arity("readlines", args, 0, 0); err != nil {
			return nil, err
		}
		return f.readLines()
	case "Write":
		if err := arity("write", args, 1, 1); err != nil {
			return nil, err
		}
		s, ok := args[0].(string)
		if !ok {
			return nil, typeError("write() argument must be str, not %s", typeNameOf(args[0]))
		}
		if err := f.write(s); err != nil {
			return nil, err
		}
		return boxInt(int64(utf8.RuneCountInString(s))), nil
	case "Writelines":
		if err := arity("writelines", args, 1, 1); err != nil {
			return nil, err
		}
		lines, err := iterate(args[0])
		if err != nil {
			return nil, err
		}
		var b strings.Builder
		for _, line := range lines {
			s, ok := line.(string)
			if !ok {
				return nil, typeError("write() argument must be str, not %s", typeNameOf(line))
			}
			b.WriteString(s)
		}
		return nil, f.write(b.String())
	case "Seek":
		if err := arity("seek", args, 1, 1); err != nil {
			return nil, err
		}
		offset, ok := indexOf(args[0])
		if !ok {
			return nil, typeError("'%s' object cannot be interpreted as an integer", typeNameOf(args[0]))
		}
		return f.seek(offset)
	case "Tell":
		if err := arity("tell", args, 0, 0); err != nil {
			return nil, err
		}
		return f.tell()
	case "Flush":
		if err := arity("flush", args, 0, 0); err != nil {
			return nil, err
		}
		if f.closed {
			return nil, valueError("I/O operation on closed file.")
		}
		return nil, nil
	case "Close":
		if err := arity("close", args, 0, 0); err != nil {
			return nil, err
		}
		return nil, f.close()
	}
	return nil, noAttribute(f, sourceMethodName(name))
}

// read reads limit characters, or everything left when limit is negative.
func (f *File) read(limit int64) (any, error) {
	if err := f.check(true); err != nil {
		return nil, err
	}
	var text string
	var err error
	f.line.yielding(func() {
		if limit < 0 {
			var data []byte
			data, err = io.ReadAll(f.reader)
			text = string(data)
			return
		}
		var b strings.Builder
		for n := int64(0); n < limit; {
			r, _, readErr := f.reader.ReadRune()
			if readErr != nil {
				if readErr != io.EOF {
					err = readErr
				}
				break
			}
			if r == '\r' {
				if next, _ := f.reader.Peek(1); len(next) == 1 && next[0] == '\n' {
					continue
				}
			}
			b.WriteRune(r)
			n++
		}
		text = b.String()
	})
	if err != nil {
		return nil, fileError(err, f.name)
	}
	return strings.ReplaceAll(text, "\r\n", "\n"), nil
}

// readLine reads one line with its "\n"; at the end of the file it gives "".
func (f *File) readLine() (any, error) {
	if err := f.check(true); err != nil {
		return nil, err
	}
	var line string
	var err error
	f.line.yielding(func() { line, err = f.nextLine() })
	if err != nil {
		return nil, fileError(err, f.name)
	}
	return line, nil
}

// nextLine reads the next line, "" at the end, with a "\r\n" line end made "\n".
func (f *File) nextLine() (string, error) {
	line, err := f.reader.ReadString('\n')
	if err != nil && err != io.EOF {
		return "", err
	}
	if strings.HasSuffix(line, "\r\n") {
		line = line[:len(line)-2] + "\n"
	}
	return line, nil
}

// readLines reads the lines that are left, each with its "\n".
func (f *File) readLines() (*[]any, error) {
	if err := f.check(true); err != nil {
		return nil, err
	}
	lines := []any{}
	var err error
	f.line.yielding(func() {
		for {
			var line string
			if line, err = f.nextLine(); err != nil || line == "" {
				return
			}
			lines = append(lines, line)
		}
	})
	if err != nil {
		return nil, fileError(err, f.name)
	}
	return &lines, nil
}

func (f *File) write(s string) error {
	if err := f.check(false); err != nil {
		return err
	}
	var err error
	f.line.yielding(func() {
		if buffered := f.reader.Buffered(); buffered > 0 {
			// Text read ahead but not yet handed out: write where the program's reading stopped.
			_, err = f.file.Seek(-int64(buffered), io.SeekCurrent)
			f.reader.Reset(f.file)
		}
		if err == nil {
			_, err = f.file.WriteString(s)
		}
	})
	if err != nil {
		return fileError(err, f.name)
	}
	return nil
}

// seek moves to a byte offset from the start of the file (seek(0) reads it again).
func (f *File) seek(offset int64) (any, error) {
	if f.closed {
		return nil, valueError("I/O operation on closed file.")
	}
	if offset < 0 {
		return nil, valueError("negative seek position %d", offset)
	}
	var err error
	f.line.yielding(func() {
		_, err = f.file.Seek(offset, io.SeekStart)
		f.reader.Reset(f.file)
	})
	if err != nil {
		return nil, fileError(err, f.name)
	}
	return boxInt(offset), nil
}

// tell is the byte offset up to which the program has read or written.
func (f *File) tell() (any, error) {
	if f.closed {
		return nil, valueError("I/O operation on closed file.")
	}
	var pos int64
	var err error
	f.line.yielding(func() {
		pos, err = f.file.Seek(0, io.SeekCurrent)
		pos -= int64(f.reader.Buffered())
	})
	if err != nil {
		return nil, fileError(err, f.name)
	}
	return boxInt(pos), nil
}

func (f *File) close() error { return closeOnce(f.file, f.name, &f.closed, &f.line) }

// closeOnce closes an open file of the program unless closed is already set; the close waits
// for the uses of the file before it.
func closeOnce(file *os.File, path string, closed *bool, line *ioLine) error {
	if *closed {
		return nil
	}
	*closed = true
	var err error
	line.yielding(func() { err = file.Close() })
	if err != nil {
		return fileError(err, path)
	}
	return nil
}
