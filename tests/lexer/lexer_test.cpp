/*
 * Runs small sources through the lexer and compares the tokens with tables written by hand. A
 * row's source goes to lex_all, which drains a fresh Lexer into Tok copies, and the LexesTo
 * fixture compares that list with the row's expected one, so a missing, extra or moved token fails
 * just as a wrong one does. Each table reaches the fixture through its own
 * INSTANTIATE_TEST_SUITE_P line, and a table without one would not run. Character offsets are not
 * part of Tok and have a separate test. The last tests start from the token kinds instead,
 * expanding lexer/tokens.def a second time to learn which kinds are reserved words.
 */
#include "lexer/lexer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvalite {
namespace {

using enum TokenKind;

// A token as the tables write it, with its own copy of the text, so it stays usable after the
// Lexer that gave it is gone. The character offset is left out, so a wrong offset does not show in
// a table and is caught in OffsetsIndexCharacters.
struct Tok {
  TokenKind kind;
  // What this holds depends on the kind: the text as written for names and numbers, the content
  // without quotes for a STRING, nothing for INDENT, DEDENT and EOF_, and for ILLEGAL either the
  // character itself or a message.
  std::string literal;
  // Lines and columns count from 1. For a fault the position is where the construct began, so an
  // unterminated string is reported at its opening quote and not where the lexer gave up.
  std::uint64_t line;
  std::uint64_t column;

