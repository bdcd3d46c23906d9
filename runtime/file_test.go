package runtime

import (
	"os"
	"path/filepath"
	"testing"
)

func open(t *testing.T, path, mode string) *File {
	t.Helper()
	f, err := OpenFile(path, mode)
	if err != nil {
		t.Fatalf("open %s %s: %v", path, mode, err)
	}
	return f
}

func TestFileRoundTrip(t *testing.T) {
	path := filepath.Join(t.TempDir(), "log.txt")
	w := open(t, path, "w")
	if n := callOK(t, w, "Write", "INFO start\nWARN ünï\n"); n != int64(20) {
		t.Errorf("write count %v", n)
	}
	// A write reaches the file at once, before any close.
	if data, _ := os.ReadFile(path); string(data) != "INFO start\nWARN ünï\n" {
		t.Errorf("file after write: %q", data)
	}
	callOK(t, w, "Close")
	a := open(t, path, "a")
	callOK(t, a, "Writelines", NewList("ERROR x\r\n", "last"))
	crlf := open(t, path, "r")
	callOK(t, crlf, "Readline")
	callOK(t, crlf, "Read", int64(16))
	if got := callOK(t, crlf, "Read", int64(2)); got != "\nl" {
		t.Errorf("read(2) over a \\r\\n line end: %q", got)
	}
	Close(crlf)
	Close(a)
	if GetField(a, "closed") != true || GetField(a, "mode") != "a" || GetField(a, "name") != path {
		t.Errorf("file fields: %v %v %v", GetField(a, "closed"), GetField(a, "mode"), GetField(a, "name"))
	}
	r := open(t, path, "r")
	if got := callOK(t, r, "Readline"); got != "INFO start\n" {
		t.Errorf("readline %q", got)
	}
	if got := callOK(t, r, "Read", int64(4)); got != "WARN" {
		t.Errorf("read(4) %q", got)
	}
	if got := textOf(callOK(t, r, "Readlines")); got != `[' ünï\n', 'ERROR x\n', 'last']` {
		t.Errorf("readlines %s", got)
	}
	if got := callOK(t, r, "Readline"); got != "" {
		t.Errorf("readline at end %q", got)
	}
	callOK(t, r, "Close")
	if lines := ToIterable(open(t, path, "r")); len(lines) != 4 || lines[3] != "last" {
		t.Errorf("iterating a file: %s", textOf(lines))
	}
	again := open(t, path, "r")
	callOK(t, again, "Readline")
	if pos := callOK(t, again, "Tell"); pos != int64(11) {
		t.Errorf("tell after the first line: %v", pos)
	}
	callOK(t, again, "Seek", int64(0))
	if got := callOK(t, again, "Readline"); got != "INFO start\n" {
		t.Errorf("readline after seek(0): %q", got)
	}
	Close(again)
	rw := open(t, path, "r+")
	callOK(t, rw, "Readline")
	callOK(t, rw, "Write", "XXXX")
	Close(rw)
	if whole := callOK(t, open(t, path, "r"), "Read"); whole != "INFO start\nXXXX ünï\nERROR x\nlast" {
		t.Errorf("r+ write after readline: %q", whole)
	}
}

func TestFileErrors(t *testing.T) {
	dir := t.TempDir()
	path := filepath.Join(dir, "f.txt")
	if err := os.WriteFile(path, []byte("x"), 0o644); err != nil {
		t.Fatal(err)
	}
	r := open(t, path, "r")
	w := open(t, filepath.Join(dir, "out.txt"), "w")
	callOK(t, w, "Close")
	missing := filepath.Join(dir, "missing.txt")
	cases := []struct {
		name string
		err  error
		want *PError
	}{
		{"missing", second(OpenFile(missing, "r")), perr("FileNotFoundError", "[Errno 2] No such file or directory: "+reprString(missing))},
		{"directory", second(OpenFile(dir, "r")), perr("IsADirectoryError", "[Errno 21] Is a directory: "+reprString(dir))},
		{"mode", second(OpenFile(path, "q")), perr("ValueError", "invalid mode: 'q'")},
		{"exclusive", second(OpenFile(path, "x")), perr("FileExistsError", "[Errno 17] File exists: "+reprString(path))},
		{"not writable", second(CallMethod(r, "Write", nil, "y")), perr("UnsupportedOperation", "not writable")},
		{"not a string", second(CallMethod(w, "Write", nil, int64(1))), perr("TypeError", "write() argument must be str, not int")},
		{"closed", second(CallMethod(w, "Write", nil, "y")), perr("ValueError", "I/O operation on closed file.")},
	}
	for _, c := range cases {
		check(t, c.name, nil, c.err, c.want)
	}
	if _, ok := ExceptionMatches(second(OpenFile(missing, "r")), "OSError"); !ok {
		t.Error("except OSError does not catch FileNotFoundError")
	}
}

