#include "format/format.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "lexer/lexer.h"
#include "parser/parser.h"

namespace orvalite {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t INDENT_WIDTH = 4;

// The byte where each character of a well-formed UTF-8 text starts, and the text's size last:
// the lexer counts characters, a slice counts bytes.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  starts.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The text between two character offsets.
std::string_view between(std::string_view text, const std::vector<std::size_t>& starts,
                         std::uint64_t begin, std::uint64_t end) {
  const std::size_t from = starts[std::min<std::size_t>(begin, starts.size() - 1)];
  const std::size_t to = starts[std::min<std::size_t>(end, starts.size() - 1)];
  return text.substr(from, to > from ? to - from : 0);
}

// A token with the text it was written as, and the source line it starts on.
struct Written {
  TokenKind kind;
  std::string_view text;
  std::uint64_t line = 0;

  // The source line it ends on: a triple-quoted string may span lines.
  std::uint64_t end_line() const {
    return line + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

// One logical line: its tokens, the block depth it stands at, and the source lines it spans.
struct Line {
  std::vector<Written> tokens;
  std::size_t depth = 0;
  // The source column its first token stood at, less one: the width of its block.
  std::uint64_t width = 0;
  std::uint64_t first_line = 0;
  std::uint64_t last_line = 0;
};

bool is_atom(TokenKind kind) {
  switch (kind) {
    case TokenKind::IDENT:
    case TokenKind::NUMBER:
    case TokenKind::STRING:
    case TokenKind::TRIPLE_STRING:
    case TokenKind::FSTRING:
    case TokenKind::TRUE:
    case TokenKind::FALSE:
    case TokenKind::NONE:
    case TokenKind::SELF:
    case TokenKind::INIT:
      return true;
    default:
      return false;
  }
}

bool is_closing(TokenKind kind) {
  return kind == TokenKind::RPAREN || kind == TokenKind::RBRACKET || kind == TokenKind::RBRACE;
}

bool is_opening(TokenKind kind) {
  return kind == TokenKind::LPAREN || kind == TokenKind::LBRACKET || kind == TokenKind::LBRACE;
}

// What the layout needs to know of the token before: whether it ends a value (a name, a
// literal, a closing bracket, or a keyword that names an attribute after a dot), and whether it
// is a sign that starts an operand.
struct Before {
  const Written* token = nullptr;
  bool ends_value = false;
  bool unary_sign = false;
  // A colon between the bounds of a slice, which stand close to it: `xs[1:-1]`, `s[::2]`.
  bool slice_colon = false;
  // A `*` or `**` that unpacks, or gathers into a parameter, what follows it: `f(*xs)`,
  // `def f(*args, **options)`.
  bool star = false;
  // Whether the innermost bracket open is a parenthesis in which an `=` names a keyword
  // argument, an attribute of a class pattern or gives a parameter's default, which stand close
  // to it (`f(sep="")`, `case Point(x=0)`), unless the parameter has a type
  // (`def f(n: int = 0)`).
  bool keyword_equals = false;
};

bool is_star(TokenKind kind, const Before& before) {
  return (kind == TokenKind::ASTERISK || kind == TokenKind::POWER) && before.token != nullptr &&
         (is_opening(before.token->kind) || before.token->kind == TokenKind::COMMA);
}

// A ~, a + or - that starts an operand, or a * that takes the rest of a sequence
// (`[first, *rest]`): after nothing, an operator, an opening bracket, a separator or a keyword,
// rather than after a value.
bool is_unary_sign(TokenKind kind, const Before& before) {
  if (kind == TokenKind::TILDE) return true;
  if (kind != TokenKind::MINUS && kind != TokenKind::PLUS && kind != TokenKind::ASTERISK) {
    return false;
  }
  return before.token == nullptr || !before.ends_value;
}

// Whether a space goes between two neighbouring tokens of a line.
bool space_between(const Before& before, const Written& right) {
  const Written& left = *before.token;
  if (before.keyword_equals &&
      (left.kind == TokenKind::ASSIGN || right.kind == TokenKind::ASSIGN)) {
    return false;
  }
  // A member's dot follows its value; the dots of `...` follow a separator with a space.
  if (right.kind == TokenKind::DOT) {
    return !(before.ends_value || left.kind == TokenKind::DOT || is_opening(left.kind));
  }
  switch (right.kind) {
    case TokenKind::COMMA:
    case TokenKind::COLON:
    case TokenKind::RPAREN:
    case TokenKind::RBRACKET:
    case TokenKind::RBRACE:
      return false;
    default:
      break;
  }
  if (is_opening(left.kind) || left.kind == TokenKind::DOT || before.unary_sign ||
      before.slice_colon || before.star) {
    return false;
  }
  // A call or an index: `f(x)`, `xs[0]`, `f(x)(y)`, `re.match(p)`; and `$(kind, message)`.
  if (right.kind == TokenKind::LPAREN || right.kind == TokenKind::LBRACKET) {
    return !(before.ends_value || left.kind == TokenKind::DOLLAR);
  }
  return true;
}

bool is_definition(const Line& line) {
  if (line.tokens.empty()) return false;
  switch (line.tokens.front().kind) {
    case TokenKind::DEF:
    case TokenKind::FN:
    case TokenKind::CLASS:
    case TokenKind::ENUM:
    case TokenKind::PROTOCOL:
    case TokenKind::ASYNC:
      return true;
    default:
      return false;
  }
}

std::string_view trimmed_end(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Lines and comments in source order, laid out one after the other.
class Layout {
 public:
  // A code line, after the comments that stand before it, with the comments within its lines.
  void line(const Line& line, const std::vector<Comment>& comments, std::size_t& next_comment) {
    if (widths_.size() <= line.depth) widths_.resize(line.depth + 1);
    widths_[line.depth] = line.width;
    const bool apart = line.depth == 0 && (is_definition(line) || after_definition_);
    comments_before(line.first_line, line.depth, apart, comments, next_comment);
    separate(line.first_line, line.depth, apart);
    code(line, comments, next_comment);
    last_line_ = line.last_line;
    depth_ = line.depth;
    if (line.depth == 0) after_definition_ = is_definition(line);
    apart_done_ = false;
  }

  // The comments after the last line.
  std::string finish(const std::vector<Comment>& comments, std::size_t& next_comment) {
    comments_before(UINT64_MAX, 0, after_definition_, comments, next_comment);
    return std::move(out_);
  }

 private:
  // The comments before a line, each at the depth of the block it stood in: the deepest of the
  // blocks around it (from the previous line's to the next line's) that starts at or before
  // its column.
  void comments_before(std::uint64_t line, std::size_t next_depth, bool apart,
                       const std::vector<Comment>& comments, std::size_t& next_comment) {
    while (next_comment < comments.size() && comments[next_comment].line < line) {
      const Comment& comment = comments[next_comment++];
      const std::size_t low = std::min(depth_, next_depth);
      const std::size_t high = std::max(depth_, next_depth);
      std::size_t depth = low;
      for (std::size_t d = high; d > low; --d) {
        if (d < widths_.size() && widths_[d] <= comment.column - 1) {
          depth = d;
          break;
        }
      }
      separate(comment.line, depth, apart);
      out_ += std::string(depth * INDENT_WIDTH, ' ');
      out_ += trimmed_end(comment.text);
      out_ += '\n';
      last_line_ = comment.line;
    }
  }

  // The tokens of a line, one space apart where spacing asks for one. Where the source broke the
  // line inside brackets it stays broken, each piece indented one level per bracket open at its
  // start (a piece that starts by closing one stands at that bracket's level), and a comment
  // that ended a piece, or stood alone between pieces, stays there. A line joined by a backslash
  // is written as one.
  void code(const Line& line, const std::vector<Comment>& comments, std::size_t& next_comment) {
    const std::string margin(line.depth * INDENT_WIDTH, ' ');
    const auto comment_on = [&](std::uint64_t source_line) {
      return next_comment < comments.size() && comments[next_comment].line == source_line;
    };
    out_ += margin;
    Before before;
    // For each bracket open here, whether it is an index's (a `[` right after a value), whose
    // colons are a slice's.
    std::vector<bool> indexes;
    // For each bracket open here, whether it is a parenthesis, and whether its `=` stand close
    // there (see Before::keyword_equals): until a colon gives the parameter a type, and again
    // from the comma after it.
    struct Group {
      bool parenthesis;
      bool close_equals;
    };
    std::vector<Group> groups;
    std::uint64_t piece_end = line.first_line;
    for (const Written& token : line.tokens) {
      const std::size_t open = indexes.size();
      const bool keyword_equals = !groups.empty() && groups.back().close_equals;
      before.keyword_equals = keyword_equals;
      if (token.line > piece_end && open > 0) {
        if (comment_on(piece_end)) trailing(comments[next_comment++]);
        out_ += '\n';
        const std::string indent =
            margin + std::string((open - (is_closing(token.kind) ? 1 : 0)) * INDENT_WIDTH, ' ');
        while (next_comment < comments.size() && comments[next_comment].line < token.line) {
          out_ += indent;
          out_ += trimmed_end(comments[next_comment++].text);
          out_ += '\n';
        }
        out_ += indent;
      } else if (before.token != nullptr && space_between(before, token)) {
        out_ += ' ';
      }
      out_ += token.text;
      if (is_opening(token.kind)) {
        indexes.push_back(token.kind == TokenKind::LBRACKET && before.ends_value);
        const bool parenthesis = token.kind == TokenKind::LPAREN;
        groups.push_back({parenthesis, parenthesis});
      } else if (is_closing(token.kind) && !indexes.empty()) {
        indexes.pop_back();
        groups.pop_back();
      } else if (!groups.empty() && token.kind == TokenKind::COLON) {
        groups.back().close_equals = false;
      } else if (!groups.empty() && token.kind == TokenKind::COMMA) {
        groups.back().close_equals = groups.back().parenthesis;
      }
      const bool attribute = before.token != nullptr && before.token->kind == TokenKind::DOT &&
                             !is_opening(token.kind);
      before = Before{&token,
                      is_atom(token.kind) || is_closing(token.kind) || attribute,
                      is_unary_sign(token.kind, before),
                      token.kind == TokenKind::COLON && !indexes.empty() && indexes.back(),
                      is_star(token.kind, before),
                      keyword_equals};
      piece_end = token.end_line();
    }
    if (comment_on(piece_end)) trailing(comments[next_comment++]);
    out_ += '\n';
  }

  void trailing(const Comment& comment) {
    out_ += "  ";
    out_ += trimmed_end(comment.text);
  }

  // One blank line where the source had one or more, and one before the first top-level piece
  // (comment or line) of a top-level definition and of what follows one; none at the start.
  void separate(std::uint64_t line, std::size_t depth, bool apart) {
    const bool blank_in_source = last_line_ != 0 && line > last_line_ + 1;
    const bool wanted = blank_in_source || (apart && depth == 0 && !apart_done_);
    if (apart && depth == 0) apart_done_ = true;
    if (!out_.empty() && wanted && !out_.ends_with("\n\n")) out_ += '\n';
  }

  std::string out_;
  // The source column of each block's lines, by depth, as last seen.
  std::vector<std::uint64_t> widths_{0};
  std::uint64_t last_line_ = 0;
  std::size_t depth_ = 0;
  bool after_definition_ = false;
  // Whether the blank line that sets the next top-level piece apart has been written.
  bool apart_done_ = false;
};

// The tokens of a text, with the texts they were written as, less the NEWLINEs of lines that
// hold no token and the line ends and block ends at the very end.
std::vector<Written> tokens_of(std::string_view text) {
  const std::vector<std::size_t> starts = character_starts(text);
  Lexer lexer(text);
  std::vector<Written> tokens;
  bool line_has_tokens = false;
  for (Token token = lexer.next_token(); token.kind != TokenKind::EOF_;
       token = lexer.next_token()) {
    // A line of blanks alone gives a NEWLINE and nothing else: layout too.
    if (token.kind == TokenKind::NEWLINE && !line_has_tokens) continue;
    if (token.kind != TokenKind::INDENT && token.kind != TokenKind::DEDENT) {
      line_has_tokens = token.kind != TokenKind::NEWLINE;
    }
    tokens.push_back(
        Written{token.kind, between(text, starts, token.offset, lexer.end_offset()), token.line});
  }
  // The end of the text ends its last line with or without a newline.
  while (!tokens.empty() &&
         (tokens.back().kind == TokenKind::NEWLINE || tokens.back().kind == TokenKind::DEDENT)) {
    tokens.pop_back();
  }
  return tokens;
}

}  // namespace

std::variant<std::string, std::vector<Diagnostic>, FormatFault> format_source(
    std::string_view source) {
  if (source.starts_with(BYTE_ORDER_MARK)) source.remove_prefix(BYTE_ORDER_MARK.size());
  ParseResult parsed = parse_source(source);
  if (!parsed.errors.empty()) return std::move(parsed.errors);

  const std::vector<std::size_t> starts = character_starts(source);

  Lexer lexer(source, true);
  std::vector<Line> lines;
  std::size_t depth = 0;
  Line current;
  for (Token token = lexer.next_token();; token = lexer.next_token()) {
    if (token.kind == TokenKind::INDENT) {
      ++depth;
      continue;
    }
    if (token.kind == TokenKind::DEDENT) {
      if (depth > 0) --depth;
      continue;
    }
    if (token.kind == TokenKind::NEWLINE || token.kind == TokenKind::EOF_) {
      if (!current.tokens.empty()) {
        current.last_line = token.kind == TokenKind::NEWLINE ? token.line : current.last_line;
        lines.push_back(std::move(current));
        current = Line{};
      }
      if (token.kind == TokenKind::EOF_) break;
      continue;
    }
    if (current.tokens.empty()) {
      current.depth = depth;
      current.first_line = token.line;
      current.width = token.column - 1;
    }
    current.tokens.push_back(
        Written{token.kind, between(source, starts, token.offset, lexer.end_offset()), token.line});
    // A line that ends the file without a newline ends where its last token does.
    current.last_line = current.tokens.back().end_line();
  }

  const std::vector<Comment>& comments = lexer.comments();
  std::size_t next_comment = 0;
  Layout layout;
  for (const Line& line : lines) layout.line(line, comments, next_comment);
  std::string formatted = layout.finish(comments, next_comment);

  // The promise of the layout: the same tokens, in the same order, with the same texts.
  const std::vector<Written> before = tokens_of(source);
  const std::vector<Written> after = tokens_of(formatted);
  // The text of an INDENT or a DEDENT is the indentation, which the layout changes.
  const auto same = [](const Written& a, const Written& b) {
    return a.kind == b.kind &&
           (a.kind == TokenKind::INDENT || a.kind == TokenKind::DEDENT || a.text == b.text);
  };
  if (!std::equal(before.begin(), before.end(), after.begin(), after.end(), same)) {
    return FormatFault{"the layout would change the program's tokens"};
  }
  return formatted;
}

}  // namespace orvalite