  // Compares all four members. std::vector's own comparison, and with it EXPECT_EQ on whole token
  // lists, depends on this operator.
  bool operator==(const Tok&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Tok.
// Without it a failed comparison would print the struct as raw bytes.
void PrintTo(const Tok& tok, std::ostream* out) {
  *out << token_kind_display(tok.kind) << " \"";
  for (char c : tok.literal) {
    // Line breaks are written as escapes so that a NEWLINE token or a triple-quoted string does
    // not split the failure message. Other bytes go out unchanged, so UTF-8 text stays readable.
    if (c == '\n') {
      *out << "\\n";
    } else if (c == '\r') {
      *out << "\\r";
    } else {
      *out << c;
    }
  }
  *out << "\" " << tok.line << ':' << tok.column;
}

// Every token up to and including the first EOF; the bound turns a lexer that never ends into
// a failure instead of a hang.
std::vector<Tok> lex_all(std::string_view source) {
  Lexer lexer(source);
  std::vector<Tok> tokens;
  // If the bound is reached, the list ends without EOF_ and cannot equal a table row, since the
  // rows all end with one.
  for (int i = 0; i < 10000; ++i) {
    Token token = lexer.next_token();
    // The literal is copied into a std::string here because the list outlives the lexer, which is
    // destroyed on return.
    tokens.push_back({token.kind, std::string(token.literal), token.line, token.column});
    if (token.kind == EOF_) {
      break;
    }
  }
  return tokens;
}

// One row of a table. The name becomes the last part of the test's name, so it must be unique
// within its table and made of letters and digits. The source is a std::string because some rows
// hold a NUL byte, which needs the constructor that takes a length: std::string("a\0b\nc", 5)
// keeps all five bytes, while the bare literal would stop after the a.
struct LexCase {
  std::string name;
  std::string source;
  std::vector<Tok> expected;
};

// GoogleTest prints a parameter when it lists tests or reports a failure; the name is enough
// there, and the token lists are printed by the comparison itself.
void PrintTo(const LexCase& c, std::ostream* out) { *out << c.name; }

// Holds no state, so one fixture and one test body serve all the tables, and the cases do not
// depend on their order.
class LexesTo : public testing::TestWithParam<LexCase> {};

// The lists are compared whole, EOF_ included, so a row also fixes where the input ends: a lexer
// that miscounts a trailing comment or a closing quote fails on the last token.
TEST_P(LexesTo, KindLiteralLineColumn) {
  EXPECT_EQ(lex_all(GetParam().source), GetParam().expected);
}

// Replaces GoogleTest's default numbering, so that a failure names its row and adding a row in the
// middle does not rename the ones after it.
std::string case_name(const testing::TestParamInfo<LexCase>& info) { return info.param.name; }

// Positions count characters, not bytes. In ColumnsCountCharactersNotBytes the opening quote is
// column 1, the two-byte and the three-byte character are 2 and 3, the closing quote 4 and the
// space 5, which puts x at 6 although it is the ninth byte. A NUL acts as the end of the input:
// EOF_ stands at the NUL's own column and what follows it is not lexed. The rows with seventeen
// letters before the NUL check the same rule after a long stretch of plain ASCII.
const LexCase BASICS[] = {
    {"Empty", "", {{EOF_, "", 1, 1}}},
    {"AssignmentThenNextLine",
     "x = 1\ny",
     {{IDENT, "x", 1, 1},
      {ASSIGN, "=", 1, 3},
      {NUMBER, "1", 1, 5},
      {NEWLINE, "\n", 1, 6},
      {IDENT, "y", 2, 1},
      {EOF_, "", 2, 2}}},
    {"LeadingNewline", "\nx", {{NEWLINE, "\n", 1, 1}, {IDENT, "x", 2, 1}, {EOF_, "", 2, 2}}},
    {"KeywordsAndLookalikes",
     "True true None none _ orv orvx Self self def_ x1 elif",
     {{TRUE, "True", 1, 1},
      {IDENT, "true", 1, 6},
      {NONE, "None", 1, 11},
      {IDENT, "none", 1, 16},
      {IDENT, "_", 1, 21},
      {ORV, "orv", 1, 23},
      {IDENT, "orvx", 1, 27},
      {IDENT, "Self", 1, 32},
      {SELF, "self", 1, 37},
      {IDENT, "def_", 1, 42},
      {IDENT, "x1", 1, 47},
      {ELIF, "elif", 1, 50},
      {EOF_, "", 1, 54}}},
    {"TabAndCarriageReturnBetweenTokens",
     "a\tb\rc",
     {{IDENT, "a", 1, 1}, {IDENT, "b", 1, 3}, {IDENT, "c", 1, 5}, {EOF_, "", 1, 6}}},
    {"ColumnsCountCharactersNotBytes",
     "'\xC3\xA9\xE2\x82\xAC' x",
     {{STRING, "\xC3\xA9\xE2\x82\xAC", 1, 1}, {IDENT, "x", 1, 6}, {EOF_, "", 1, 7}}},
    {"ByteOrderMarkAtStartIsSkipped",
     "\xEF\xBB\xBFx = 1",
     {{IDENT, "x", 1, 1}, {ASSIGN, "=", 1, 3}, {NUMBER, "1", 1, 5}, {EOF_, "", 1, 6}}},
    {"ByteOrderMarkElsewhereIsIllegal",
     "a\xEF\xBB\xBF",
     {{IDENT, "a", 1, 1}, {ILLEGAL, "\xEF\xBB\xBF", 1, 2}, {EOF_, "", 1, 3}}},
    {"NulEndsTheInput", std::string("a\0b\nc", 5), {{IDENT, "a", 1, 1}, {EOF_, "", 1, 2}}},
    {"NulAfterLongAsciiRun",
     std::string("abcdefghijklmnopq\0r", 19),
     {{IDENT, "abcdefghijklmnopq", 1, 1}, {EOF_, "", 1, 18}}},
    {"NonAsciiCharactersCountOnceEach",
     "f'\xC3\xA9{x}' '''\xE2\x82\xAC''' y # \xC3\xA9\xF0\x9F\x98\x80",
     {{FSTRING, "f'\xC3\xA9{x}'", 1, 1},
      {TRIPLE_STRING, "\xE2\x82\xAC", 1, 9},
      {IDENT, "y", 1, 17},
      {EOF_, "", 1, 23}}},
    {"NulEndsAnOpenString",
     std::string("'ab\0cd'", 7),
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1}, {EOF_, "", 1, 4}}},
};
// The first argument is the prefix of the full test name, as in
// Basics/LexesTo.KindLiteralLineColumn/Empty, so it must differ between the tables of this
// fixture.
INSTANTIATE_TEST_SUITE_P(Basics, LexesTo, testing::ValuesIn(BASICS), case_name);

// A line's width is compared with the widths of the open blocks. In DedentSeveralLevels the widths
// 2, 4 and 6 are open when a line of width 2 comes, so 6 and 4 close and two DEDENTs appear. An
// empty line gives no token of its own, but a line holding spaces or a carriage return gives one
// more NEWLINE; neither opens or closes a block. With CRLF the carriage return takes a column, so
// the NEWLINE after "if a:" is at column 7 and not 6.
const LexCase INDENTATION[] = {
    {"FirstLineIndentIsNotExamined",
     "    a\n    b",
     {{IDENT, "a", 1, 5},
      {NEWLINE, "\n", 1, 6},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 5},
      {EOF_, "", 2, 6}}},
    {"BlockThenDedent",
     "if a:\n    b\nc",
     {{IF, "if", 1, 1},
      {IDENT, "a", 1, 4},
      {COLON, ":", 1, 5},
      {NEWLINE, "\n", 1, 6},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 5},
      {NEWLINE, "\n", 2, 6},
      {DEDENT, "", 3, 1},
      {IDENT, "c", 3, 1},
      {EOF_, "", 3, 2}}},
    // The first DEDENT sits at column 1, the owed ones at the first non-space character.
    {"DedentSeveralLevels",
     "a\n  b\n    c\n      d\n  e",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {INDENT, "", 3, 1},
      {IDENT, "c", 3, 5},
      {NEWLINE, "\n", 3, 6},
      {INDENT, "", 4, 1},
      {IDENT, "d", 4, 7},
      {NEWLINE, "\n", 4, 8},
      {DEDENT, "", 5, 1},
      {DEDENT, "", 5, 3},
      {IDENT, "e", 5, 3},
      {EOF_, "", 5, 4}}},
    {"DedentToUnknownWidth",
     "a\n    b\n        c\n  d\n    e",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 5},
      {NEWLINE, "\n", 2, 6},
      {INDENT, "", 3, 1},
      {IDENT, "c", 3, 9},
      {NEWLINE, "\n", 3, 10},
      {ILLEGAL, "indentation does not match any outer indentation level", 4, 3},
      {IDENT, "d", 4, 3},
      {NEWLINE, "\n", 4, 4},
      // Both levels were closed by the failed dedent, so width 4 opens a block again.
      {INDENT, "", 5, 1},
      {IDENT, "e", 5, 5},
      {EOF_, "", 5, 6}}},
    {"EmptyLineInsideBlock",
     "a\n  b\n\n\n  c",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {IDENT, "c", 5, 3},
      {EOF_, "", 5, 4}}},
    {"SpacesOnlyLineGivesExtraNewline",
     "a\n  b\n   \n  c",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {NEWLINE, "\n", 3, 4},
      {IDENT, "c", 4, 3},
      {EOF_, "", 4, 4}}},
    {"TabInIndentation",
     "a\n\tb\n  \tc",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {ILLEGAL, "tab character not allowed", 2, 1},
      {IDENT, "b", 2, 2},
      {NEWLINE, "\n", 2, 3},
      {ILLEGAL, "tab character not allowed", 3, 3},
      {IDENT, "c", 3, 4},
      {EOF_, "", 3, 5}}},
    {"EndInsideOneLevel",
     "a\n  b\n",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {EOF_, "", 3, 1}}},
    {"EndInsideTwoLevels",
     "a\n b\n  c",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 2},
      {NEWLINE, "\n", 2, 3},
      {INDENT, "", 3, 1},
      {IDENT, "c", 3, 3},
      {DEDENT, "", 3, 4},
      {EOF_, "", 3, 4}}},
    {"EndInsideThreeLevels",
     "a\n b\n  c\n   d\n",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 2},
      {NEWLINE, "\n", 2, 3},
      {INDENT, "", 3, 1},
      {IDENT, "c", 3, 3},
      {NEWLINE, "\n", 3, 4},
      {INDENT, "", 4, 1},
      {IDENT, "d", 4, 4},
      {NEWLINE, "\n", 4, 5},
      {DEDENT, "", 5, 1},
      {DEDENT, "", 5, 1},
      {DEDENT, "", 5, 1},
      {EOF_, "", 5, 1}}},
    {"EndInsideFourLevelsOwesSixDedents",
     "a\n b\n  c\n   d\n    e",
     {{IDENT, "a", 1, 1},    {NEWLINE, "\n", 1, 2}, {INDENT, "", 2, 1},    {IDENT, "b", 2, 2},
      {NEWLINE, "\n", 2, 3}, {INDENT, "", 3, 1},    {IDENT, "c", 3, 3},    {NEWLINE, "\n", 3, 4},
      {INDENT, "", 4, 1},    {IDENT, "d", 4, 4},    {NEWLINE, "\n", 4, 5}, {INDENT, "", 5, 1},
      {IDENT, "e", 5, 5},    {DEDENT, "", 5, 6},    {DEDENT, "", 5, 6},    {DEDENT, "", 5, 6},
      {DEDENT, "", 5, 6},    {DEDENT, "", 5, 6},    {DEDENT, "", 5, 6},    {EOF_, "", 5, 6}}},
    // Blank lines of a CRLF file are blank lines, not width-0 lines that close the block.
    {"CrlfBlankLinesKeepTheBlockOpen",
     "if a:\r\n    b\r\n\r\n    \r\n    c\r\n",
     {{IF, "if", 1, 1},
      {IDENT, "a", 1, 4},
      {COLON, ":", 1, 5},
      {NEWLINE, "\n", 1, 7},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 5},
      {NEWLINE, "\n", 2, 7},
      {NEWLINE, "\n", 3, 2},
      {NEWLINE, "\n", 4, 6},
      {IDENT, "c", 5, 5},
      {NEWLINE, "\n", 5, 7},
      {EOF_, "", 6, 1}}},
    {"CrlfDedent",
     "a\r\n  b\r\nc\r\n",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 3},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 5},
      {DEDENT, "", 3, 1},
      {IDENT, "c", 3, 1},
      {NEWLINE, "\n", 3, 3},
      {EOF_, "", 4, 1}}},
    {"CarriageReturnAtEndOfInputIsBlank",
     "a\n  b\n\r",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {EOF_, "", 3, 2}}},
    {"CarriageReturnBeforeContentIsIndentation",
     "a\n  b\n\rc",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {DEDENT, "", 3, 1},
      {IDENT, "c", 3, 2},
      {EOF_, "", 3, 3}}},
};
// The EndInside rows pin how many DEDENTs come before EOF_ when the input ends with blocks open:
// none for one level, one for two, three for three and six for four. A consumer must therefore not
// expect as many DEDENTs as INDENTs at the end of the input.
INSTANTIATE_TEST_SUITE_P(Indentation, LexesTo, testing::ValuesIn(INDENTATION), case_name);

