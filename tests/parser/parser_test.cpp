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

void PrintTo(const NestingCase& nesting, std::ostream* out) { *out << nesting.name; }

class Nesting : public testing::TestWithParam<NestingCase> {};

TEST_P(Nesting, IsBoundedAndReported) {
  const NestingCase& nesting = GetParam();
  ParseResult result = parse_source(nesting.source);
  if (nesting.first_error.empty()) {
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.program.statements.size(), 1u);
    return;
  }
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.front(), nesting.first_error);
}

const int LIMIT = Parser::MAX_NESTING;
const int HUGE_DEPTH = 100'000;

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
                    // Each operator nests the tree built so far one level deeper, and its right
                    // operand sits one level below the operator.
                    NestingCase{"operator_chain_at_limit", "1" + repeated(" + 1", LIMIT - 2), ""},
                    NestingCase{"huge_operator_chain", "1" + repeated(" + 1", HUGE_DEPTH),
                                "expression nested too deeply at 1:3997"},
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

TEST(NestingRecovery, ParsingGoesOnAfterTheDeepLine) {
  ParseResult result = parse_source(repeated("(", HUGE_DEPTH) + "\ny = 1\n");
  ASSERT_FALSE(result.program.statements.empty());
  EXPECT_EQ(ast::dump(result.program.statements.back()), "(assign 2:1 y (int 2:5 1))");
}

struct TextCase {
  std::string text;
  // Empty when the text is not exactly one expression.
  std::string dump;
};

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
    EXPECT_EQ(expression ? ast::dump(*expression) : "", c.dump) << "text: " << c.text;
  }
}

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
  ASSERT_EQ(result.program.statements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ast::NodeToken& token = ast::token_of(result.program.statements[i]);
    EXPECT_EQ(token.kind, expected[i].first) << "statement " << i;
    EXPECT_EQ(token.line, expected[i].second) << "statement " << i;
  }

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
  ASSERT_EQ(parsed.errors, std::vector<std::string>{});
  std::optional<ast::Program> original = std::move(parsed.program);
  const std::string expected = ast::dump(*original);
  for (std::string_view part : {"(with", "(try", "(for", "(if", "int", "IOError", "finally"}) {
    EXPECT_NE(expected.find(part), std::string::npos) << part;
  }
  ast::Program copy = *original;
  original.reset();
  EXPECT_EQ(ast::dump(copy), expected);
}

}  // namespace
}  // namespace orvalite
