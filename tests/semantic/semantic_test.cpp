/*
 * Feeds source programs to the parser and then to a SemanticAnalyzer, and compares the error
 * messages it gives with a written list, in full and in order. The tables of Case rows go through
 * one parameterized test, and a row states a rule of the language by the messages a few lines of
 * source must give. Two plain tests follow the tables: one reuses a single analyzer, the other
 * reads programs and their expected messages from a corpus directory. The tables and the corpus
 * share analyze_source, which fails the running test if the source does not parse. What is
 * compared is the errors of the result, so anything an analysis reports elsewhere goes unnoticed
 * here.
 */
#include "semantic/semantic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parser/parser.h"

namespace orvalite {
namespace {

using Messages = std::vector<std::string>;

// The text holds no position, so several uses of one undefined name give equal strings and are
// told apart by their count alone: print(y, y) followed by y expects three copies.
std::string undefined(const std::string& name) { return "undefined variable: " + name; }

// One message is expected for an assignment after the first, not one per name: MAX = 1, MAX = 2,
// MAX = 3 gives two. A parameter or a loop variable in capitals counts as that first binding, so a
// single assignment in the body is already reported.
std::string constant(const std::string& name) {
  // The strings are compared character by character, so a change of the analyzer's wording has to
  // be made here too, and in any corpus file that holds this message.
  return "cannot reassign constant '" + name + "' - constants (ALL_CAPS) are immutable";
}

// Gives the messages in the order the analyzer reported them; the tables rely on that order, so
// nothing is sorted here.
Messages analyze_source(const std::string& source) {
  ParseResult parsed = parse_source(source);
  // A parse error is recorded as a failure but does not stop the function, because the ASSERT
  // macros return without a value and cannot stand in a function that returns one. The analysis
  // then runs on whatever tree the parser gave, so after such a failure the second mismatch may be
  // mere fallout.
  EXPECT_EQ(messages_of(parsed.errors), Messages{}) << source;
  // A new analyzer for each call keeps the names of one program out of the next. The tree stays in
  // the local variable parsed until the messages have been gathered.
  return messages_of(SemanticAnalyzer().analyze(parsed.program).errors);
}

// An aggregate filled by position in the tables: name, source, expected. Reordering the fields, or
// adding one before the last, changes what the rows mean.
struct Case {
  // Becomes the last part of the test's name, as in Names/Analyze.ReportsExactly/empty_program.
  // GoogleTest accepts letters, digits and underscores there, and a name may occur once within a
  // table.
  const char* name;
  // Adjacent literals join into one program, so a line ends where \n is written and not where the
  // literal ends. Positions in the expected messages count lines and columns of the joined text
  // from 1: the indented import on the twelfth line is at 12:5.
  std::string source;
  // The complete list, in order. An empty list is a claim of its own: the analyzer must report
  // nothing for this source.
  Messages expected;
};

// Adds nothing to the GoogleTest base but the parameter type. The tables share this one fixture,
// and the first argument of their instantiation, such as Names or Scopes, keeps their tests apart.
class Analyze : public testing::TestWithParam<Case> {};

// Runs once per row of the tables below. Whole vectors are compared, so a missing, an extra or a
// misplaced message fails the row just as a wrong text does.
TEST_P(Analyze, ReportsExactly) {
  EXPECT_EQ(analyze_source(GetParam().source), GetParam().expected) << GetParam().source;
}

// Without a name generator GoogleTest would number the rows, and inserting one would rename those
// after it. The parameter is auto so that the lambda accepts GoogleTest's own info type, whose
// param is the Case.
auto case_name = [](const auto& info) { return std::string(info.param.name); };

// Rules of reading a name. The right side is read before the left is bound: in x = x + 1 the x on
// the right is reported, and the print(x) after it is not, since the assignment has bound x by
// then. Lookup is exact in case and spelling, and repeated uses are not merged. Built-in names are
// passed as plain arguments because the lookup is what counts, not whether a call makes sense.
INSTANTIATE_TEST_SUITE_P(
    Names, Analyze,
    testing::Values(
        Case{"empty_program", "", {}},
        Case{"every_builtin_name",
             "print(print, input, range, len, enumerate, open, int, str, float, bool, list, dict)\n"
             "print(set, type, abs, min, max, sum, sorted, reversed)\n"
             "print(upper, lower, title, capitalize, strip, lstrip, rstrip, split, join, words)\n"
             "print(lines, replace, remove, find, count, startswith, endswith, is_empty)\n"
             "print(is_digit, is_alpha, is_alnum, reverse, repeat, squeeze, slugify, center)\n"
             "print(pad_left, pad_right, truncate, wrap, indent, dedent, between, mask)\n"
             "print(ordinalize, pluralize)\n",
             {}},
        Case{"string_functions_beyond_the_common_ones",
             "print(swapcase, zfill, rpartition, isnumeric, to_snake_case, dehumanize, rot13)\n"
             "print(first, last, at, chunk, insert, delete, is_email, matches, soundex)\n",
             {}},
        // Python's other error kinds are known only to an except clause.
        Case{"except_only_kinds_are_no_names",
             "raise ArithmeticError(\"x\")\nprint(LookupError, ValueError)\n",
             {undefined("ArithmeticError"), undefined("LookupError")}},
        Case{"lookalikes_of_builtins",
             "print(Print, lenght, is_digits)\n",
             {undefined("Print"), undefined("lenght"), undefined("is_digits")}},
        Case{"every_use_reported",
             "print(y, y)\ny\n",
             {undefined("y"), undefined("y"), undefined("y")}},
        Case{"read_before_own_assignment", "x = x + 1\nprint(x)\n", {undefined("x")}},
        Case{"walk_order",
             "print(a, [b], {c: d}, e[f], not g, -h, i.member, orv j(k), await l)\n",
             {undefined("a"), undefined("b"), undefined("c"), undefined("d"), undefined("e"),
              undefined("f"), undefined("g"), undefined("h"), undefined("i"), undefined("j"),
              undefined("k"), undefined("l")}},
        Case{"member_names_never_checked", "x = 1\nprint(x.anything.more())\n", {}},
        // As the running program evaluates them: the value, then the target's object and index.
        Case{"assignment_reads_value_then_target",
             "obj.field = val\ngrid[row][col] = cell\n",
             {undefined("val"), undefined("obj"), undefined("cell"), undefined("grid"),
              undefined("row"), undefined("col")}},
        Case{"return_and_raise_values",
             "def f():\n    raise oops\n    return gone\n",
             {undefined("oops"), undefined("gone")}},
        Case{"error_context_message_then_kind_then_statement",
             "$(kind_x, msg_y)\nz = w\nprint(z)\n",
             {undefined("msg_y"), undefined("kind_x"), undefined("w")}},
        Case{"error_context_binds_in_current_scope",
             "$ \"loading\"\ntimeout = 30\nprint(timeout)\n",
             {}}),
    case_name);

// Rules of names in capitals. The check looks beyond the current scope: LIMIT assigned in a
// function is measured against the top-level LIMIT. With K as a parameter, K = K and K = 1 are
// both reported, giving two messages and none about an undefined K, so a refused assignment leaves
// the name known.
INSTANTIATE_TEST_SUITE_P(
    Constants, Analyze,
    testing::Values(
        Case{"reassigned_constant",
             "MAX = 1\nMAX = 2\nMAX = 3\n",
             {constant("MAX"), constant("MAX")}},
        Case{"mixed_case_is_no_constant", "Max = 1\nMax = 2\nmaxLen = 1\nmaxLen = 2\n", {}},
        Case{"digits_and_underscores",
             "V2 = 1\nV2 = 2\nA_1 = 1\nA_1 = 2\n_N = 1\n_N = 2\n",
             {constant("V2"), constant("A_1"), constant("_N")}},
        // A name without a capital letter is a throwaway, assigned as often as wanted.
        Case{"underscores_are_no_constant", "_ = print()\n_ = print()\n__ = 1\n__ = 2\n_1 = 1\n_1 = 2\n", {}},
        Case{"global_constant_assigned_in_function",
             "LIMIT = 3\ndef f():\n    LIMIT = 4\n",
             {constant("LIMIT")}},
        Case{"capital_parameter", "def f(N):\n    N = 2\n    return N\n", {constant("N")}},
        Case{"capital_loop_variable", "for N in range(3):\n    N = 1\n", {constant("N")}},
        Case{"constant_message_still_declares",
             "def f(K):\n    K = K\n    K = 1\n",
             {constant("K"), constant("K")}}),
    case_name);

// for, with, except and case bodies end their names with the statement; if, while and try
// bodies bind in the enclosing scope.
INSTANTIATE_TEST_SUITE_P(
    Scopes, Analyze,
    testing::Values(
        Case{"for_body",
             "for i in range(3):\n    inner = i\nprint(inner)\nprint(i)\n",
             {undefined("inner"), undefined("i")}},
        Case{"with_body",
             "with open(\"f.txt\") as fh:\n    data = fh.read()\nprint(data)\nprint(fh)\n",
             {undefined("data"), undefined("fh")}},
        Case{"except_body",
             "try:\n    a = 1\nexcept ValueError as e:\n    b = e\nprint(a)\nprint(b)\nprint(e)\n",
             {undefined("b"), undefined("e")}},
        Case{"case_body",
             "match 1:\n    case 0:\n        zero = 0\n    case n:\n        c = n\nprint(zero, c, "
             "n)\n",
             {undefined("zero"), undefined("c"), undefined("n")}},
        Case{"capture_only_in_its_case",
             "match 1:\n    case n:\n        print(n)\n    case _:\n        print(n)\n",
             {undefined("n")}},
        Case{"if_while_try_bodies_bind_outside",
             "if True:\n    a = 1\nelif False:\n    b = 2\nelse:\n    c = 3\nwhile False:\n    d = "
             "4\n"
             "try:\n    e = 5\nexcept:\n    print(e)\nelse:\n    f = 6\nfinally:\n    g = 7\n"
             "print(a, b, c, d, e, f, g)\n",
             {}},
        Case{"function_scope_ends",
             "def f(p):\n    local = p\nprint(local, p)\n",
             {undefined("local"), undefined("p")}},
        Case{"method_parameters",
             "class C:\n    def m(self, v):\n        self.v = v\n        return w\n",
             {undefined("w")}},
        // A comprehension's variables are its own, each known from its clause on; the first
        // iterable is read outside them.
        Case{"comprehension_variables_stay_inside",
             "xs = [1]\nys = [x + y for x in xs for y in [x] if x > y]\nprint(x, y)\n",
             {undefined("x"), undefined("y")}},
        Case{"comprehension_clause_order",
             "print([a for a in b for b in [1]], {k: v for k in [1]})\n",
             {undefined("b"), undefined("v")}},
        Case{"first_iterable_reads_the_name_outside",
             "x = [1, 2]\nprint([x for x in x], (lambda x: x)(x))\n",
             {}},
        Case{"lambda_parameters_stay_inside",
             "f = lambda a, b: a + b + c\nprint(a)\n",
             {undefined("c"), undefined("a")}}),
    case_name);

// Rules of when a definition becomes known. A top-level function may be called before its
// definition. A top-level class may be named early inside a function or method body, but top-level
// code must wait for it: p = Point() before the class is reported, q = Point() after it is not.
// Functions and classes nested in a function get no such early knowledge. Members of an enum are
// not looked up, so Color.Blue passes although Color has only Red and Green.
INSTANTIATE_TEST_SUITE_P(
    Definitions, Analyze,
    testing::Values(
        Case{"functions_called_before_definition",
             "main()\ndef main():\n    return helper()\ndef helper():\n    return 1\n",
             {}},
        Case{"class_used_before_definition",
             "p = Point()\nclass Point:\n    def init(self):\n        self.x = 1\nq = Point()\n",
             {undefined("Point")}},
        Case{"class_used_in_function_analyzed_before_it",
             "def make():\n    return Shape()\nclass Shape:\n    def init(self):\n        self.s = "
             "1\n",
             {}},
        Case{"classes_that_use_each_other",
             "class Tree:\n    def grow(self):\n        return Leaf(self)\nclass Leaf:\n"
             "    def init(self, tree):\n        self.tree = tree\n    def parent(self):\n"
             "        return Tree()\nx = Later\nclass Later:\n    def m(self):\n        return 1\n",
             {undefined("Later")}},
        Case{"only_top_level_classes_are_known_early",
             "def make():\n    return Inner()\ndef outer():\n    class Inner:\n        def m(self):\n"
             "            return 1\n",
             {undefined("Inner")}},
        Case{"nested_function_known_from_its_definition_on",
             "def outer():\n    print(inner)\n    def inner():\n        return inner\n    return inner()\n",
             {undefined("inner")}},
        Case{"enum_members",
             "enum Color:\n    Red\n    Green = 5\nprint(Color, Color.Red, Color.Blue, Color_Red)\n",
             {undefined("Color_Red")}},
        Case{"enum_member_values_are_read",
             "LIMIT = 3\nenum Size:\n    SMALL = LIMIT\n    BIG = missing\n    HUGE\n",
             {undefined("missing")}},
        Case{"enum_used_before_definition",
             "print(Mode)\nenum Mode: On, Off\nprint(Mode.Off)\n",
             {undefined("Mode")}},
        Case{"protocol", "protocol Shape:\n    def area(self) -> float\nprint(Shape)\n", {}}),
    case_name);

// An import binds the name after as, or the names listed after import, and not the module itself:
// import os as system leaves os undefined. In the case of calls on self, total comes from the base
// A, f is a field and hook is assigned through b, so totl alone is reported, at the column of the
// member name rather than of self.
INSTANTIATE_TEST_SUITE_P(
    ErrorKindsAndImports, Analyze,
    testing::Values(
        Case{"error_kinds",
             "print(Exception, ValueError, TypeError, KeyError, IndexError, ZeroDivisionError)\n"
             "print(AttributeError, RuntimeError, OverflowError, EOFError, FileNotFoundError)\n"
             "print(PermissionError, OSError, NotImplementedError, ModuleNotFoundError)\n"
             "raise ValueError(\"bad\")\n",
             {}},
        Case{"imports_bind_names",
             "import math\nimport os as system\nfrom random import choice, randint\n"
             "print(math.pi, system, choice, randint, os, random)\n",
             {undefined("os"), undefined("random")}},
        // A module's names are known only when the program runs: `*` is refused, except for
        // csv, whose two names are known.
        Case{"star_import_refused_with_its_position",
             "from math import *\nfrom csv import *\nprint(Reader)\ndef f():\n    from os import *\n",
             {"'from math import *' is not supported: import the names you use, as in 'from math "
              "import name, other', or 'import math', at 1:1",
              "'from os import *' is not supported: import the names you use, as in 'from os "
              "import name, other', or 'import os', at 5:5"}},
        // A module that does not exist is refused, unless a try around the import catches the
        // failure (a program testing for an optional module).
        Case{"unknown_module_refused_unless_guarded",
             "import maths\nfrom nosuch import x\n"
             "try:\n    import yaml\nexcept ImportError:\n    pass_ = 1\n"
             "try:\n    import toml\nexcept:\n    pass_ = 2\n"
             "try:\n    import ini\nexcept ValueError:\n    pass_ = 3\n",
             {"no module named 'maths' at 1:1", "no module named 'nosuch' at 2:1",
              "no module named 'ini' at 12:5"}},
        // A method called on self must be one the class has, own or inherited, or a field; a
        // name assigned as an attribute anywhere, or a class with a base that is not the
        // program's, is left to the run.
        Case{"self_calls_of_methods_the_class_lacks",
             "class A:\n    def total(self):\n        return 1\n"
             "class B(A):\n    def init(self, f):\n        self.f = f\n"
             "    def m(self):\n        return self.total() + self.f() + self.hook() + self.totl()\n"
             "class E(ValueError):\n    def m(self):\n        return self.anything()\n"
             "b = B(len)\nb.hook = len\n",
             {"'B' object has no attribute 'totl' at 8:61"}},
        Case{"import_in_function_is_local",
             "def f():\n    import json\n    return json\nprint(json)\n",
             {undefined("json")}}),
    case_name);

// An except clause names a built-in error kind, a class defined anywhere in the program, or a
// kind that an error context gives by name; any other name would never match.
INSTANTIATE_TEST_SUITE_P(
    ExceptKinds, Analyze,
    testing::Values(
        Case{"misspelled_kind_reported_with_its_position",
             "try:\n    print(1)\nexcept ValueEror:\n    print(2)\n"
             "except ZeroDivisionError as e:\n    print(e)\n"
             "def f():\n    try:\n        print(1)\n    except Exeption:\n        print(2)\n",
             {"unknown error kind 'ValueEror' in except clause at 3:8",
              "unknown error kind 'Exeption' in except clause at 10:12"}},
        Case{"builtin_kinds_classes_and_context_kinds",
             "def f():\n    $(\"SettingError\", \"reading\")\n    x = 1\n"
             "try:\n    f()\nexcept RecursionError:\n    print(1)\n"
             "except SettingError:\n    print(2)\nexcept Later as e:\n    print(e)\n"
             "except UnboundLocalError:\n    print(3)\n"
             "def g():\n    class Inner:\n        def init(self):\n            self.a = 1\n"
             "    try:\n        f()\n    except Inner:\n        print(4)\n"
             "class Later:\n    def init(self):\n        self.a = 1\n",
             {}},
        Case{"kind_computed_at_run_time_allows_any_name",
             "k = \"Custom\"\ndef f():\n    $(k, \"reading\")\n    x = 1\n"
             "try:\n    f()\nexcept Custom:\n    print(1)\n",
             {}}),
    case_name);

// global and nonlocal with Python's refusals; a name a function declares global is known
// everywhere.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Analyze,
    testing::Values(
        Case{"global_binds_a_new_top_level_variable",
             "def setup():\n    global config\n    config = 1\nsetup()\nprint(config)\n", {}},
        Case{"global_twice_is_one_declaration",
             "def f():\n    global a\n    global a\n    a = 1\n", {}},
        Case{"assigned_before_global",
             "def f():\n    a = 1\n    global a\n",
             {"name 'a' is assigned to before global declaration"}},
        Case{"used_before_global",
             "a = 1\ndef f():\n    print(a)\n    global a\n",
             {"name 'a' is used prior to global declaration"}},
        Case{"parameter_and_global", "def f(a):\n    global a\n",
             {"name 'a' is parameter and global"}},
        // A nested function's parameter is its own, no binding of the function around.
        Case{"parameter_of_a_nested_function",
             "def f():\n    def g(a):\n        return a\n    global a\n    a = g(1)\n", {}},
        Case{"global_at_the_top_level_means_nothing", "global a\na = 1\n", {}},
        Case{"nonlocal_of_a_later_binding",
             "def f():\n    def g():\n        nonlocal n\n        n = 2\n    n = 1\n    g()\n",
             {}},
        Case{"nonlocal_of_a_parameter_two_levels_out",
             "def f(n):\n    def g():\n        def h():\n            nonlocal n\n"
             "            n = 2\n        h()\n    g()\n",
             {}},
        Case{"nonlocal_without_binding",
             "def f():\n    def g():\n        nonlocal n\n        n = 2\n",
             {"no binding for nonlocal 'n' found"}},
        Case{"nonlocal_of_a_top_level_variable",
             "n = 1\ndef f():\n    nonlocal n\n", {"no binding for nonlocal 'n' found"}},
        Case{"nonlocal_of_an_enclosing_global",
             "def f():\n    global n\n    n = 1\n    def g():\n        nonlocal n\n",
             {"no binding for nonlocal 'n' found"}},
        Case{"nonlocal_and_global",
             "def f():\n    n = 1\n    def g():\n        global n\n        nonlocal n\n",
             {"name 'n' is nonlocal and global"}},
        Case{"nonlocal_at_the_top_level", "nonlocal n\n",
             {"nonlocal declaration not allowed at module level"}}),
    case_name);

// The names of a pattern are known in its guard and body only; Python's refusals of patterns.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Analyze,
    testing::Values(
        Case{"captures_in_guard_and_body",
             "match v:\n    case [a, *rest] as whole if a > len(rest):\n"
             "        print(a, rest, whole)\n    case [b] | (b, _):\n        print(b)\n"
             "print(a)\n",
             {undefined("v"), undefined("a")}},
        Case{"values_are_read", "match 1:\n    case Color.RED | 2:\n        pass\n",
             {undefined("Color")}},
        Case{"alternatives_bind_different_names",
             "match 1:\n    case [a] | [b]:\n        pass\n",
             {"alternative patterns bind different names"}},
        Case{"capture_before_another_alternative",
             "match 1:\n    case x | 0:\n        pass\n",
             {"name capture 'x' makes remaining patterns unreachable"}},
        Case{"wildcard_before_another_alternative",
             "match 1:\n    case _ | 0:\n        pass\n",
             {"wildcard makes remaining patterns unreachable"}},
        Case{"name_bound_twice",
             "match 1:\n    case [a, [a]]:\n        pass\n",
             {"multiple assignments to name 'a' in pattern"}},
        Case{"class_pattern_of_no_class",
             "match 1:\n    case Missing(x=0):\n        pass\n",
             {"a class pattern matches instances of a class of the program or of int, float, "
              "str, bool, list, dict, tuple or set, and 'Missing' is none"}},
        Case{"positions_of_a_class_and_of_a_built_in_type",
             "class P:\n    pass\nmatch 1:\n    case P(0):\n        pass\n"
             "    case int(a, b):\n        pass\n    case str(s) | int(s):\n        print(s)\n",
             {"P() accepts 0 positional sub-patterns (1 given)",
              "int() accepts 1 positional sub-pattern (2 given)"}},
        Case{"class_pattern_of_a_class",
             "class P:\n    pass\nmatch 1:\n    case P(x=[0, y]):\n        print(y)\n", {}}),
    case_name);

