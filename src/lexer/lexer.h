#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "lexer/token.h"

namespace orvalite {

// Turns source text into tokens on demand. Problems become ILLEGAL tokens. Positions count
// characters (Unicode scalar values), not bytes.
//
// The text is checked once as UTF-8 and kept in that encoding: every character is decoded once,
// when it is read, and a token's text is a slice of the bytes. A byte-order mark at the very
// start is dropped, the first U+0000 ends the input (parse_source refuses such a source; see
// find_nul_byte), and each ill-formed byte sequence becomes U+FFFD (and so an ILLEGAL token),
// so any bytes can be lexed.
// A comment as the lexer skipped it: where its `#` stands, and its text from the `#` to the end
// of its line.
struct Comment {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string_view text;
};

class Lexer {
 public:
  // With `keep_comments`, the lexer also records the comments it skips (see comments()); the
  // tokens are the same either way.
  explicit Lexer(std::string_view source, bool keep_comments = false);

  // The comments skipped so far, in order; empty unless they are kept. Their texts view the
  // lexer's copy of the source.
  const std::vector<Comment>& comments() const { return comments_; }

  // The character offset just past the last token returned (past the newline for a NEWLINE).
  std::uint64_t end_offset() const { return position_; }

  // The next token; EOF (repeatedly) once the input and the pending DEDENTs are used up.
  Token next_token();

 private:
  // Where a token starts: line and column from 1, character offset, and byte index.
  struct Mark {
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t offset;
    std::uint64_t byte;
  };

  void read_char();
  // Moves to the character that starts at byte `end`, `count` characters after the current
  // one, none of them (the current one included) a newline: the fast form of reading
  // characters one at a time.
  void advance_on_line(std::uint64_t end, std::uint64_t count);
  // The byte `ahead` places after the current character; 0 at and past the end. While the
  // current character and the ones before `ahead` are ASCII this is the character there, and a
  // non-ASCII character never equals the ASCII one it is compared with.
  char32_t peek_byte(std::uint64_t ahead = 0) const;
  Mark mark() const;
  std::string_view text_between(std::uint64_t begin_byte, std::uint64_t end_byte) const;
  // Keeps a text that is not a slice of the source for as long as the lexer, for a token to view.
  std::string_view keep(std::string text);
  void skip_to_line_end();

  std::optional<Token> line_start();
  Token end_of_input(Mark at);
  Token identifier(Mark at);
  Token number(Mark at);
  // A number in base 16, 8 or 2, at its `0x`, `0o` or `0b`.
  Token prefixed_number(Mark at);
  // The end of the digits from byte `from`, single underscores between them allowed; `from`
  // itself when no digit stands there. `malformed` is set when an underscore is not followed by
  // a digit.
  std::uint64_t digits_end(std::uint64_t from, bool (*is_digit)(char), bool& malformed) const;
  // A number token ending at byte `end`, or the fault of what follows it: a name joined to it
  // (`1abc`) makes the number malformed, but for a keyword that may follow a number.
  Token finish_number(Mark at, std::uint64_t end, std::string_view base);
  // The fault `invalid <base> literal` of a number that goes wrong at byte `end`.
  Token malformed_number(Mark at, std::uint64_t end, std::string_view base);
  // The fault `message` of a number, passing over the number and a name joined to it, which
  // end at or after byte `end`.
  Token number_fault(Mark at, std::uint64_t end, std::string message);
  // The end of the run of name characters from byte `from`.
  std::uint64_t word_end(std::uint64_t from) const;
  // Read up to the current character being the (first) closing quote; false when the line (for
  // a one-line string) or the input ends first.
  bool read_to_closing_quote(char32_t quote);
  bool read_to_closing_triple_quote(char32_t quote);
  Token quoted_string(char32_t quote, Mark at);
  Token triple_quoted_string(char32_t quote, Mark at);
  Token interpolated_string(char32_t quote, Mark at);
  Token triple_interpolated_string(char32_t quote, Mark at);
  Token raw_string(Mark at);
  std::optional<std::string_view> triple_quoted_text(char32_t quote);
  Token operator_or_illegal(Mark at);
  // Opening and closing brackets are kept in step, so that a line break inside them continues
  // the line and a bracket out of step is reported where it stands.
  Token bracket(Token token);
  // A backslash: joined with the line break after it, the two are passed over.
  std::optional<Token> line_continuation(Mark at);
  Token unterminated_string(Mark at);
  // A fault token whose literal is `message` followed by " at " and the place.
  Token fault(std::string message, std::uint64_t line, std::uint64_t column,
              std::uint64_t offset);

