package runtime

import (
	"io"
	"math"
	"os"
	"path/filepath"
	goruntime "runtime"
	"sort"
	"strings"
	"syscall"
)

// The members of sys and os beyond those of sysModule and osModule. Paths are used as the
// program gives them: no shell and no expansion is ever involved.

// standardStream is sys.stdout or sys.stderr: a value with write(s) and flush(), as Python's
// file objects of the standard streams have.
func standardStream(name string, write func(string)) *Module {
	return &Module{Name: "sys." + name, Members: map[string]any{
		"write": ModuleFunc(func(args ...any) (any, error) {
			if err := checkCount("write", args, 1, 1); err != nil {
				return nil, err
			}
			s, ok := args[0].(string)
			if !ok {
				return nil, typeError("write() argument must be str, not %s", typeNameOf(args[0]))
			}
			write(s)
			return boxInt(int64(runeLen(s))), nil
		}),
		// Every write has reached the stream already.
		"flush": ModuleFunc(func(args ...any) (any, error) {
			return nil, checkCount("flush", args, 0, 0)
		}),
	}}
}

func addSysMembers(members map[string]any) {
	members["stdout"] = standardStream("stdout", writeOutputString)
	members["stderr"] = standardStream("stderr", func(s string) {
		if _, err := io.WriteString(stderr, s); err != nil {
			outputFailed(err)
		}
	})
	members["maxsize"] = int64(math.MaxInt64)
	members["platform"] = pythonPlatform(goruntime.GOOS)
	members["version"] = "3.11.0 (orvalite " + goruntime.Version() + ")"
}

// pythonPlatform is sys.platform for an operating system as Go names it.
func pythonPlatform(goos string) string {
	if goos == "windows" {
		return "win32"
	}
	return goos
}

func addOSFunctions(members map[string]any) {
	environ := newDictSized(len(os.Environ()))
	for _, entry := range os.Environ() {
		if name, value, ok := strings.Cut(entry, "="); ok {
			environ.storeString(name, value)
		}
	}
	members["environ"] = environ
	members["sep"] = string(filepath.Separator)
	members["path"] = osPathModule()
	members["chdir"] = pathFunc("chdir", func(path string) (any, error) { return nil, os.Chdir(path) })
	members["rmdir"] = pathFunc("rmdir", func(path string) (any, error) { return nil, syscallRmdir(path) })
	members["mkdir"] = ModuleFunc(func(args ...any) (any, error) {
		path, mode, _, err := dirArgs("mkdir", args, 2)
		if err != nil {
			return nil, err
		}
		if err := os.Mkdir(path, mode); err != nil {
			return nil, osError(err, path)
		}
		return nil, nil
	})
	members["makedirs"] = ModuleFunc(func(args ...any) (any, error) {
		path, mode, existOK, err := dirArgs("makedirs", args, 3)
		if err != nil {
			return nil, err
		}
		if info, statErr := os.Stat(path); statErr == nil {
			if existOK && info.IsDir() {
				return nil, nil
			}
			return nil, newError("FileExistsError", "[Errno 17] File exists: %s", reprString(path))
		}
		if err := os.MkdirAll(path, mode); err != nil {
			return nil, osError(err, path)
		}
		return nil, nil
	})
	members["rename"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("rename", args, 2, 2); err != nil {
			return nil, err
		}
		source, err := pathArg("rename", args[0])
		if err != nil {
			return nil, err
		}
		target, err := pathArg("rename", args[1])
		if err != nil {
			return nil, err
		}
		if err := os.Rename(source, target); err != nil {
			return nil, osErrorOf(err, reprString(source)+" -> "+reprString(target))
		}
		return nil, nil
	})
	members["walk"] = pathFunc("walk", func(top string) (any, error) {
		triples := []any{}
		walkTree(top, &triples)
		return &triples, nil
	})
}

// syscallRmdir removes an empty folder only, as rmdir does (os.Remove would remove a file too).
func syscallRmdir(path string) error {
	if info, err := os.Lstat(path); err == nil && !info.IsDir() {
		return &os.PathError{Op: "rmdir", Path: path, Err: syscall.ENOTDIR}
	}
	return os.Remove(path)
}

// pathFunc makes a function of one path argument, its failure raised as Python raises it.
func pathFunc(name string, fn func(path string) (any, error)) ModuleFunc {
	return func(args ...any) (any, error) {
		if err := checkCount(name, args, 1, 1); err != nil {
			return nil, err
		}
		path, err := pathArg(name, args[0])
		if err != nil {
			return nil, err
		}
		r, err := fn(path)
		if err != nil {
			return nil, osError(err, path)
		}
		return r, nil
	}
}