// Names are read from left to right, plain quoted strings included, and a conversion such as !r is
// no name. In {3:{fill}>{width}.{digits}f} the three fields of the format spec are reported in
// turn, while {3:>{w}} is silent because w is bound. In {{{shown}}} the outer pairs are literal
// braces and the inner pair is a placeholder, so shown is read; {{hidden}} is text throughout.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, Analyze,
    testing::Values(
        Case{"names_in_placeholders",
             "name = \"x\"\nprint(f\"{name} {missing} {len(items):>3} {missing!r} "
             "{name.upper()}\")\n",
             {undefined("missing"), undefined("items"), undefined("missing")}},
        Case{"plain_string_with_placeholder",
             "print(\"hi {who}\", 'a {b + c}')\n",
             {undefined("who"), undefined("b"), undefined("c")}},
        Case{"triple_quoted_placeholder", "print(f'''top\n{bottom}''')\n", {undefined("bottom")}},
        Case{"placeholder_sees_local_scope",
             "def f(p):\n    return f\"{p} {q}\"\n",
             {undefined("q")}},
        Case{"nested_interpolation", "print(f\"{f'{inner}'}\")\n", {undefined("inner")}},
        // A field inside a format spec is read like the placeholder itself; an undefined one
        // used to reach the Go build.
        Case{"fields_in_format_specs",
             "w = 8\nprint(f\"{3:>{w}} {3:{fill}>{width}.{digits}f}\")\n",
             {undefined("fill"), undefined("width"), undefined("digits")}},
        Case{"doubled_braces_are_text",
             "print(f\"{{hidden}} {{{shown}}}\")\n",
             {undefined("shown")}}),
    case_name);