// A comment starting in column 1 disappears together with its line break, while an indented one
// leaves the NEWLINE of its line: "      # deeper" is 14 characters long, so that NEWLINE is at
// column 15. In neither case is the comment's width compared with the open blocks, so "# one" does
// not close the block of width 2 and "# deeper" does not open another.
const LexCase COMMENTS[] = {
    {"OnlyAComment", "# note", {{EOF_, "", 1, 7}}},
    {"AfterCode",
     "x # note\ny",
     {{IDENT, "x", 1, 1}, {NEWLINE, "\n", 1, 9}, {IDENT, "y", 2, 1}, {EOF_, "", 2, 2}}},
    {"CommentLinesAtLineStartAreSkipped",
     "a\n  b\n# one\n# two \xC3\xA9\n  c",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {IDENT, "c", 5, 3},
      {EOF_, "", 5, 4}}},
    {"IndentedCommentLineGivesExtraNewline",
     "a\n  b\n      # deeper\n  c",
     {{IDENT, "a", 1, 1},
      {NEWLINE, "\n", 1, 2},
      {INDENT, "", 2, 1},
      {IDENT, "b", 2, 3},
      {NEWLINE, "\n", 2, 4},
      {NEWLINE, "\n", 3, 15},
      {IDENT, "c", 4, 3},
      {EOF_, "", 4, 4}}},
    {"HashInsideStringIsNoComment", "'#x' # y", {{STRING, "#x", 1, 1}, {EOF_, "", 1, 9}}},
};
INSTANTIATE_TEST_SUITE_P(Comments, LexesTo, testing::ValuesIn(COMMENTS), case_name);

