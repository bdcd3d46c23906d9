/*
 * Checks the parser from outside, by the dump of the tree it returns and by its messages. Most
 * tests are tables of source text that go through parse_source or parse_expression_text: limits on
 * depth and length, single expressions, wrong programs. Others look at the token a node keeps, at
 * copies of a tree, at annotations and at error contexts. Expected dumps and messages hold
 * line:column counted from 1, so moving a node's position or rewording a message breaks cases
 * here.
 */
#include "parser/parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ast/dump.h"

namespace orvalite {
namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Blocks indented one space deeper per level, with `x` as the innermost statement.
std::string indented_ifs(int levels) {
  // indented_ifs(2) gives "if a:", " if a:" and "  x" on three lines. Nothing dedents afterwards,
  // so the end of the text has to close all the blocks.
  std::string text;
  for (int level = 0; level < levels; ++level) text += std::string(level, ' ') + "if a:\n";
  return text + std::string(levels, ' ') + "x\n";
}

struct NestingCase {
  std::string name;
  std::string source;
  // Empty when the source is within the bound and must parse without a message.
  std::string first_error;
};

// GoogleTest prints a parameter with this. The name alone is written because some sources are over
// a million characters long.
void PrintTo(const NestingCase& nesting, std::ostream* out) { *out << nesting.name; }

class Nesting : public testing::TestWithParam<NestingCase> {};

// A source within the bound must give exactly one top-level statement, with all the rest inside
// it. Past the bound the first message alone is compared, so what recovery reports after it is
// left open.
TEST_P(Nesting, IsBoundedAndReported) {
  const NestingCase& nesting = GetParam();
  ParseResult result = parse_source(nesting.source);
  if (nesting.first_error.empty()) {
    // The streamed message is evaluated when the expectation fails, that is, when there is an
    // error, so front() is not called on an empty list.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front().message;
    EXPECT_EQ(result.program.statements.size(), 1u);
    return;
  }
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.front().message, nesting.first_error);
}

const int LIMIT = Parser::MAX_NESTING;
// Far past the limit, so that a parser recursing once per level without a bound could run out of
// stack.
const int HUGE_DEPTH = 100'000;

// The innermost operand or statement takes a level too, so LIMIT - 1 parentheses around x just
// fit. The limit is 1000, and the message points at what would be level 1001: column 1001 after
// 1000 parentheses, 4001 after 1000 times "not ", 6001 after 1000 times "if a: ". In
// parens_inside_chain the operator costs one level, so the last parenthesis, in column 1004, is
// refused already. Operator number n of the long chain is in column 4n - 1, which gives 1000003
// for number 250001.
INSTANTIATE_TEST_SUITE_P(
    Depths, Nesting,
    testing::Values(NestingCase{"parens_at_limit",
                                repeated("(", LIMIT - 1) + "x" + repeated(")", LIMIT - 1), ""},
                    NestingCase{"parens_past_limit",
                                repeated("(", LIMIT) + "x" + repeated(")", LIMIT),
                                "expression nested too deeply at 1:1001"},
                    NestingCase{"huge_parens", repeated("(", HUGE_DEPTH),
                                "expression nested too deeply at 1:1001"},
                    NestingCase{"huge_minus", repeated("-", HUGE_DEPTH) + "1",
                                "expression nested too deeply at 1:1001"},
                    NestingCase{"huge_not", repeated("not ", HUGE_DEPTH) + "a",
                                "expression nested too deeply at 1:4001"},
                    NestingCase{"huge_lists", repeated("[", HUGE_DEPTH),
                                "expression nested too deeply at 1:1001"},
                    // A chain of binary operators is no nesting, however long, up to a bound of
                    // its own; a parenthesized operand inside it still nests.
                    NestingCase{"huge_operator_chain", "1" + repeated(" + 1", HUGE_DEPTH), ""},
                    NestingCase{"mixed_operator_chain",
                                "a" + repeated(" * b - c / d", HUGE_DEPTH), ""},
                    NestingCase{"operator_chain_past_bound",
                                "1" + repeated(" + 1", Parser::MAX_CHAIN_LINKS + 1),
                                "expression has more than 250000 operators at 1:1000003"},
                    NestingCase{"parens_inside_chain",
                                "1 + " + repeated("(", LIMIT) + "x" + repeated(")", LIMIT),
                                "expression nested too deeply at 1:1004"},
                    NestingCase{"huge_member_chain", "a" + repeated(".b", HUGE_DEPTH),
                                "expression nested too deeply at 1:2000"},
                    NestingCase{"huge_type", "x: " + repeated("a[", HUGE_DEPTH) + " = 1",
                                "expression nested too deeply at 1:2004"},
                    NestingCase{"inline_blocks_at_limit", repeated("if a: ", LIMIT - 1) + "x", ""},
                    NestingCase{"huge_inline_blocks", repeated("if a: ", HUGE_DEPTH) + "x",
                                "block nested too deeply at 1:6001"},
                    NestingCase{"indented_blocks_at_limit", indented_ifs(LIMIT - 1), ""},
                    NestingCase{"indented_blocks_past_limit", indented_ifs(LIMIT + 5),
                                "block nested too deeply at 1001:1001"},
                    NestingCase{"huge_error_contexts", repeated("$ m ", HUGE_DEPTH) + "x",
                                "block nested too deeply at 1:4001"}),
    [](const testing::TestParamInfo<NestingCase>& info) { return info.param.name; });