func second[T any](_ T, err error) error { return err }

func TestCSVRoundTrip(t *testing.T) {
	path := filepath.Join(t.TempDir(), "grades.csv")
	w, err := NewCSVWriter(path, []string{"student", "math"})
	if err != nil {
		t.Fatal(err)
	}
	callOK(t, w, "Write_row", NewList("Bo, Jr.", int64(45)))
	callOK(t, w, "Write_row", NewList("say \"hi\"", nil))
	// Each row reaches the file when write_row returns.
	if data, _ := os.ReadFile(path); string(data) != "student,math\r\n\"Bo, Jr.\",45\r\n\"say \"\"hi\"\"\",\r\n" {
		t.Errorf("file %q", data)
	}
	Close(w)
	rows := callOK(t, mustReader(t, path), "Read_all")
	if got := textOf(rows); got != `[['student', 'math'], ['Bo, Jr.', '45'], ['say "hi"', '']]` {
		t.Errorf("rows %s", got)
	}
	if looped := ToIterable(mustReader(t, path)); len(looped) != 3 {
		t.Errorf("iterating a reader: %s", textOf(looped))
	}
	makers := struct {
		Reader func(string) (*CSVReader, error)
		Writer func(string, []string) (*CSVWriter, error)
	}{NewCSVReader, NewCSVWriter}
	r, err := CallMethod(makers, "Reader", nil, path)
	if err != nil || len(ToIterable(r)) != 3 {
		t.Errorf("csv.Reader through the import's value: %v", err)
	}
	if _, err := CallMethod(makers, "Writer", nil, filepath.Join(t.TempDir(), "x.csv"), NewList("a")); err != nil {
		t.Errorf("csv.Writer through the import's value: %v", err)
	}
	loose := filepath.Join(t.TempDir(), "loose.csv")
	os.WriteFile(loose, []byte("5\" screen,x\n"), 0o644)
	if got := textOf(callOK(t, mustReader(t, loose), "Read_all")); got != `[['5" screen', 'x']]` {
		t.Errorf("quote inside an unquoted field: %s", got)
	}
	check(t, "missing csv", nil, second(NewCSVReader(path+".none")), perr("FileNotFoundError", "[Errno 2] No such file or directory: "+reprString(path+".none")))
}

func mustReader(t *testing.T, path string) *CSVReader {
	t.Helper()
	r, err := NewCSVReader(path)
	if err != nil {
		t.Fatal(err)
	}
	return r
}

// open() checks the count and types of its arguments before it looks for a file.
func TestOpenArguments(t *testing.T) {
	cases := []struct {
		args []any
		want any
	}{
		{nil, perr("TypeError", "open() missing required argument 'file' (pos 1)")},
		{[]any{"a", "r", nil, nil, nil, nil, nil, nil, nil}, perr("TypeError", "open() takes at most 8 arguments (9 given)")},
		{[]any{nil}, perr("TypeError", "expected str, bytes or os.PathLike object, not NoneType")},
		{[]any{"a", int64(5)}, perr("TypeError", "open() argument 'mode' must be str, not int")},
		{[]any{"a", "q"}, perr("ValueError", "invalid mode: 'q'")},
	}
	for _, c := range cases {
		f, err := Open(c.args...)
		var got any
		if f != nil {
			got = f
		}
		check(t, "open"+reprOf(NewList(c.args...)), got, err, c.want)
	}
}
