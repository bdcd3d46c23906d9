// The layout of the generated file, its writing into the build folder, and whole programs: each
// tests/codegen/data/program_NAME.orv is compared with program_NAME.go when that golden exists,
// and is built with the Go toolchain against the runtime module and run, its standard output
// and exit status compared with program_NAME.out and program_NAME.exit (default 0).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "codegen/generator.h"
#include "go_text.h"

namespace orvalite {
namespace {

namespace fs = std::filesystem;
using testing_go::body_of;
using testing_go::go_text;
using testing_go::tabs;

const fs::path DATA = ORVALITE_TEST_DATA;
const fs::path RUNTIME = fs::path(ORVALITE_SOURCE_DIR) / "runtime";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder that is the working directory while the object lives.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(fs::current_path()) {
    // mkdtemp: test processes run in parallel and each needs a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "orvalite-codegen-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

TEST(ProgramLayout, EmptyProgramIsHeaderAndGoMain) {
  EXPECT_EQ(go_text(""), tabs(R"(
package main

import (
    "orvalite/runtime"
    "fmt"
    "os"
)

var _ = fmt.Sprintf
var _ = os.Exit

func main() {
    // Initialize concurrency context
    ctx := runtime.NewCtx()
    defer ctx.Cancel()
    
}

var globals struct{}
)"));
}

TEST(ProgramLayout, TopLevelCallOfMainIsNotRepeated) {
  std::string text = go_text("def main():\n    return 1\n\nmain()\n");
  EXPECT_EQ(body_of(text, "func main() {"), tabs(R"(
    // Initialize concurrency context
    ctx := runtime.NewCtx()
    defer ctx.Cancel()
    
    // Execute top-level statements
    if _, err := orvaliteMain(ctx); err != nil { panic(err) }
    
)"));
}

TEST(ProgramLayout, ConstructorsPassInitParametersAfterSelf) {
  std::string text = go_text(
      "class A:\n    def init(self):\n        pass_ = 0\n"
      "class B:\n    def init(self, x, y):\n        pass_ = 0\n");
  EXPECT_EQ(body_of(text, "func Aꞏꞏnew("), tabs(R"(
    if len(args) != 0 {
        runtime.CheckArgs("A", []string{}, len(args))
    }
    obj := &A{}
    if _, err := obj.Init(ctx); err != nil {
        panic(err)
    }
    return obj
)"));
  EXPECT_EQ(body_of(text, "func Bꞏꞏnew("), tabs(R"(
    if len(args) != 2 {
        runtime.CheckArgs("B", []string{"x", "y"}, len(args))
    }
    obj := &B{}
    if _, err := obj.Init(ctx, args[0], args[1]); err != nil {
        panic(err)
    }
    return obj
)"));
  EXPECT_NE(text.find("func (self *B) Init(ctx *runtime.Ctx, x any, y any) (any, error) {"),
            std::string::npos);
}

// An inherited method is written again for the class that inherits it, so that its self is that
// class's own struct; super() calls the method it reaches directly, written for the class under
// a name of its own where the class overrides it. Only a class that has bases tells the runtime
// what it inherits, and only one with a method that operations call makes them look for such
// methods: a class without either costs what it always did.
TEST(ProgramLayout, InheritedMethodsAreWrittenForEachClass) {
  const std::string text = go_text(
      "class A:\n    def f(self):\n        return 1\n    def g(self):\n        return 2\n"
      "class B(A):\n    def f(self):\n        return super().f() + 1\n"
      "class C:\n    def __len__(self):\n        return 0\n");
  EXPECT_NE(text.find("func (self *B) G(ctx *runtime.Ctx) (any, error) {"), std::string::npos);
  EXPECT_NE(text.find("func (self *B) ꞏAꞏf(ctx *runtime.Ctx) (any, error) {"), std::string::npos);
  EXPECT_NE(text.find("self.ꞏAꞏf(ctx)"), std::string::npos);
  EXPECT_NE(text.find("func init() { runtime.RegisterClass((*B)(nil), \"B\", \"A\") }"),
            std::string::npos);
  EXPECT_EQ(text.find("runtime.RegisterClass((*A)"), std::string::npos);
  EXPECT_EQ(text.find("RegisterClass((*C)"), std::string::npos);
  EXPECT_EQ(body_of(text, "func Cꞏꞏnew(").find("UseHooks"), std::string::npos);
  const std::size_t hooks = text.find("func init() { runtime.UseHooks() }");
  ASSERT_NE(hooks, std::string::npos);
  EXPECT_GT(hooks, text.find("type C struct"));
  EXPECT_EQ(text.find("UseHooks", text.find("UseHooks", hooks) + 1), std::string::npos);
}

// Computed where the enum stands, after the statements above it, where an error they raise is
// reported and ctx is in scope. A member without a value after a computed one is one more than
// the last integer before it, found when the program runs.
TEST(ProgramLayout, EnumValuesThatAreNotConstantsBecomeVariablesComputedInPlace) {
  std::string text = go_text("x = 1\nenum E:\n    A = -3\n    B = \"b\"\n    C\n    D = 2 * 4\n    F\n");
  std::size_t start = text.find("type E int64");
  EXPECT_EQ(text.substr(start, text.find("func main") - start), tabs(R"(
type E int64

const (
    EꞏA E = E(-3)
    EꞏD E = E(8)
    EꞏF E = E(9)
)

var EꞏB any
var EꞏC any

var Eꞏꞏnames = map[E]string{
    EꞏA: "A",
    EꞏD: "D",
    EꞏF: "F",
}

)"));
  EXPECT_EQ(body_of(text, "func main() {"), tabs(R"(
    // Initialize concurrency context
    ctx := runtime.NewCtx()
    defer ctx.Cancel()
    
    // Execute top-level statements
    globals.v_x = int64(1)
    EꞏB = "b"
    EꞏC = runtime.Must(runtime.EnumNext("C", EꞏB, EꞏA))
    
)"));
}

// A top-level variable that only ever holds ints, and that no function mentions, is an int64
// field; `shared`, which a function reads, and `mixed`, which is also given a string, are not.
// Go takes time growing faster than the length of a function with many temporaries: a long
// body is written in pieces, closures of at most PIECE_WEIGHT statements, and every local of
// the function is declared before them.
TEST(ProgramLayout, LongBodiesAreWrittenInPieces) {
  std::string source = "def long(n):\n";
  for (int i = 0; i < 450; ++i) source += "    print(n, " + std::to_string(i) + ")\n";
  source += "    last = n\n    return last\n\ndef short(n):\n    print(n)\n";
  const std::string text = go_text(source);
  const std::string long_body = body_of(text, "func long(");
  std::size_t pieces = 0;
  for (std::size_t at = long_body.find("\tfunc() {\n"); at != std::string::npos;
       at = long_body.find("\tfunc() {\n", at + 1)) {
    ++pieces;
  }
  // 452 statements: four pieces of 100, and a fifth that returns, so a closure with results.
  EXPECT_EQ(pieces, 4u) << long_body;
  EXPECT_NE(long_body.find("if _res1, _err1, _ctl1 := func() (_res1 any"), std::string::npos);
  EXPECT_TRUE(long_body.starts_with("\tvar last any\n\t_ = last\n")) << long_body;
  EXPECT_EQ(body_of(text, "func short(").find("func()"), std::string::npos);
}

TEST(ProgramLayout, TopLevelIntVariablesAreInt64Fields) {
  std::string text = go_text(
      "i = 0\nshared = 1\nmixed = 2\nwhile i < 10:\n    i = i + 3\n"
      "mixed = \"m\"\ndef f():\n    return shared\nfor _ in range(2):\n    print(i, shared)\n");
  EXPECT_NE(text.find(tabs(R"(
    globals.v_i = int64(0)
    globals.v_shared = int64(1)
    globals.v_mixed = int64(2)
    for (globals.v_i < int64(10)) {
        globals.v_i = runtime.AddInt(globals.v_i, int64(3))
    }
    globals.v_mixed = "m"
    for _loop1 := runtime.IterateRange(int64(2)); _loop1.Advance(); {
        runtime.Print(runtime.Int(globals.v_i), globals.v_shared)
    }
)")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\tv_i int64\n\tv_mixed any\n\tv_shared any\n"), std::string::npos);
}

TEST(GoType, MapsAnnotations) {
  auto annotation = [](std::string name, std::vector<ast::TypeAnnotation> arguments = {}) {
    return ast::TypeAnnotation{Token{}, std::move(name), std::move(arguments)};
  };
  struct Case {
    ast::TypeAnnotation annotation;
    const char* go;
  } cases[] = {
      {annotation("int"), "int64"},
      {annotation("float"), "float64"},
      {annotation("str"), "string"},
      {annotation("string"), "string"},
      {annotation("bool"), "bool"},
      {annotation("list"), "[]any"},
      {annotation("list", {annotation("int")}), "[]int64"},
      {annotation("dict", {annotation("str")}), "map[string]any"},
      {annotation("dict", {annotation("str"), annotation("list", {annotation("int")})}),
       "map[string][]int64"},
      {annotation("Point"), "any"},
      {annotation("None"), "any"},
  };
  for (const Case& c : cases) EXPECT_EQ(codegen::go_type(c.annotation), c.go) << c.go;
}

// Only programs that reach `**`, pow(), the math module or the random module (whose gauss()
// takes logarithms and sines) are built with the C library's float functions; the rest skip cgo
// and the system linker.
TEST(CFloatLibrary, OnlyPowerAndTheMathAndRandomModules) {
  const struct {
    const char* source;
    bool uses;
  } cases[] = {
      {"print(2 ** 3)\n", true},
      {"def f(x):\n    return x ** 0.5\n", true},
      {"import math\nprint(math.sin(1.0))\n", true},
      {"import math\nf = math.floor\n", true},
      {"from math import cos\nprint(cos(0.5))\n", true},
      {"import math as m\nprint(m.pi)\n", true},
      {"print(pow(2, 0.5))\n", true},
      {"import random\nprint(random.gauss(0, 1))\n", true},
      {"from random import gauss\nprint(gauss(0, 1))\n", true},
      {"print(\"hello\")\n", false},
      {"x = 2.5 * 4\nprint(x / 3, 7 // 2, 7 % 3)\n", false},
      {"import json\nprint(json.dumps([1]))\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uses_c_float_library(go_text(c.source)), c.uses) << c.source;
  }
}

TEST(GoNames, ClashingNamesGetTheMark) {
  for (const char* name : {"type", "func", "any", "len", "ctx", "globals", "init", "r", "err",
                           "_matchSubject", "_res1", "_loop12"}) {
    EXPECT_EQ(codegen::go_identifier(name), std::string(name) + "ꞏ");
  }
  for (const char* name : {"total", "_", "_res", "_resx", "Result", "größe", "len_"}) {
    EXPECT_EQ(codegen::go_identifier(name), name);
  }
  EXPECT_EQ(codegen::go_function_name("main"), "orvaliteMain");
  EXPECT_EQ(codegen::go_function_name("type"), "typeꞏ");
}

std::vector<std::string> program_stems() {
  std::vector<std::string> stems;
  for (const fs::directory_entry& entry : fs::directory_iterator(DATA)) {
    std::string name = entry.path().filename().string();
    if ((name.starts_with("program_") || name.starts_with("expr_")) &&
        entry.path().extension() == ".orv") {
      stems.push_back(entry.path().stem().string());
    }
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

class WholeProgram : public testing::TestWithParam<std::string> {};

TEST_P(WholeProgram, MatchesGoldenBuildsAndRuns) {
  const fs::path base = DATA / GetParam();
  const std::string name = GetParam() + ".orv";
  std::string text = go_text(read_file(base.string() + ".orv"), name);
  ASSERT_FALSE(text.starts_with("error: ")) << text;
  if (fs::exists(base.string() + ".go")) {
    EXPECT_EQ(text, read_file(base.string() + ".go"));
  }

  if (std::system("command -v go >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Go toolchain";
  ScratchFolder folder;
  write_file("main.go", text);
  const std::string dir = folder.path().string();
  std::string build = "cd '" + RUNTIME.string() + "' && go build -o '" + dir + "/prog' '" + dir +
                      "/main.go' >'" + dir + "/build.log' 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << read_file("build.log");

  int status = std::system("./prog </dev/null >stdout.txt 2>stderr.txt");
  int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const fs::path expected_exit = base.string() + ".exit";
  EXPECT_EQ(exit_code, fs::exists(expected_exit) ? std::stoi(read_file(expected_exit)) : 0)
      << read_file("stderr.txt");
  EXPECT_EQ(read_file("stdout.txt"), read_file(base.string() + ".out"));
}

INSTANTIATE_TEST_SUITE_P(Programs, WholeProgram, testing::ValuesIn(program_stems()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace orvalite