// A plain string's literal is its content with the known escapes resolved, a triple-quoted one's
// is its raw content, and both are placed at the opening quote. The sources are escaped once more
// for C++, so '\\' in a row is one backslash to the lexer. The two kinds also differ when left
// open: a quoted string stops at the line break, and the NEWLINE and the next line are lexed as
// usual, while a triple-quoted one takes everything up to EOF_.
const LexCase STRINGS[] = {
    {"EscapedQuote", "'a\\'b'", {{STRING, "a'b", 1, 1}, {EOF_, "", 1, 7}}},
    {"UnknownEscapeKeepsBackslash", "'a\\qb'", {{STRING, "a\\qb", 1, 1}, {EOF_, "", 1, 7}}},
    {"AllEscapes", "\"\\n\\r\\t\\\\\\\"\\'\"", {{STRING, "\n\r\t\\\"'", 1, 1}, {EOF_, "", 1, 15}}},
    {"EscapedBackslashBeforeClosingQuote",
     "'a\\\\' b",
     {{STRING, "a\\", 1, 1}, {IDENT, "b", 1, 7}, {EOF_, "", 1, 8}}},
    {"EmptyStrings", "'' \"\"", {{STRING, "", 1, 1}, {STRING, "", 1, 4}, {EOF_, "", 1, 6}}},
    {"OtherQuoteInside", "\"it's\"", {{STRING, "it's", 1, 1}, {EOF_, "", 1, 7}}},
    // A quoted string ends on its line: a line break or the end of the input before the closing
    // quote leaves it open, and lexing goes on after it.
    {"LineBreakLeavesItOpen",
     "'a\nb' c",
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1},
      {NEWLINE, "\n", 1, 3},
      {IDENT, "b", 2, 1},
      {ILLEGAL, "unterminated string starting at 2:2", 2, 2},
      {EOF_, "", 2, 5}}},
    {"UnterminatedAtEnd",
     "x = 'abc",
     {{IDENT, "x", 1, 1},
      {ASSIGN, "=", 1, 3},
      {ILLEGAL, "unterminated string starting at 1:5", 1, 5},
      {EOF_, "", 1, 9}}},
    {"UnterminatedWithTrailingBackslash",
     "'ab\\",
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1}, {EOF_, "", 1, 6}}},
    {"DoubledBracesStayPlain", "'{{x}}'", {{STRING, "{{x}}", 1, 1}, {EOF_, "", 1, 8}}},
    // The fields of str.format and the counts of a regular expression are no placeholders: a
    // plain string holding only those stays a string, braces as written.
    {"FormatFieldsStayPlain",
     "'{} {0} {:.2f} {1!r:>{}} {0[1]} { } [a-z]{2,} {2,5}'",
     {{STRING, "{} {0} {:.2f} {1!r:>{}} {0[1]} { } [a-z]{2,} {2,5}", 1, 1}, {EOF_, "", 1, 53}}},
    {"OnePlaceholderAmongFieldsMakesInterpolated",
     "'{} {n}'",
     {{FSTRING, "i'{} {n}'", 1, 1}, {EOF_, "", 1, 9}}},
    {"QuotedBraceInsidePlaceholder",
     "'{d[\"}\"]}'",
     {{FSTRING, "i'{d[\"}\"]}'", 1, 1}, {EOF_, "", 1, 11}}},
    {"LoneBraceMakesInterpolated", "'{x}'", {{FSTRING, "i'{x}'", 1, 1}, {EOF_, "", 1, 6}}},
    {"InterpolatedKeepsProcessedEscapes",
     "\"a\\n{x}\\\"\"",
     {{FSTRING, "i\"a\n{x}\"\"", 1, 1}, {EOF_, "", 1, 11}}},
    {"ThirdBraceIsLone", "'{{{x}'", {{FSTRING, "i'{{{x}'", 1, 1}, {EOF_, "", 1, 8}}},
    {"TripleIsRaw",
     "'''a\\n'b''' c",
     {{TRIPLE_STRING, "a\\n'b", 1, 1}, {IDENT, "c", 1, 13}, {EOF_, "", 1, 14}}},
    {"TripleAcrossLines",
     "\"\"\"x\ny\"\"\" z",
     {{TRIPLE_STRING, "x\ny", 1, 1}, {IDENT, "z", 2, 6}, {EOF_, "", 2, 7}}},
    {"TripleEmpty", "''''''", {{TRIPLE_STRING, "", 1, 1}, {EOF_, "", 1, 7}}},
    {"TripleWithLoneBrace", "'''{x}\n'''", {{FSTRING, "i'''{x}\n'''", 1, 1}, {EOF_, "", 2, 4}}},
    {"TripleUnclosed",
     "x '''abc\n",
     {{IDENT, "x", 1, 1}, {ILLEGAL, "unterminated string starting at 1:3", 1, 3}, {EOF_, "", 2, 1}}},
    // A raw string keeps its backslashes, a backslash keeps the quote after it, and a
    // placeholder stays text; an r that starts a name is the name's.
    {"RawStringKeepsBackslashes",
     "r\"\\d{x}\\\"\" R'\\n' rate",
     {{STRING, "\\d{x}\\\"", 1, 1}, {STRING, "\\n", 1, 12}, {IDENT, "rate", 1, 18}, {EOF_, "", 1, 22}}},
    {"RawTriple", "r'''a\\'''", {{TRIPLE_STRING, "a\\", 1, 1}, {EOF_, "", 1, 10}}},
    {"RawUnclosedByItsLastBackslash",
     "r'a\\'\n",
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1}, {NEWLINE, "\n", 1, 6}, {EOF_, "", 2, 1}}},
    {"FStringKeepsSourceText",
     "f'a{x}\\'b' y",
     {{FSTRING, "f'a{x}\\'b'", 1, 1}, {IDENT, "y", 1, 12}, {EOF_, "", 1, 13}}},
    {"FStringEmpty", "f\"\"", {{FSTRING, "f\"\"", 1, 1}, {EOF_, "", 1, 4}}},
    {"FStringTriple",
     "f\"\"\"a\"b{x}\n\\n\"\"\" c",
     {{FSTRING, "f\"\"\"a\"b{x}\n\\n\"\"\"", 1, 1}, {IDENT, "c", 2, 7}, {EOF_, "", 2, 8}}},
    {"FStringUnclosed",
     "f'ab{x}\ny",
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1},
      {NEWLINE, "\n", 1, 8},
      {IDENT, "y", 2, 1},
      {EOF_, "", 2, 2}}},
    {"FStringTripleUnclosed",
     "f'''ab'\n",
     {{ILLEGAL, "unterminated string starting at 1:1", 1, 1}, {EOF_, "", 2, 1}}},
    {"FAloneOrLongerIsIdentifier",
     "f x fx'a'",
     {{IDENT, "f", 1, 1},
      {IDENT, "x", 1, 3},
      {IDENT, "fx", 1, 5},
      {STRING, "a", 1, 7},
      {EOF_, "", 1, 10}}},
};
// FSTRING covers two forms. A string written with f keeps its source text, prefix, quotes and
// escapes included. A string without the prefix that holds a placeholder gets an i in front, and
// its escapes are already resolved: "a\n{x}\"" becomes i"a, a real line break, then {x}"". The
// resolved quote looks just like the closing one, so the end of such a literal is its last quote
// and not the first that matches. Doubled braces count as text, so of three in a row the third
// opens the placeholder.
INSTANTIATE_TEST_SUITE_P(Strings, LexesTo, testing::ValuesIn(STRINGS), case_name);