// The parentheses are balanced because an open bracket would take the next line in. Only the last
// statement is compared, which leaves open what the deep line itself yields.
TEST(NestingRecovery, ParsingGoesOnAfterTheDeepLine) {
  ParseResult result =
      parse_source(repeated("(", HUGE_DEPTH) + repeated(")", HUGE_DEPTH) + "\ny = 1\n");
  ASSERT_FALSE(result.program.statements.empty());
  EXPECT_EQ(ast::dump(result.program.statements.back()), "(assign 2:1 y (int 2:5 1))");
}

struct TextCase {
  std::string text;
  // Empty when the text is not exactly one expression.
  std::string dump;
};

// Blanks in front and line breaks behind are accepted, and the blanks count: in "  user.name" the
// first name is 1:3. A statement, a trailing comma or a second line makes the text more than one
// expression. 9223372036854775808 is one more than a signed 64-bit integer holds, so it is refused
// as well.
TEST(ParseExpressionText, AcceptsExactlyOneExpression) {
  const std::vector<TextCase> cases = {
      {"a + b * 2", "(infix 1:3 + (ident 1:1 a) (infix 1:7 * (ident 1:5 b) (int 1:9 2)))"},
      {"  user.name", "(member 1:7 (ident 1:3 user) (ident 1:8 name))"},
      {"items[0]\n", "(index 1:6 (ident 1:1 items) (int 1:7 0))"},
      {"f(x)\n\n", "(call 1:2 (ident 1:1 f) (ident 1:3 x))"},
      {"'quoted'", "(string 1:1 \"quoted\")"},
      {"", ""},
      {"a b", ""},
      {"x = 1", ""},
      {"a,", ""},
      {"1 +", ""},
      {"a\n  b", ""},
      {"a\nb", ""},
      {"9223372036854775808", ""},
      {"a !", ""},
  };
  for (const TextCase& c : cases) {
    std::optional<ast::Expression> expression = parse_expression_text(c.text);
    // A missing expression is turned into the empty string, so a refused text matches a case whose
    // dump is empty.
    EXPECT_EQ(expression ? ast::dump(*expression) : "", c.dump) << "text: " << c.text;
  }
}

// A keyword after a dot is an attribute's name, as in `re.match(...)` and `m.case`; a dot
// followed by anything else that is no name stays an error.
TEST(ParseExpressionText, KeywordAfterADotIsAnAttributeName) {
  // A chain nests to the left: in "a.if.for" the outer member stands at the second dot, 1:5, and
  // holds a.if as its object.
  const std::vector<TextCase> cases = {
      {"re.match", "(member 1:3 (ident 1:1 re) (ident 1:4 match))"},
      {"m.case", "(member 1:2 (ident 1:1 m) (ident 1:3 case))"},
      {"a.if.for", "(member 1:5 (member 1:2 (ident 1:1 a) (ident 1:3 if)) (ident 1:6 for))"},
      {"re.match(p, s)",
       "(call 1:9 (member 1:3 (ident 1:1 re) (ident 1:4 match)) (ident 1:10 p) (ident 1:13 s))"},
      {"a.1", ""},
      {"a.", ""},
  };
  for (const TextCase& c : cases) {
    std::optional<ast::Expression> expression = parse_expression_text(c.text);
    EXPECT_EQ(expression ? ast::dump(*expression) : "", c.dump) << "text: " << c.text;
  }
}

