package runtime

import (
	"bytes"
	"testing"
)

// The path functions that only read the text give what python3's os.path gives.
func TestOSPathText(t *testing.T) {
	members := Import("os").(*Module).Members["path"].(*Module).Members
	cases := []struct {
		name string
		args []any
		want any
	}{
		{"basename", []any{"a/b.txt"}, "b.txt"},
		{"basename", []any{"/usr/lib/"}, ""},
		{"basename", []any{"archive.tar.gz"}, "archive.tar.gz"},
		{"basename", []any{".bashrc"}, ".bashrc"},
		{"basename", []any{"dir.d/file"}, "file"},
		{"basename", []any{""}, ""},
		{"basename", []any{"//x"}, "x"},
		{"basename", []any{"a//b//"}, ""},
		{"basename", []any{"/"}, ""},
		{"basename", []any{"..a.b"}, "..a.b"},
		{"basename", []any{"a/."}, "."},
		{"basename", []any{"x..."}, "x..."},
		{"dirname", []any{"a/b.txt"}, "a"},
		{"dirname", []any{"/usr/lib/"}, "/usr/lib"},
		{"dirname", []any{"archive.tar.gz"}, ""},
		{"dirname", []any{".bashrc"}, ""},
		{"dirname", []any{"dir.d/file"}, "dir.d"},
		{"dirname", []any{""}, ""},
		{"dirname", []any{"//x"}, "//"},
		{"dirname", []any{"a//b//"}, "a//b"},
		{"dirname", []any{"/"}, "/"},
		{"dirname", []any{"..a.b"}, ""},
		{"dirname", []any{"a/."}, "a"},
		{"dirname", []any{"x..."}, ""},
		{"split", []any{"a/b.txt"}, NewList("a", "b.txt")},
		{"split", []any{"/usr/lib/"}, NewList("/usr/lib", "")},
		{"split", []any{"archive.tar.gz"}, NewList("", "archive.tar.gz")},
		{"split", []any{".bashrc"}, NewList("", ".bashrc")},
		{"split", []any{"dir.d/file"}, NewList("dir.d", "file")},
		{"split", []any{""}, NewList("", "")},
		{"split", []any{"//x"}, NewList("//", "x")},
		{"split", []any{"a//b//"}, NewList("a//b", "")},
		{"split", []any{"/"}, NewList("/", "")},
		{"split", []any{"..a.b"}, NewList("", "..a.b")},
		{"split", []any{"a/."}, NewList("a", ".")},
		{"split", []any{"x..."}, NewList("", "x...")},
		{"splitext", []any{"a/b.txt"}, NewList("a/b", ".txt")},
		{"splitext", []any{"/usr/lib/"}, NewList("/usr/lib/", "")},
		{"splitext", []any{"archive.tar.gz"}, NewList("archive.tar", ".gz")},
		{"splitext", []any{".bashrc"}, NewList(".bashrc", "")},
		{"splitext", []any{"dir.d/file"}, NewList("dir.d/file", "")},
		{"splitext", []any{""}, NewList("", "")},
		{"splitext", []any{"//x"}, NewList("//x", "")},
		{"splitext", []any{"a//b//"}, NewList("a//b//", "")},
		{"splitext", []any{"/"}, NewList("/", "")},
		{"splitext", []any{"..a.b"}, NewList("..a", ".b")},
		{"splitext", []any{"a/."}, NewList("a/.", "")},
		{"splitext", []any{"x..."}, NewList("x..", ".")},
		{"isabs", []any{"a/b.txt"}, false},
		{"isabs", []any{"/usr/lib/"}, true},
		{"isabs", []any{"archive.tar.gz"}, false},
		{"isabs", []any{".bashrc"}, false},
		{"isabs", []any{"dir.d/file"}, false},
		{"isabs", []any{""}, false},
		{"isabs", []any{"//x"}, true},
		{"isabs", []any{"a//b//"}, false},
		{"isabs", []any{"/"}, true},
		{"isabs", []any{"..a.b"}, false},
		{"isabs", []any{"a/."}, false},
		{"isabs", []any{"x..."}, false},
		{"join", []any{"a", "b", "c"}, "a/b/c"},
		{"join", []any{"a/", "b"}, "a/b"},
		{"join", []any{"a", "/b", "c"}, "/b/c"},
		{"join", []any{"", "x"}, "x"},
		{"join", []any{"a", ""}, "a/"},
		{"join", []any{"/"}, "/"},
		{"join", []any{"a", "b/", ""}, "a/b/"},
		{"join", []any{"a", int64(1)}, perr("TypeError", "join() argument must be str, bytes, or os.PathLike object, not 'int'")},
		{"basename", []any{int64(1)}, perr("TypeError", "basename: path should be string, not int")},
	}
	for _, c := range cases {
		got, err := members[c.name].(ModuleFunc)(c.args...)
		check(t, c.name+reprOf(c.args), got, err, c.want)
	}
}

// sys.stdout.write writes the text as it is, without a line end, and gives its length in
// characters; a value that is not a string is refused as Python refuses it.
func TestSysStdoutWrite(t *testing.T) {
	var out bytes.Buffer
	saved := stdout
	stdout = &out
	defer func() { stdout = saved }()
	write := Import("sys").(*Module).Members["stdout"].(*Module).Members["write"].(ModuleFunc)
	got, err := write("né\n")
	check(t, "write", got, err, int64(3))
	if out.String() != "né\n" {
		t.Errorf("wrote %q", out.String())
	}
	got, err = write(int64(1))
	check(t, "write(1)", got, err, perr("TypeError", "write() argument must be str, not int"))
}
