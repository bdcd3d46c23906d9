// The canonical layout: a table of sources and their layouts, and every program of the
// repository and of the shared corpus laid out with the same tokens, a second time unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "format/format.h"
#include "lexer/lexer.h"

namespace orvalite {
namespace {

std::string formatted(const std::string& source) {
  auto result = format_source(source);
  if (auto* text = std::get_if<std::string>(&result)) return *text;
  if (auto* fault = std::get_if<FormatFault>(&result)) return "FAULT: " + fault->message;
  return "PARSE ERROR";
}

TEST(Format, CanonicalLayout) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      // Indentation of 4 spaces at every depth; spaces around binary operators, none inside
      // brackets, one after a comma and a colon.
      {"if x>0 :\n  y=[ 1,2 ]\n  if y:\n   z={'a' :1}\n",
       "if x > 0:\n    y = [1, 2]\n    if y:\n        z = {'a': 1}\n"},
      // Blocks closed from any widths.
      {"def f():\n  if x:\n     y = 1\n  return y\nz = 1\n",
       "def f():\n    if x:\n        y = 1\n    return y\n\nz = 1\n"},
      // A sign that starts an operand keeps to it.
      {"x = -1\ny = a - -b\nz = f(-x, [-1])\nreturn -y\n",
       "x = -1\ny = a - -b\nz = f(-x, [-1])\nreturn -y\n"},
      // Calls, indexes and members hold together; a keyword keeps its space.
      {"print (xs [0] . upper ())\nif (a) : b ()\n$ (\"Kind\", \"m\")\nf()\n",
       "print(xs[0].upper())\nif (a): b()\n$(\"Kind\", \"m\")\nf()\n"},
      // A slice's colons stand close to its bounds; a colon elsewhere inside brackets keeps
      // its space after, and the words of `is not`, `not in` and `a if c else b` keep theirs.
      {"a = xs [1 : -1]\nb = s[ :: -1] + s[i+1 :]\nc = [d[k] ['x' : 'y'], {k :v}]\n",
       "a = xs[1:-1]\nb = s[::-1] + s[i + 1:]\nc = [d[k]['x':'y'], {k: v}]\n"},
      {"x = a if b is not None else c not in d\n", "x = a if b is not None else c not in d\n"},
      // Tuples: the comma of a one-element tuple keeps to its parenthesis.
      {"a = ( 1 , )\nb = ()\nreturn 1 ,2\n", "a = (1,)\nb = ()\nreturn 1, 2\n"},
      // Sets as lists are: no space inside the braces, one after each comma.
      {"s = { 1,2 ,(3, 4) }\ne = set( )\n", "s = {1, 2, (3, 4)}\ne = set()\n"},
      // Unpacking: a star keeps to the target it fills.
      {"first , * rest = xs\n* a,b = xs\nfor i,(x,y) in ps : f(i)\n",
       "first, *rest = xs\n*a, b = xs\nfor i, (x, y) in ps: f(i)\n"},
      // A keyword after a dot names an attribute.
      {"m = re.match (p, s)\nk = m.case - 1\n", "m = re.match(p, s)\nk = m.case - 1\n"},
      {"class B( A ,C ):\n  def m(self):\n    return super( ).m( )+type(self).__name__\n",
       "class B(A, C):\n    def m(self):\n        return super().m() + type(self).__name__\n"},
      // Annotations and the ellipsis.
      {"def f(a:int,b:list[int]|None)->tuple[int,...]:\n  return a\n",
       "def f(a: int, b: list[int] | None) -> tuple[int, ...]:\n    return a\n"},
      // A keyword argument's and an untyped default's `=` stand close, a typed default's
      // apart; `*` and `**` keep to what they unpack or gather.
      {"def f(a,b :int=2,* rest,c,d = 4,** options):\n  g(x,* rest,key = k,**options)\n"
       "print(x, sep = '', end=f(a = 1) * 2)\n",
       "def f(a, b: int = 2, *rest, c, d=4, **options):\n    g(x, *rest, key=k, **options)\n\n"
       "print(x, sep='', end=f(a=1) * 2)\n"},
      {"protocol P:\n  def area(self)->float: ...\n", "protocol P:\n    def area(self) -> float: ...\n"},
      // Patterns: a star takes the rest, `=` names an attribute, `|` and `as` stand apart.
      {"match v:\n  case [a,* rest]|[ ] as whole if a>0 :pass\n  case P(x = 0,y=yv):\n    pass\n",
       "match v:\n    case [a, *rest] | [] as whole if a > 0: pass\n    case P(x=0, y=yv):\n"
       "        pass\n"},
      // The simple statements, and the else of a loop.
      {"def f():\n  global a,b\n  assert a>b,'a'\nfor x in y:\n  pass\nelse :\n  x=a*b\n",
       "def f():\n    global a, b\n    assert a > b, 'a'\n\nfor x in y:\n    pass\nelse:\n"
       "    x = a * b\n"},
      // Blank lines: runs become one, none at the start or the end, and one around top-level
      // definitions, before the comments right above one.
      {"\n\nx = 1\n\n\n\ny = 2\n\n\n", "x = 1\n\ny = 2\n"},
      {"x = 1\n# about f\ndef f():\n    return 1\ny = f()\n",
       "x = 1\n\n# about f\ndef f():\n    return 1\n\ny = f()\n"},
      // Comments stay where they stand: after code with two spaces, or on their own line at
      // the depth of the block they were in.
      {"def f():\n  x = 1    # one\n  # end of f\n# top level\ny = 2\n",
       "def f():\n    x = 1  # one\n    # end of f\n\n# top level\ny = 2\n"},
      {"# only a comment   \n", "# only a comment\n"},
      // Strings are kept as written, a triple-quoted one with its lines.
      {"s = '''a\n   b'''  +\"\\t{x}\"\nt = f\"{ x :>4}\"\n",
       "s = '''a\n   b''' + \"\\t{x}\"\nt = f\"{ x :>4}\"\n"},
      // Tabs and carriage returns inside lines are only spacing; the file ends with a newline.
      {"x\t=\t1\r\ny = 2", "x = 1\ny = 2\n"},
      {"\xEF\xBB\xBFx = 1\n", "x = 1\n"},
      // Inside brackets the source's line breaks stay, each piece one level in per bracket open
      // at its start, the comments that end a piece or stand between pieces with it, blank
      // lines gone; a closing bracket that starts a piece stands at its bracket's level.
      {"if x:\n  y = f(1,  # one\n\n     # two\n       [2,\n  3\n  ])\n  z = -(a\n    - b)\n",
       "if x:\n    y = f(1,  # one\n        # two\n        [2,\n            3\n        ])\n"
       "    z = -(a\n        - b)\n"},
      // `~` keeps to its operand as a sign does; the other bitwise operators and a chain of
      // comparisons are spaced as binary operators.
      {"x=~a&b<<2|c>>1^d\nif 0<x<=9 : f(~x)\n", "x = ~a & b << 2 | c >> 1 ^ d\nif 0 < x <= 9: f(~x)\n"},
      // A line joined by a backslash is one line.
      {"x = 1 + \\\n    2  # sum\n", "x = 1 + 2  # sum\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatted(c.source), c.expected) << c.source;
    EXPECT_EQ(formatted(c.expected), c.expected) << "formatting twice: " << c.expected;
  }
  EXPECT_EQ(formatted("def f(:\n"), "PARSE ERROR");
}

// The tokens that the layout must keep: kind and text, without the layout tokens' texts and
// without the NEWLINEs of lines that hold no token, and without the line and block ends at the
// very end, which the end of the text makes too.
std::vector<std::pair<TokenKind, std::string>> program_tokens(const std::string& text) {
  Lexer lexer(text);
  std::vector<std::pair<TokenKind, std::string>> tokens;
  bool line_has_tokens = false;
  for (Token token = lexer.next_token(); token.kind != TokenKind::EOF_;
       token = lexer.next_token()) {
    if (token.kind == TokenKind::NEWLINE && !line_has_tokens) continue;
    const bool layout = token.kind == TokenKind::INDENT || token.kind == TokenKind::DEDENT;
    if (!layout) line_has_tokens = token.kind != TokenKind::NEWLINE;
    tokens.emplace_back(token.kind, layout ? "" : std::string(token.literal));
  }
  while (!tokens.empty() && (tokens.back().first == TokenKind::NEWLINE ||
                             tokens.back().first == TokenKind::DEDENT)) {
    tokens.pop_back();
  }
  return tokens;
}

std::vector<std::filesystem::path> programs() {
  const std::filesystem::path root = ORVALITE_SOURCE_DIR;
  std::vector<std::filesystem::path> found;
  for (const auto& folder : {root / "tests", root / "examples", root / ".." / "shared" / "corpus"}) {
    if (!std::filesystem::exists(folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".orv") found.push_back(entry.path());
    }
  }
  return found;
}

TEST(Format, EveryProgramKeepsItsTokensAndIsStable) {
  const auto paths = programs();
  ASSERT_GT(paths.size(), 50u);
  std::size_t laid_out = 0;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto result = format_source(text.str());
    // A program that does not parse is left alone.
    if (std::holds_alternative<std::vector<Diagnostic>>(result)) continue;
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << path;
    const std::string& once = std::get<std::string>(result);
    EXPECT_EQ(program_tokens(once), program_tokens(text.str())) << path;
    EXPECT_EQ(formatted(once), once) << "formatting twice changes " << path;
    ++laid_out;
  }
  EXPECT_GT(laid_out, 50u);
}

}  // namespace
}  // namespace orvalite