// For a statement this is its first token, except that an async function keeps its def. The line
// is compared too, because several statements here share a token kind or span two lines.
TEST(TokenOf, GivesTheTokenEachNodeStartedAt) {
  ParseResult result = parse_source(
      "x = 1\n"
      "obj.field = 2\n"
      "def f():\n"
      "    return\n"
      "async def g():\n"
      "    raise\n"
      "$ \"m\" f()\n"
      "from m import a\n"
      "import m\n");
  ASSERT_TRUE(result.errors.empty());
  const std::vector<std::pair<TokenKind, std::uint64_t>> expected = {
      {TokenKind::IDENT, 1},  {TokenKind::IDENT, 2}, {TokenKind::DEF, 3},   {TokenKind::DEF, 5},
      {TokenKind::DOLLAR, 7}, {TokenKind::FROM, 8},  {TokenKind::IMPORT, 9}};
  // Stops the test on a different count, since the loop indexes both lists with the same i.
  ASSERT_EQ(result.program.statements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ast::NodeToken& token = ast::token_of(result.program.statements[i]);
    EXPECT_EQ(token.kind, expected[i].first) << "statement " << i;
    EXPECT_EQ(token.line, expected[i].second) << "statement " << i;
  }

  // Forms that follow or join an operand keep the token that makes them, not their first one: the
  // dot of a.b, the parenthesis of f(x), the or of a or b. Parentheses used for grouping leave no
  // trace, so (7) is found at its number.
  const std::vector<std::pair<std::string, TokenKind>> expressions = {
      {"a.b", TokenKind::DOT},    {"f(x)", TokenKind::LPAREN}, {"a[0]", TokenKind::LBRACKET},
      {"-x", TokenKind::MINUS},   {"a or b", TokenKind::OR},   {"{1: 2}", TokenKind::LBRACE},
      {"(7)", TokenKind::NUMBER}, {"orv f()", TokenKind::ORV}, {"self", TokenKind::SELF}};
  for (const auto& [text, kind] : expressions) {
    std::optional<ast::Expression> expression = parse_expression_text(text);
    ASSERT_TRUE(expression) << text;
    EXPECT_EQ(ast::token_of(*expression).kind, kind) << text;
  }
}