// dirArgs reads mkdir's and makedirs' path, mode (0o777) and, for makedirs, exist_ok.
func dirArgs(name string, args []any, most int) (string, os.FileMode, bool, error) {
	if err := checkCount(name, args, 1, most); err != nil {
		return "", 0, false, err
	}
	path, err := pathArg(name, args[0])
	if err != nil {
		return "", 0, false, err
	}
	mode := int64(0o777)
	if len(args) >= 2 {
		if mode, err = strictInt(args[1]); err != nil {
			return "", 0, false, err
		}
	}
	existOK := len(args) == 3 && IsTruthy(args[2])
	return path, os.FileMode(mode) & os.ModePerm, existOK, nil
}

// walkTree adds [folder, subfolders, files] for top and then for each subfolder, top first,
// names in sorted order; as in Python, a folder that cannot be read is passed over and links
// to folders are listed but not followed.
func walkTree(top string, triples *[]any) {
	entries, err := os.ReadDir(top)
	if err != nil {
		return
	}
	var folders, files []string
	for _, e := range entries {
		isDir := e.IsDir()
		if e.Type()&os.ModeSymlink != 0 {
			info, err := os.Stat(filepath.Join(top, e.Name()))
			isDir = err == nil && info.IsDir()
		}
		if isDir {
			folders = append(folders, e.Name())
		} else {
			files = append(files, e.Name())
		}
	}
	sort.Strings(folders)
	sort.Strings(files)
	*triples = append(*triples, NewTuple(top, stringList(folders), stringList(files)))
	for _, name := range folders {
		path := joinPath(top, name)
		if info, err := os.Lstat(path); err == nil && info.Mode()&os.ModeSymlink != 0 {
			continue
		}
		walkTree(path, triples)
	}
}

// joinPath is os.path.join of two parts: an absolute second part replaces the first.
func joinPath(base, part string) string {
	switch {
	case strings.HasPrefix(part, "/"):
		return part
	case base == "" || strings.HasSuffix(base, "/"):
		return base + part
	}
	return base + "/" + part
}

func osPathModule() *Module {
	stat := func(test func(os.FileInfo) bool) func(string) (any, error) {
		return func(path string) (any, error) {
			info, err := os.Stat(path)
			return err == nil && test(info), nil
		}
	}
	members := map[string]any{
		"sep":      "/",
		"exists":   pathFunc("exists", stat(func(os.FileInfo) bool { return true })),
		"isfile":   pathFunc("isfile", stat(func(i os.FileInfo) bool { return i.Mode().IsRegular() })),
		"isdir":    pathFunc("isdir", stat(func(i os.FileInfo) bool { return i.IsDir() })),
		"basename": pathFunc("basename", func(p string) (any, error) { return p[strings.LastIndexByte(p, '/')+1:], nil }),
		"dirname":  pathFunc("dirname", func(p string) (any, error) { return splitPath(p)[0], nil }),
		"split":    pathFunc("split", func(p string) (any, error) { return stringList(splitPath(p)), nil }),
		"splitext": pathFunc("splitext", func(p string) (any, error) { return stringList(splitExtension(p)), nil }),
		"isabs":    pathFunc("isabs", func(p string) (any, error) { return strings.HasPrefix(p, "/"), nil }),
		"abspath": pathFunc("abspath", func(p string) (any, error) {
			return filepath.Abs(p)
		}),
		"getsize": pathFunc("getsize", func(p string) (any, error) {
			info, err := os.Stat(p)
			if err != nil {
				return nil, err
			}
			return boxInt(info.Size()), nil
		}),
		"join": ModuleFunc(func(args ...any) (any, error) {
			if len(args) == 0 {
				return nil, typeError("join() missing 1 required positional argument: 'a'")
			}
			joined := ""
			for i, a := range args {
				part, ok := a.(string)
				if !ok {
					return nil, typeError("join() argument must be str, bytes, or os.PathLike object, not '%s'", typeNameOf(a))
				}
				if i == 0 {
					joined = part
				} else {
					joined = joinPath(joined, part)
				}
			}
			return joined, nil
		}),
	}
	return &Module{Name: "os.path", Members: members}
}

// splitPath is os.path.split: the folder part (without its trailing slashes, unless it is all
// slashes) and the last name.
func splitPath(p string) []string {
	i := strings.LastIndexByte(p, '/') + 1
	head, tail := p[:i], p[i:]
	if head != "" && strings.Trim(head, "/") != "" {
		head = strings.TrimRight(head, "/")
	}
	return []string{head, tail}
}

// splitExtension is os.path.splitext: the extension starts at the last dot of the last name,
// unless only dots come before it there (".bashrc" has none).
func splitExtension(p string) []string {
	sep := strings.LastIndexByte(p, '/')
	dot := strings.LastIndexByte(p, '.')
	if dot > sep {
		for i := sep + 1; i < dot; i++ {
			if p[i] != '.' {
				return []string{p[:dot], p[dot:]}
			}
		}
	}
	return []string{p, ""}
}