// The one test here that calls analyze twice on the same object, so it is what notices state left
// over from an earlier program.
TEST(SemanticAnalyzer, EachAnalysisStartsFromTheBuiltins) {
  SemanticAnalyzer analyzer;
  // Binds x and MAX, the two names the second program would get wrong if they survived. The
  // temporary parse result lives to the end of the full expression, so the tree is still there
  // while the messages are gathered.
  EXPECT_EQ(messages_of(analyzer.analyze(parse_source("x = 1\nMAX = 1\n").program).errors),
            Messages{});
  // One message proves both halves: x is unknown again, and MAX = 2 counts as a first assignment.
  // With leftover names the x message would be missing and a constant message for MAX would appear
  // instead.
  EXPECT_EQ(messages_of(analyzer.analyze(parse_source("print(x)\nMAX = 2\n").program).errors),
            (Messages{undefined("x")}));
}

// The messages the pipeline prints under "Semantic errors:", each indented by two spaces.
Messages expected_compile_messages(const std::filesystem::path& path) {
  // A file that cannot be opened makes the loop below end at once and gives an empty list, the
  // same as a file without messages. The caller therefore looks for the file first.
  std::ifstream in(path);
  Messages messages;
  std::string line;
  while (std::getline(in, line)) {
    // The indent tells messages from the heading, which starts at the margin and is skipped.
    // Exactly two characters are cut: "  undefined variable: y" becomes "undefined variable: y",
    // and deeper indentation keeps its remaining spaces.
    if (line.starts_with("  ")) messages.push_back(line.substr(2));
  }
  return messages;
}