// A node holds a line up to 2^32 - 1 and a column up to 2^24 - 1. One more than that is held at
// the maximum, where plain narrowing would wrap it to 0; the second half checks that the maximum
// itself is kept unchanged.
TEST(TokenOf, PlacesBeyondWhatANodeHoldsStayAtTheLargestValue) {
  Token token;
  token.kind = TokenKind::IDENT;
  token.line = 4'294'967'296;
  token.column = 16'777'216;
  const ast::NodeToken kept(token);
  EXPECT_EQ(kept.kind, TokenKind::IDENT);
  EXPECT_EQ(kept.line, 4'294'967'295u);
  EXPECT_EQ(kept.column, 16'777'215u);

  token.line = 4'294'967'295;
  token.column = 16'777'215;
  const ast::NodeToken largest(token);
  EXPECT_EQ(largest.line, 4'294'967'295u);
  EXPECT_EQ(largest.column, 16'777'215u);
}

TEST(SyntaxTree, CopyIsDeepAndOutlivesTheOriginal) {
  const std::string source =
      "class C:\n"
      "    def m(self, x: list[int]) -> int:\n"
      "        match x:\n"
      "            case 1:\n"
      "                return [a.b(c)[d], {e: -f}]\n"
      "            case _:\n"
      "                self.n = 0\n"
      "                n: int = 1\n"
      "                for i in x:\n"
      "                    if i > 0:\n"
      "                        self.n = i\n"
      "                with open(\"p\") as f:\n"
      "                    $ (\"IOError\", \"reading\") f.read()\n"
      "                try:\n"
      "                    pass\n"
      "                except E as e:\n"
      "                    pass\n"
      "                else:\n"
      "                    pass\n"
      "                finally:\n"
      "                    pass\n";
  ParseResult parsed = parse_source(source);
  ASSERT_EQ(messages_of(parsed.errors), std::vector<std::string>{});
  // The tree is moved into an optional so that reset() can destroy it in the middle of the test,
  // while the copy is still in scope.
  std::optional<ast::Program> original = std::move(parsed.program);
  const std::string expected = ast::dump(*original);
  // Makes sure that the dump reaches the nested statements and types; otherwise two equal dumps
  // would say little about the copy.
  for (std::string_view part : {"(with", "(try", "(for", "(if", "int", "IOError", "finally"}) {
    EXPECT_NE(expected.find(part), std::string::npos) << part;
  }
  ast::Program copy = *original;
  // The order matters: the expected dump is taken first, then the copy, and the original is
  // destroyed before the copy is dumped. A copy that pointed into the original's nodes would read
  // freed memory here.
  original.reset();
  EXPECT_EQ(ast::dump(copy), expected);
}

struct MessageCase {
  std::string source;
  // Every message, in order; empty when the source parses.
  std::vector<std::string> messages;
};

// The whole list is compared, so a follow-on message after the expected one fails a case just as a
// missing one does.
TEST(Messages, SayWhatIsWrongAndWhere) {
  // A bad assignment is reported at its operator: column 5 in "f() = 5". A missing colon is
  // reported right behind the header's last token, whatever comment follows: "while n > 0" ends in
  // column 11, so the fault is 1:12. The integer cases turn on 2^63, which is refused by itself,
  // in decimal and in hexadecimal, but accepted straight after a minus.
  const std::vector<MessageCase> cases = {
      // One statement per line: whatever follows a complete statement on its line is reported,
      // once.
      {"print \"hello\"\n", {"expected end of line after statement, got STRING at 1:7"}},
      {"x = 1 2\n", {"expected end of line after statement, got NUMBER at 1:7"}},
      {"x = 1 y = 2\n", {"expected end of line after statement, got IDENT at 1:7"}},
      {"def f():\n    return 1 2\n", {"expected end of line after statement, got NUMBER at 2:14"}},
      {"if a: f() g()\n", {"expected end of line after statement, got IDENT at 1:11"}},
      {"if a: f() else: g()\n", {"expected end of line after statement, got ELSE at 1:11"}},
      // Only a name, an attribute or an element can be stored to.
      {"f() = 5\n",
       {"cannot assign to function call here. Maybe you meant '==' instead of '='? at 1:5"}},
      {"1 = x\n", {"cannot assign to literal here. Maybe you meant '==' instead of '='? at 1:3"}},
      {"a + b = 1\n",
       {"cannot assign to expression here. Maybe you meant '==' instead of '='? at 1:7"}},
      {"{} = 1\n",
       {"cannot assign to dict literal here. Maybe you meant '==' instead of '='? at 1:4"}},
      {"enum E:\n    A = 1 2\n    B, C\n",
       {"expected end of line after statement, got NUMBER at 2:11"}},
      {"$ \"loading\" x = 1\nif a: b = 1\nenum E: A, B\n", {}},
      // A string must close on its line.
      {"x = 'abc\ny = 1\n", {"unterminated string starting at 1:5"}},
      {"print(\"abc)\n", {"unterminated string starting at 1:7"}},
      {"s = f\"{x}\n", {"unterminated string starting at 1:5"}},
      {"s = \"\"\"never\nclosed\n", {"unterminated string starting at 1:5"}},
      // Six mistakes give six messages: the rest of a failed line is passed over, and so is the
      // indentation of a failed header's body.
      {"def f(x)\n    return x\nprint \"x\"\nz = 1 +\nif z\n    z = 2\nfor in xs:\n    q = 1\n"
       "w = ]\nok = 1\n",
       {"expected next token to be :, got NEWLINE instead at 1:9",
        "expected end of line after statement, got STRING at 3:7",
        "no prefix parse function for NEWLINE found at 4:8",
        "expected next token to be :, got NEWLINE instead at 5:5", "'in' is a reserved word at 7:5",
        "unmatched ']' at 9:5"}},
      // An augmented assignment reads its target twice, so the target may not call anything.
      {"xs[f()] += 1\n",
       {"augmented assignment to a target that calls a function is not supported: assign the "
        "object or index to a variable first at 1:9"}},
      {"f() += 1\n", {"cannot assign to function call here. Maybe you meant '==' instead of '='? at 1:5"}},
      {"a, b += 1\n", {"'tuple' is an illegal expression for augmented assignment at 1:6"}},
      // A missing colon belongs at the end of its header's line.
      {"if True\n    x = 1\n",
       {"expected next token to be :, got NEWLINE instead at 1:8"}},
      {"while n > 0  # count down\n", {"expected next token to be :, got NEWLINE instead at 1:12"}},
      // Reserved words named as such where a name belongs; the rest of a failed line is passed
      // over, and the next line read afresh.
      {"for fn in fs:\n    print(fn)\n",
       {"'fn' is a reserved word at 1:5", "'fn' is a reserved word at 2:11"}},
      {"match = 1\n", {"'match' is a reserved word at 1:1"}},
      {"print(struct)\n", {"'struct' is a reserved word at 1:7"}},
      {"def f(case):\n    return 1\n",
       {"'case' is a reserved word at 1:7"}},
      {"class async:\n    def m(self):\n        return 1\n",
       {"'async' is a reserved word at 1:7"}},
      {"import json as protocol\n",
       {"'protocol' is a reserved word at 1:16"}},
      {"with open(p) as orv:\n    x = 1\n",
       {"'orv' is a reserved word at 1:17"}},
      // Parameters.
      {"def f(a, a):\n    return a\n",
       {"duplicate argument 'a' in function definition at 1:10"}},
      {"class C:\n    def m(self, x, self):\n        return x\n",
       {"duplicate argument 'self' in function definition at 2:20"}},
      // Integers: the smallest one is written as a negated literal; one beyond is refused where it
      // stands.
      {"x = -9223372036854775808\n", {}},
      {"x = 9223372036854775808\n", {"could not parse \"9223372036854775808\" as integer at 1:5"}},
      {"x = -0x8000000000000000\n", {}},
      {"x = 0x8000000000000000\n", {"could not parse \"0x8000000000000000\" as integer at 1:5"}},
      {"x = 0b1_0000000000000000000000000000000000000000000000000000000000000000\n",
       {"could not parse \"0b1_0000000000000000000000000000000000000000000000000000000000000000\" as "
        "integer at 1:5"}},
      {"x = 1e309\n", {"could not parse \"1e309\" as float at 1:5"}},
      // A bracket left open takes the rest of the text in: that is the fault reported, and what
      // the parser finds wrong after it is not. The faults before it stay.
      {"x = 1 +\nxs = [1, 2\nprint(xs)\nif y\n", {"no prefix parse function for NEWLINE found at 1:8",
                                                   "'[' was never closed at 2:6"}},
      {"x = [1,\n2)\n",
       {"closing parenthesis ')' does not match opening parenthesis '[' on line 1 at 2:2"}},
      {"x = 1)\n", {"unmatched ')' at 1:6"}},
      // Annotations are read as Python writes them.
      {"def f(x: int | None, g: Callable[[int], str], h: typing.Any) -> dict[str, list[int]] | "
       "None:\n"
       "    y: \"Point\" | None = None\n"
       "    return y\n",
       {}},
      {"def h(d: tuple[int, ...]) -> Callable[..., int]:\n    return d\n", {}},
      {"def h(d: tuple[int, . ..]):\n    return d\n",
       {"expected '...' in a type at 1:23"}},
      // A task of a method of self.
      {"class C:\n    def m(self):\n        return await orv self.n(1)\n", {}},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(messages_of(parse_source(c.source).errors), c.messages) << c.source;
  }
}

TEST(Annotations, AreKeptAsWritten) {
  ParseResult result = parse_source("x: int | list[str] | None = 1\ndef f(g: Callable[[int], str]):\n    return g\n");
  ASSERT_EQ(messages_of(result.errors), std::vector<std::string>{});
  const std::string tree = ast::dump(result.program);
  // The alternatives of a union lie side by side under one "|" node, not in nested pairs, and that
  // node stands at the first of them, 1:4. The search is for a part of the dump, so the rest of
  // the tree may change.
  EXPECT_NE(tree.find("(type 1:4 | (type 1:4 int) (type 1:10 list (type 1:15 str)) (type 1:22 None))"),
            std::string::npos)
      << tree;
  // The parameter list of Callable is a type node of its own, named [] and placed at its inner
  // bracket, 2:19.
  EXPECT_NE(tree.find("(type 2:10 Callable (type 2:19 [] (type 2:20 int)) (type 2:26 str))"),
            std::string::npos)
      << tree;
  ParseResult ellipsis = parse_source("def f(t: tuple[int, ...]):\n    return t\n");
  ASSERT_EQ(messages_of(ellipsis.errors), std::vector<std::string>{});
  // The three dots are one type node at the first dot, 1:21.
  EXPECT_NE(ast::dump(ellipsis.program).find("(type 1:10 tuple (type 1:16 int) (type 1:21 ...))"),
            std::string::npos)
      << ast::dump(ellipsis.program);
}

// With a line break and a definition behind it, the context adds no statement and does not wrap
// the function: the program holds one statement, the function itself. In contrast, a context with
// its statement on the same line gives a node that starts at the dollar sign, as the TokenOf test
// shows.
TEST(ErrorContext, BeforeADefinitionLeavesTheDefinitionAlone) {
  ParseResult result = parse_source("$ \"defining\"\ndef f():\n    return 1\n");
  ASSERT_EQ(messages_of(result.errors), std::vector<std::string>{});
  ASSERT_EQ(result.program.statements.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ast::FunctionStatement>(result.program.statements[0].node));
}

}  // namespace
}  // namespace orvalite