// A number takes as much text as still forms one. In 1.2.3 the first dot has digits on both sides
// and the second cannot join, which gives 1.2, a dot and 3. An e belongs to the number if an
// exponent follows, so 1e5 is one token while 1else is 1 and the keyword. Leading zeros pass when
// the value is zero or has a fraction, as in 00 and 09.5.
const LexCase NUMBERS[] = {
    {"IntegersAndDecimals",
     "42 3.14 0 00",
     {{NUMBER, "42", 1, 1},
      {NUMBER, "3.14", 1, 4},
      {NUMBER, "0", 1, 9},
      {NUMBER, "00", 1, 11},
      {EOF_, "", 1, 13}}},
    {"DotNeedsDigitsOnBothSides",
     "1. .5 1.2.3",
     {{NUMBER, "1", 1, 1},
      {DOT, ".", 1, 2},
      {DOT, ".", 1, 4},
      {NUMBER, "5", 1, 5},
      {NUMBER, "1.2", 1, 7},
      {DOT, ".", 1, 10},
      {NUMBER, "3", 1, 11},
      {EOF_, "", 1, 12}}},
    // The literal is the text as written; the parser reads its value.
    {"ExponentsPrefixesAndUnderscores",
     "1e5 6.02E+23 1e-5 0xFF 0o17 0B101 0x_f 1_000 1_0.5_0 0_0 09.5 0e0",
     {{NUMBER, "1e5", 1, 1},
      {NUMBER, "6.02E+23", 1, 5},
      {NUMBER, "1e-5", 1, 14},
      {NUMBER, "0xFF", 1, 19},
      {NUMBER, "0o17", 1, 24},
      {NUMBER, "0B101", 1, 29},
      {NUMBER, "0x_f", 1, 35},
      {NUMBER, "1_000", 1, 40},
      {NUMBER, "1_0.5_0", 1, 46},
      {NUMBER, "0_0", 1, 54},
      {NUMBER, "09.5", 1, 58},
      {NUMBER, "0e0", 1, 63},
      {EOF_, "", 1, 66}}},
    // A keyword may follow a number with nothing between, as an `e` without digits may.
    {"KeywordJoinedToNumber",
     "1or 2 1else 0b1if",
     {{NUMBER, "1", 1, 1},
      {OR, "or", 1, 2},
      {NUMBER, "2", 1, 5},
      {NUMBER, "1", 1, 7},
      {ELSE, "else", 1, 8},
      {NUMBER, "0b1", 1, 13},
      {IF, "if", 1, 16},
      {EOF_, "", 1, 18}}},
    {"SignIsAnOperator",
     "-2",
     {{MINUS, "-", 1, 1}, {NUMBER, "2", 1, 2}, {EOF_, "", 1, 3}}},
    {"MethodOnNumber",
     "1.x",
     {{NUMBER, "1", 1, 1}, {DOT, ".", 1, 2}, {IDENT, "x", 1, 3}, {EOF_, "", 1, 4}}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, LexesTo, testing::ValuesIn(NUMBERS), case_name);

// A malformed number is one fault, with Python's message, passing over the name joined to it.
const LexCase MALFORMED_NUMBERS[] = {
    {"TrailingUnderscore", "1_ x", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {IDENT, "x", 1, 4}, {EOF_, "", 1, 5}}},
    {"DoubleUnderscore", "1__0", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {EOF_, "", 1, 5}}},
    {"UnderscoreBeforeExponent", "1_e5", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {EOF_, "", 1, 5}}},
    {"UnderscoreInExponent", "1e_5", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {EOF_, "", 1, 5}}},
    {"ExponentWithoutDigits", "1e+", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {PLUS, "+", 1, 3}, {EOF_, "", 1, 4}}},
    {"NameJoined", "12abc", {{ILLEGAL, "invalid decimal literal at 1:1", 1, 1}, {EOF_, "", 1, 6}}},
    {"LeadingZero",
     "012",
     {{ILLEGAL,
       "leading zeros in decimal integer literals are not permitted; use an 0o prefix for octal "
       "integers at 1:1",
       1, 1},
      {EOF_, "", 1, 4}}},
    {"LeadingZeroAfterUnderscore",
     "0_7",
     {{ILLEGAL,
       "leading zeros in decimal integer literals are not permitted; use an 0o prefix for octal "
       "integers at 1:1",
       1, 1},
      {EOF_, "", 1, 4}}},
    {"PrefixWithoutDigits", "0x", {{ILLEGAL, "invalid hexadecimal literal at 1:1", 1, 1}, {EOF_, "", 1, 3}}},
    {"PrefixThenUnderscore", "0b_", {{ILLEGAL, "invalid binary literal at 1:1", 1, 1}, {EOF_, "", 1, 4}}},
    {"NotAHexDigit", "0x1g", {{ILLEGAL, "invalid hexadecimal literal at 1:1", 1, 1}, {EOF_, "", 1, 5}}},
    {"NotABinaryDigit", "0b102", {{ILLEGAL, "invalid digit '2' in binary literal at 1:1", 1, 1}, {EOF_, "", 1, 6}}},
    {"NotAnOctalDigit", "0o8", {{ILLEGAL, "invalid digit '8' in octal literal at 1:1", 1, 1}, {EOF_, "", 1, 4}}},
};
// The position in these messages is the start of the number, not the character at fault: 0b102
// complains about the '2' in column 5 but says 1:1. Lexing resumes after the text that was passed
// over, so 12abc leaves nothing behind, while 1e+ leaves the plus sign as a token of its own at
// column 3.
INSTANTIATE_TEST_SUITE_P(MalformedNumbers, LexesTo, testing::ValuesIn(MALFORMED_NUMBERS), case_name);