  // Well-formed UTF-8 followed by a few zero bytes, so that scans and peeks stop at the end
  // without a bounds check.
  std::string source_;
  // The texts of tokens that are not slices of the source; a deque, so that keeping one more
  // moves none of them.
  std::deque<std::string> kept_texts_;
  std::uint64_t length_ = 0;         // bytes before the padding
  std::uint64_t byte_ = 0;           // byte index of the current character
  std::uint64_t next_byte_ = 0;      // byte index of the next character
  std::uint64_t position_ = 0;       // character index of the current character
  std::uint64_t read_position_ = 0;  // character index of the next character
  char32_t ch_ = 0;                  // the current character; 0 at the end
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 0;  // 0 while the current character is a newline
  // The column of the last newline read, counted in the line it ends.
  std::uint64_t newline_column_ = 0;
  // Open indentation widths, strictly increasing; the bottom 0 is never removed.
  std::vector<std::uint64_t> indent_stack_{0};
  std::uint64_t pending_dedents_ = 0;
  // The opening brackets not yet closed, innermost last, each with the count of faults before
  // it; while any is open, a line break continues the line.
  struct OpenBracket {
    Token token;
    std::uint64_t faults_before = 0;
  };
  std::vector<OpenBracket> open_brackets_;
  // The fault tokens made so far: a bracket left open after another fault is not reported, as
  // that fault may be what left it open (a string left open, `print("abc)`).
  std::uint64_t faults_ = 0;
  bool at_line_start_ = false;
  bool keep_comments_ = false;
  std::vector<Comment> comments_;
};

// The report on the first zero byte (U+0000) of a source, at its position as the lexer counts
// positions. No program may hold one: a source that does is refused as a whole, so that nothing
// after the byte can be silently dropped.
std::optional<Diagnostic> find_nul_byte(std::string_view source);

// The report on a token that stands for a fault of the text: a string or a bracket left open, a
// bracket closed that is not open, a malformed number.
std::optional<Diagnostic> token_diagnostic(const Token& token);

// The message of a bracket left open ends with this; the parser's own reports after such a
// bracket come from reading the rest of the text as its contents.
inline constexpr std::string_view NEVER_CLOSED = "' was never closed";

// What a backslash followed by `next` stands for in a quoted string, or 0 when the pair is no
// escape (both characters then stay in the text).
char quoted_string_escape(char next);

// Where the expression of a format field ends, scanning from `from`: the first `:` or conversion
// `!` (not "!=") outside brackets and string quotes, or the `}` that closes the field; the text's
// size when there is none.
std::size_t field_expression_end(std::string_view text, std::size_t from);

// The index of the `}` that closes the placeholder whose `{` is at `open`, as Python reads one:
// brackets and quotes in the expression nest, and after the expression's `:` or `!` only the
// braces of nested fields do. Absent when the text ends first.
std::optional<std::size_t> placeholder_close(std::string_view text, std::size_t open);

// Whether the inside of a placeholder in a plain (not f) string is a field of str.format or a
// count of a regular expression, which stays text: blank, empty or a number before an optional
// `.`, `[`, `!` or `:` ({}, {0}, {:.2f}, {!r}), or a count such as {2,5}.
bool is_format_field(std::string_view inside);

// Whether the token is a fault of the text, which the lexer's message already reports.
inline bool is_lexer_fault(const Token& token) {
  return token.kind == TokenKind::ILLEGAL && token.fault;
}

}  // namespace orvalite