// Whole programs instead of single rules. The corpus lies outside the source directory, so the
// test has to cope with its absence.
TEST(SemanticAnalyzer, Corpus) {
  // Built from the source directory macro, so the result does not hang on the directory the test
  // is started from when that macro is an absolute path.
  const std::filesystem::path corpus =
      std::filesystem::path(ORVALITE_SOURCE_DIR) / "../shared/corpus";
  // Must come before the loop, since iterating over a directory that does not exist throws. The
  // skip leaves the test at once and shows up as skipped rather than passed.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the repository";
  int programs = 0;
  // The order of the entries is unspecified. That does no harm, because each program is analyzed
  // by a new analyzer and compared with its own file.
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const auto& path = entry.path();
    // Expected-output files in the same directory are passed over by their extension. The program
    // named parse_errors is left out because analyze_source counts any parse error as a failure.
    if (path.extension() != ".orv" || path.stem() == "parse_errors") continue;
    ++programs;
    std::ifstream in(path);
    std::stringstream source;
    // Copies the file unchanged, line ends included, so positions in messages match the file. An
    // empty file sets the stream's fail bit, but str() still gives an empty string, which is a
    // valid program.
    source << in.rdbuf();
    // Plain auto makes a copy, which the next line may change; path itself is a reference to the
    // entry's constant path and is still needed for the failure text.
    auto compile_err = path;
    // Replaces .orv rather than adding to it: loops.orv is compared with loops.compile.err.
    compile_err.replace_extension(".compile.err");
    // A program without such a file is expected to give no messages at all, so a new program that
    // has errors needs its file beside it.
    const Messages expected =
        std::filesystem::exists(compile_err) ? expected_compile_messages(compile_err) : Messages{};
    // EXPECT rather than ASSERT lets the loop go on, so one run names every program that differs.
    EXPECT_EQ(analyze_source(source.str()), expected) << path;
  }
  // A corpus directory that holds no program to analyze would otherwise pass without comparing
  // anything.
  EXPECT_GT(programs, 0);
}

}  // namespace
}  // namespace orvalite