// The rows run operators together so that a wrong choice of length shifts what follows. In
// <<<=<>>>=> the first three characters are no operator, so << is taken, then <= at column 3, and
// < alone at 5 because <> is not one either. From column 6 the text is >>>=, which splits into >>
// and >= and not into > and >>=.
const LexCase OPERATORS[] = {
    {"Arrow",
     "a->b",
     {{IDENT, "a", 1, 1}, {ARROW, "->", 1, 2}, {IDENT, "b", 1, 4}, {EOF_, "", 1, 5}}},
    {"AssignNegative",
     "a=-1",
     {{IDENT, "a", 1, 1},
      {ASSIGN, "=", 1, 2},
      {MINUS, "-", 1, 3},
      {NUMBER, "1", 1, 4},
      {EOF_, "", 1, 5}}},
    {"AugmentedAssignments",
     "+= -= //= **= <<= >>= |=",
     {{PLUS_ASSIGN, "+=", 1, 1},
      {MINUS_ASSIGN, "-=", 1, 4},
      {FLOOR_DIV_ASSIGN, "//=", 1, 7},
      {POWER_ASSIGN, "**=", 1, 11},
      {LEFT_SHIFT_ASSIGN, "<<=", 1, 15},
      {RIGHT_SHIFT_ASSIGN, ">>=", 1, 19},
      {PIPE_ASSIGN, "|=", 1, 23},
      {EOF_, "", 1, 25}}},
    // The longest operator the text starts with is read, whatever others share its first
    // character.
    {"ShiftsAndComparisons",
     "<<<=<>>>=>",
     {{LEFT_SHIFT, "<<", 1, 1},
      {LT_EQ, "<=", 1, 3},
      {LT, "<", 1, 5},
      {RIGHT_SHIFT, ">>", 1, 6},
      {GT_EQ, ">=", 1, 8},
      {GT, ">", 1, 10},
      {EOF_, "", 1, 11}}},
    {"LongestPairFirst",
     "***///===<==>=>",
     {{POWER, "**", 1, 1},
      {ASTERISK, "*", 1, 3},
      {FLOOR_DIV, "//", 1, 4},
      {SLASH_ASSIGN, "/=", 1, 6},
      {EQ, "==", 1, 8},
      {LT_EQ, "<=", 1, 10},
      {ASSIGN, "=", 1, 12},
      {GT_EQ, ">=", 1, 13},
      {GT, ">", 1, 15},
      {EOF_, "", 1, 16}}},
};
INSTANTIATE_TEST_SUITE_P(Operators, LexesTo, testing::ValuesIn(OPERATORS), case_name);

// Inside brackets a line ends no line: no NEWLINE, INDENT or DEDENT, and blank lines and comments
// pass unseen; a backslash before a line break joins the two lines anywhere.
const LexCase CONTINUED_LINES[] = {
    {"LineBreakInsideBrackets",
     "f(\n  1)",
     {{IDENT, "f", 1, 1}, {LPAREN, "(", 1, 2}, {NUMBER, "1", 2, 3}, {RPAREN, ")", 2, 4}, {EOF_, "", 2, 5}}},
    {"NestedBracketsWithCommentsAndBlankLines",
     "if x:\n    y = [{  # open\n\n  1: (2,\n)}]\n    z\n",
     {{IF, "if", 1, 1},
      {IDENT, "x", 1, 4},
      {COLON, ":", 1, 5},
      {NEWLINE, "\n", 1, 6},
      {INDENT, "", 2, 1},
      {IDENT, "y", 2, 5},
      {ASSIGN, "=", 2, 7},
      {LBRACKET, "[", 2, 9},
      {LBRACE, "{", 2, 10},
      {NUMBER, "1", 4, 3},
      {COLON, ":", 4, 4},
      {LPAREN, "(", 4, 6},
      {NUMBER, "2", 4, 7},
      {COMMA, ",", 4, 8},
      {RPAREN, ")", 5, 1},
      {RBRACE, "}", 5, 2},
      {RBRACKET, "]", 5, 3},
      {NEWLINE, "\n", 5, 4},
      {IDENT, "z", 6, 5},
      {NEWLINE, "\n", 6, 6},
      {EOF_, "", 7, 1}}},
    {"BackslashJoinsLines",
     "x = 1 + \\\n2\ny",
     {{IDENT, "x", 1, 1},
      {ASSIGN, "=", 1, 3},
      {NUMBER, "1", 1, 5},
      {PLUS, "+", 1, 7},
      {NUMBER, "2", 2, 1},
      {NEWLINE, "\n", 2, 2},
      {IDENT, "y", 3, 1},
      {EOF_, "", 3, 2}}},
    {"BackslashBeforeCrLf",
     "a \\\r\nb",
     {{IDENT, "a", 1, 1}, {IDENT, "b", 2, 1}, {EOF_, "", 2, 2}}},
    {"BackslashBeforeOtherText",
     "a \\ b",
     {{IDENT, "a", 1, 1},
      {ILLEGAL, "unexpected character after line continuation character at 1:3", 1, 3},
      {IDENT, "b", 1, 5},
      {EOF_, "", 1, 6}}},
    {"BackslashAtTheEnd",
     "a \\",
     {{IDENT, "a", 1, 1}, {ILLEGAL, "unexpected EOF while parsing at 1:3", 1, 3}, {EOF_, "", 1, 4}}},
};
INSTANTIATE_TEST_SUITE_P(ContinuedLines, LexesTo, testing::ValuesIn(CONTINUED_LINES), case_name);

// A bracket out of step is a fault where Python reports it: the innermost bracket left open at
// the end, a closing bracket with none open, or one that closes another kind.
const LexCase BRACKETS_OUT_OF_STEP[] = {
    {"NeverClosed",
     "f([1,\n2]\n",
     {{IDENT, "f", 1, 1},
      {LPAREN, "(", 1, 2},
      {LBRACKET, "[", 1, 3},
      {NUMBER, "1", 1, 4},
      {COMMA, ",", 1, 5},
      {NUMBER, "2", 2, 1},
      {RBRACKET, "]", 2, 2},
      {ILLEGAL, "'(' was never closed at 1:2", 1, 2},
      {EOF_, "", 3, 1}}},
    {"Unmatched",
     "x)\n",
     {{IDENT, "x", 1, 1}, {ILLEGAL, "unmatched ')' at 1:2", 1, 2}, {NEWLINE, "\n", 1, 3}, {EOF_, "", 2, 1}}},
    {"OtherKindOnTheSameLine",
     "(1]",
     {{LPAREN, "(", 1, 1},
      {NUMBER, "1", 1, 2},
      {ILLEGAL, "closing parenthesis ']' does not match opening parenthesis '(' at 1:3", 1, 3},
      {EOF_, "", 1, 4}}},
    {"OtherKindOnALaterLine",
     "{1,\n)",
     {{LBRACE, "{", 1, 1},
      {NUMBER, "1", 1, 2},
      {COMMA, ",", 1, 3},
      {ILLEGAL, "closing parenthesis ')' does not match opening parenthesis '{' on line 1 at 2:1", 2, 1},
      {EOF_, "", 2, 2}}},
};
// The fault for a bracket left open comes just before EOF_ but points back to the bracket, so
// token positions do not always increase: in NeverClosed 1:2 follows 2:2. A closing bracket of the
// wrong kind still closes the open one, which is why "(1]" gives one fault and no second one at
// the end. The message names the opening line when that bracket stands on an earlier line.
INSTANTIATE_TEST_SUITE_P(BracketsOutOfStep, LexesTo, testing::ValuesIn(BRACKETS_OUT_OF_STEP), case_name);

// Here the literal of ILLEGAL is the character itself and not a message, with a multi-byte
// character kept whole and counted as one column. In InvalidUtf8 the pieces are FF, C3 cut short
// by the dot, E2 82 cut short by ED, then ED, A0, C0 and AF singly: ED cannot be followed by A0,
// and C0 cannot start a sequence. That makes seven replacements and a dot, so EOF_ is at column 9.
const LexCase ILLEGAL_CHARACTERS[] = {
    {"BangAlone",
     "!x != y",
     {{ILLEGAL, "!", 1, 1},
      {IDENT, "x", 1, 2},
      {NOT_EQ, "!=", 1, 4},
      {IDENT, "y", 1, 7},
      {EOF_, "", 1, 8}}},
    {"AsciiPunctuation",
     ";?`",
     {{ILLEGAL, ";", 1, 1}, {ILLEGAL, "?", 1, 2}, {ILLEGAL, "`", 1, 3}, {EOF_, "", 1, 4}}},
    {"ControlCharacters",
     "\x01\x0b\x0c",
     {{ILLEGAL, "\x01", 1, 1}, {ILLEGAL, "\x0b", 1, 2}, {ILLEGAL, "\x0c", 1, 3}, {EOF_, "", 1, 4}}},
    {"NonAsciiLetters",
     "\xC3\xB1x \xF0\x9F\x98\x80",
     {{ILLEGAL, "\xC3\xB1", 1, 1},
      {IDENT, "x", 1, 2},
      {ILLEGAL, "\xF0\x9F\x98\x80", 1, 4},
      {EOF_, "", 1, 5}}},
    // Bytes that are not UTF-8 become U+FFFD, one per maximal ill-formed piece.
    {"InvalidUtf8",
     "\xFF\xC3.\xE2\x82\xED\xA0\xC0\xAF",
     {{ILLEGAL, "\xEF\xBF\xBD", 1, 1},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 2},
      {DOT, ".", 1, 3},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 4},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 5},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 6},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 7},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 8},
      {EOF_, "", 1, 9}}},
    {"InvalidByteAfterLongAsciiRun",
     "abcdefghijklmnopq\xFFr",
     {{IDENT, "abcdefghijklmnopq", 1, 1},
      {ILLEGAL, "\xEF\xBF\xBD", 1, 18},
      {IDENT, "r", 1, 19},
      {EOF_, "", 1, 20}}},
    {"TruncatedSequenceAtEnd",
     "a\xF0\x9F\x98",
     {{IDENT, "a", 1, 1}, {ILLEGAL, "\xEF\xBF\xBD", 1, 2}, {EOF_, "", 1, 3}}},
};
INSTANTIATE_TEST_SUITE_P(Illegal, LexesTo, testing::ValuesIn(ILLEGAL_CHARACTERS), case_name);

// The source ends inside two blocks, so a DEDENT is due before the first EOF_. Once EOF_ has come,
// further calls must neither return more DEDENTs nor move the position, so that a caller may keep
// asking past the end.
TEST(Lexer, EndOfInputRepeatsEofAtOnePosition) {
  Lexer lexer("a\n b\n  c");
  std::vector<TokenKind> kinds;
  Token token;
  do {
    token = lexer.next_token();
    kinds.push_back(token.kind);
  } while (token.kind != EOF_);
  EXPECT_EQ(kinds.back(), EOF_);
  for (int i = 0; i < 3; ++i) {
    // The offset is compared as well as line and column, since it could advance without the other
    // two showing it.
    const Token again = lexer.next_token();
    EXPECT_EQ(again.kind, EOF_);
    EXPECT_EQ(again.line, token.line);
    EXPECT_EQ(again.column, token.column);
    EXPECT_EQ(again.offset, token.offset);
  }
}

// Offsets count characters from 0, whereas columns count from 1 and restart on each line. A caller
// that indexes bytes with an offset would go wrong after the first non-ASCII character.
TEST(Lexer, OffsetsIndexCharacters) {
  struct Case {
    std::string_view source;
    // Counts from 0 over all tokens, layout ones included: in "a\n  b" the tokens are a, NEWLINE,
    // INDENT and b, so b has index 3.
    std::size_t token_index;
    std::uint64_t offset;
  };
  // Worked through for "a\n b\n  c\nd": the eight tokens up to the NEWLINE after c come first, so
  // index 8 is the DEDENT, and the nine characters before d, line breaks and spaces included, give
  // offset 9.
  const Case cases[] = {
      {"\xC3\xA9 x", 1, 2},        // after a two-byte character
      {"\xEF\xBB\xBFx", 0, 0},     // the byte-order mark is not a character of the source
      {"a\n  b", 2, 2},            // INDENT: the line's first character
      {"a\n  b", 3, 4},            // b
      {"a\n b\n  c\nd", 8, 9},     // first DEDENT: the line's first character
      {"a\n b\n  c\n d", 9, 10},   // owed DEDENT: the first non-space character
      {"'\xE2\x82\xAC' x", 1, 4},  // after a string holding a three-byte character
  };
  for (const Case& c : cases) {
    // Adds the source and the index to a failure, which would otherwise show just two numbers from
    // inside the loop.
    SCOPED_TRACE(testing::Message() << '"' << c.source << "\" token " << c.token_index);
    Lexer lexer(c.source);
    Token token;
    // The bound is inclusive because index 0 already needs one call to next_token.
    for (std::size_t i = 0; i <= c.token_index; ++i) {
      token = lexer.next_token();
    }
    EXPECT_EQ(token.offset, c.offset);
  }
}

// Every operator's display name is its text and lexes back to the same kind; a bracket alone is
// out of step, and the brackets are lexed in step in ContinuedLines.
TEST(Tokens, OperatorDisplayNamesLexToTheirKind) {
  // The kinds are listed by hand, so an operator added to the lexer is not covered until it is
  // added here. The augmented assignments are not in this list; they are lexed in the Operators
  // table.
  for (TokenKind kind :
       {ARROW, ASSIGN, PLUS,   MINUS,  ASTERISK, SLASH,    FLOOR_DIV, PERCENT, POWER,
        EQ,    NOT_EQ, LT,     LT_EQ,  GT,       GT_EQ,    DOLLAR,    AT,      COMMA,
        COLON, DOT,    PIPE,   AMPERSAND, CARET, TILDE, LEFT_SHIFT, RIGHT_SHIFT}) {
    const std::string text(token_kind_display(kind));
    SCOPED_TRACE(text);
    // Operator text is ASCII, so its size in bytes is also its width in columns: // is two
    // characters and EOF_ follows at column 3. Expecting exactly two tokens also catches an
    // operator that is split into shorter ones.
    const std::vector<Tok> expected = {{kind, text, 1, 1}, {EOF_, "", 1, 1 + text.size()}};
    EXPECT_EQ(lex_all(text), expected);
  }
}

// Every keyword kind, from DEF to PROTOCOL, is found from its own name in lower case (the three
// constants capitalised), and is a reserved word; the comparison is exact and case-sensitive.
TEST(Tokens, KeywordTableMatchesKeywordKinds) {
  // The kinds declared as reserved words, wherever they stand in the table.
  constexpr bool DECLARED_KEYWORD[] = {
#define TOKEN(kind, display) false,
#define KEYWORD(kind, text, precedence) true,
#define OPERATOR(kind, text, precedence) false,
#include "lexer/tokens.def"
  };
  // The array has one element per entry of lexer/tokens.def, so k means the same kind in both
  // places only while TokenKind is numbered from 0 in the order of that file and TOKEN_KIND_COUNT
  // equals the number of entries.
  for (int k = 0; k < TOKEN_KIND_COUNT; ++k) {
    const auto kind = static_cast<TokenKind>(k);
    const bool keyword = DECLARED_KEYWORD[k];
    // Checked for the other kinds too, so is_keyword must also say no to operators, literals and
    // layout tokens.
    EXPECT_EQ(is_keyword(kind), keyword) << token_kind_display(kind);
    if (!keyword) {
      continue;
    }
    std::string text(token_kind_display(kind));
    for (char& c : text) {
      // The cast to unsigned char is what std::tolower requires, as a negative char would be
      // undefined behaviour.
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (kind == TRUE || kind == FALSE || kind == NONE) {
      // The display name of a keyword is in capitals: TRUE becomes "true" in the loop above and
      // "True" here, which is how the source spells it.
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    SCOPED_TRACE(text);
    EXPECT_EQ(lookup_identifier(text), kind);
    // A longer word that merely begins with a keyword is a name, so the lookup has to compare
    // whole words: "def" is found, "defx" is not.
    EXPECT_EQ(lookup_identifier(text + "x"), IDENT);
    // The display name itself, such as DEF, is an ordinary identifier in a source.
    EXPECT_EQ(lookup_identifier(token_kind_display(kind)), IDENT);
  }
}

// Display names can differ from the enumerators: EOF_ shows as EOF, and UNDERSCORE as the
// character itself. That kind does not come from the lookup, which answers IDENT for "_", in
// agreement with the KeywordsAndLookalikes row. An empty word also gives IDENT, so callers need no
// check of their own before asking.
TEST(Tokens, DisplayNames) {
  EXPECT_EQ(token_kind_display(ILLEGAL), "ILLEGAL");
  EXPECT_EQ(token_kind_display(EOF_), "EOF");
  EXPECT_EQ(token_kind_display(TRIPLE_STRING), "TRIPLE_STRING");
  EXPECT_EQ(token_kind_display(PROTOCOL), "PROTOCOL");
  EXPECT_EQ(token_kind_display(UNDERSCORE), "_");
  EXPECT_EQ(lookup_identifier("_"), IDENT);
  EXPECT_EQ(lookup_identifier(""), IDENT);
}

}  // namespace
}  // namespace orvalite
