#include "parser/fstring.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ast/overloaded.h"
#include "ast/walk.h"
#include "lexer/lexer.h"
#include "parser/parser.h"

namespace orvalite {
namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How the characters of a body stand for the source text they came from.
enum class BodyForm {
  // As written: each character is one source character.
  raw,
  // As written, with the escapes of a quoted string still to resolve: each escape becomes its one
  // character, placed at its backslash.
  escaped,
  // Escapes already resolved by the lexer: the source is gone, so each character counts as one
  // column, a line feed included (it most often was a \n escape on the same line).
  resolved,
};

// The body of the literal as the program means it, in UTF-8, and where its characters stand in
// the source, found by walking forward from the body's start.
class Body {
 public:
  Body(std::string_view raw, SourcePosition start, BodyForm form)
      : raw_(raw), form_(form), text_(raw), at_(start) {
    if (form != BodyForm::escaped || raw.find('\\') == std::string_view::npos) return;
    resolved_.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char escaped =
          raw[i] == '\\' && i + 1 < raw.size() ? quoted_string_escape(raw[i + 1]) : 0;
      if (escaped != 0) {
        escapes_.push_back(resolved_.size());
        resolved_.push_back(escaped);
        ++i;
      } else {
        resolved_.push_back(raw[i]);
      }
    }
    text_ = resolved_;
  }
  // The text may view the body's own storage.
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  std::string_view text() const { return text_; }

  // The source position of the character at `index` of the text; successive calls must not go
  // back.
  SourcePosition position_of(std::size_t index) {
    while (escapes_passed_ < escapes_.size() && escapes_[escapes_passed_] < index) {
      ++escapes_passed_;
    }
    // Each escape before the character took two source characters for its one.
    const std::size_t raw_index = index + escapes_passed_;
    for (; raw_index_ < raw_index && raw_index_ < raw_.size(); ++raw_index_) {
      const char byte = raw_[raw_index_];
      if (is_continuation_byte(byte)) continue;
      if (byte == '\n' && form_ != BodyForm::resolved) {
        ++at_.line;
        at_.column = 1;
      } else {
        ++at_.column;
      }
    }
    return at_;
  }

 private:
  std::string_view raw_;
  BodyForm form_;
  // The raw text itself unless escapes had to be resolved into `resolved_`.
  std::string_view text_;
  std::string resolved_;
  // Indexes into the text of the characters that stand for two-character escapes, increasing.
  std::vector<std::size_t> escapes_;
  // How far the walk has come: into the raw text, past escapes, and where that is.
  std::size_t raw_index_ = 0;
  std::size_t escapes_passed_ = 0;
  SourcePosition at_;
};

// The Unicode White_Space characters.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The character whose UTF-8 encoding starts at `text[begin]` and spans `length` bytes.
char32_t decode(std::string_view text, std::size_t begin, std::size_t length) {
  constexpr std::array<unsigned char, 5> LEAD_MASK = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c =
      static_cast<unsigned char>(text[begin]) & LEAD_MASK[std::min<std::size_t>(length, 4)];
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[begin + i]) & 0x3F);
  }
  return c;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 1;
    while (begin + length < text.size() && is_continuation_byte(text[begin + length])) ++length;
    if (!is_white_space(decode(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation_byte(text[start])) --start;
    if (!is_white_space(decode(text, start, end - start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}


// Moves a token of a placeholder's own text, which starts at line 1, column 1, to where it stands
// in the source when that text starts at `start`.
void place(ast::NodeToken& token, const SourcePosition& start) {
  using ast::NodeToken;
  if (token.line == 1) {
    token.column = NodeToken::place(token.column + start.column - 1, NodeToken::MAX_COLUMN);
  }
  token.line = NodeToken::place(token.line + start.line - 1, NodeToken::MAX_LINE);
}

void place_tokens(ast::Expression& expression, const SourcePosition& start);

// An f-string inside a placeholder was split against its own text, so its parts move with it.
void place_parts(ast::FStringLiteral& literal, const SourcePosition& start) {
  for (ast::FStringPart& part : literal.parts) {
    std::visit(Overloaded{
                   [](ast::FStringText&) {},
                   [&start](ast::FStringPlaceholder& placeholder) {
                     place(placeholder.token, start);
                     place_tokens(*placeholder.expression, start);
                     for (ast::FormatSpecPart& spec_part : placeholder.format_spec) {
                       std::visit(Overloaded{
                                      [](ast::FStringText&) {},
                                      [&start](ast::FormatSpecField& field) {
                                        place_tokens(*field.expression, start);
                                      },
                                  },
                                  spec_part);
                     }
                   },
               },
               part);
  }
}

// Places every token of a placeholder's expression, so that later messages point into the source.
void place_tokens(ast::Expression& expression, const SourcePosition& start) {
  using namespace ast;
  std::visit(
      Overloaded{
          [&start](OneOf<Identifier, IntegerLiteral, FloatLiteral, StringLiteral, BooleanLiteral,
                         NoneLiteral, SelfExpression> auto& node) { place(node.token, start); },
          [&start](FStringLiteral& node) {
            place(node.token, start);
            place_parts(node, start);
          },
          [&start](PrefixExpression& node) {
            place(node.token, start);
            place_tokens(*node.right, start);
          },
          [&start](InfixExpression& node) {
            place(node.token, start);
            place_tokens(*node.left, start);
            place_tokens(*node.right, start);
          },
          [&start](CallExpression& node) {
            place(node.token, start);
            place_tokens(*node.function, start);
            for (Expression& argument : node.arguments) place_tokens(argument, start);
            for (KeywordArgument& keyword : node.keywords) {
              place(keyword.token, start);
              if (keyword.name) place(keyword.name->token, start);
              place_tokens(keyword.value, start);
            }
          },
          [&start](OneOf<ListLiteral, TupleLiteral, SetLiteral> auto& node) {
            place(node.token, start);
            for (Expression& element : node.elements) place_tokens(element, start);
          },
          [&start](DictLiteral& node) {
            place(node.token, start);
            for (DictPair& pair : node.pairs) {
              place_tokens(pair.key, start);
              place_tokens(pair.value, start);
            }
          },
          [&start](IndexExpression& node) {
            place(node.token, start);
            place_tokens(*node.left, start);
            place_tokens(*node.index, start);
          },
          [&start](OneOf<OrvExpression, AwaitExpression> auto& node) {
            place(node.token, start);
            place_tokens(*node.expression, start);
          },
          [&start](MemberExpression& node) {
            place(node.token, start);
            place_tokens(*node.object, start);
            place(node.property.token, start);
          },
          [&start](OneOf<SliceExpression, ConditionalExpression> auto& node) {
            place(node.token, start);
            for_each_operand(node, [&start](Expression& operand) { place_tokens(operand, start); });
          },
          [&start](ComparisonChain& node) {
            place(node.token, start);
            place_tokens(*node.first, start);
            for (ComparisonLink& link : node.links) {
              place(link.token, start);
              place_tokens(*link.right, start);
            }
          },
          [&start](LambdaExpression& node) {
            place(node.token, start);
            for (Parameter& parameter : node.parameters) place(parameter.name.token, start);
            place_tokens(*node.body, start);
          },
          [&start](Comprehension& node) {
            place(node.token, start);
            for (ComprehensionClause& clause : node.clauses) {
              place(clause.token, start);
              place(clause.variable.token, start);
            }
            for_each_operand(node, [&start](Expression& part) { place_tokens(part, start); });
          },
      },
      expression.node);
}

// The index of the '}' that closes the '{' at `open`, counting nested braces; absent when the
// text ends first.
std::optional<std::size_t> matching_brace(std::string_view text, std::size_t open) {
  int depth = 1;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::nullopt;
}

// Walks a body once, from its start to its end, collecting its parts and the messages of the
// placeholders that are not expressions.
class Splitter {
 public:
  // A plain string (one written without `f`) keeps the fields of str.format as text.
  Splitter(Body& body, bool plain, int depth) : body_(body), plain_(plain), depth_(depth) {}

  FStringSplit split() && {
    const std::string_view text = body_.text();
    std::string literal;
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      const bool doubled = i + 1 < text.size() && text[i + 1] == c;
      if ((c == '{' || c == '}') && doubled) {
        literal.push_back(c);
        i += 2;
        continue;
      }
      if (c == '{') {
        if (const auto close = placeholder_close(text, i)) {
          if (plain_ && is_format_field(text.substr(i + 1, *close - i - 1))) {
            literal.append(text.substr(i, *close - i + 1));
          } else if (!trim_white_space(text.substr(i + 1, *close - i - 1)).empty()) {
            if (!literal.empty()) {
              result_.parts.emplace_back(ast::FStringText{std::exchange(literal, {})});
            }
            read_placeholder(i, *close);
          }
          i = *close + 1;
          continue;
        }
      }
      literal.push_back(c);
      ++i;
    }
    if (!literal.empty()) result_.parts.emplace_back(ast::FStringText{std::move(literal)});
    return std::move(result_);
  }

 private:
  // The expression that `text`, a part of the body, consists of, its tokens placed in the source.
  std::optional<ast::Expression> parse_at(std::string_view text) {
    std::optional<ast::Expression> parsed = parse_expression_text(text, depth_);
    if (parsed) {
      place_tokens(*parsed,
                   body_.position_of(static_cast<std::size_t>(text.data() - body_.text().data())));
    }
    return parsed;
  }

  // The position stands inside the message's text, not at its end.
  void fail(const SourcePosition& brace, std::string_view text) {
    result_.errors.push_back(Diagnostic{
        Phase::Parser, DiagnosticKind::Syntax,
        "invalid expression in interpolated string at " + brace.text() + ": " + std::string(text),
        brace});
  }

  // The placeholder between the braces at `open` and `close`, whose inside is not blank, split
  // into expression, conversion and format spec.
  void read_placeholder(std::size_t open, std::size_t close) {
    const SourcePosition brace = body_.position_of(open);
    const std::string_view inside = body_.text().substr(open + 1, close - open - 1);
    const std::size_t end = field_expression_end(inside, 0);
    std::string_view expression = inside.substr(0, end);
    // Empty, or the conversion and spec starting with '!', or the format spec starting with ':'.
    std::string_view rest = inside.substr(end);
    std::string conversion;
    if (rest.starts_with('!')) {
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      const std::string_view name = trim_white_space(rest.substr(1, colon - 1));
      if (name == "r" || name == "s" || name == "a") {
        // "!s" is kept too: it makes a text of the value before the format spec applies, so
        // that `{None!s:>6}` pads the word.
        conversion = std::string(name);
      } else {
        // Any other conversion stays part of the text, which is then no expression.
        expression = inside.substr(0, end + colon);
      }
      rest = rest.substr(colon);
    }
    const std::string_view trimmed = trim_white_space(expression);
    std::optional<ast::Expression> parsed = parse_at(trimmed);
    if (!parsed) return fail(brace, trimmed);
    std::vector<ast::FormatSpecPart> format_spec;
    if (!rest.empty() && !read_format_spec(rest.substr(1), brace, format_spec)) return;
    ast::NodeToken token;
    token.line = ast::NodeToken::place(brace.line, ast::NodeToken::MAX_LINE);
    token.column = ast::NodeToken::place(brace.column, ast::NodeToken::MAX_COLUMN);
    token.kind = TokenKind::LBRACE;
    result_.parts.emplace_back(ast::FStringPlaceholder{
        .token = token,
        .expression = std::move(*parsed),
        .conversion = std::move(conversion),
        .format_spec = std::move(format_spec),
    });
  }

  // The format spec of the placeholder at `brace` as its literal parts and fields, in order;
  // false, with the message given, when a field is not one expression. A '{' without its '}' is
  // literal text, and so is everything after it.
  bool read_format_spec(std::string_view spec, const SourcePosition& brace,
                        std::vector<ast::FormatSpecPart>& parts) {
    std::size_t i = 0;
    while (i < spec.size()) {
      const std::size_t open = spec.find('{', i);
      if (open == std::string_view::npos) break;
      const std::optional<std::size_t> close = matching_brace(spec, open);
      if (!close) break;
      if (open > i) parts.emplace_back(ast::FStringText{std::string(spec.substr(i, open - i))});
      const std::string_view field = spec.substr(open + 1, *close - open - 1);
      std::optional<ast::Expression> parsed = parse_at(field);
      if (!parsed) {
        fail(brace, field);
        return false;
      }
      parts.emplace_back(ast::FormatSpecField{std::move(*parsed)});
      i = *close + 1;
    }
    if (i < spec.size()) parts.emplace_back(ast::FStringText{std::string(spec.substr(i))});
    return true;
  }

  Body& body_;
  bool plain_;
  int depth_;
  FStringSplit result_;
};

// The whole literal as text, for a token of no form that holds placeholders.
FStringSplit whole_text(std::string_view value) {
  FStringSplit split;
  if (!value.empty()) split.parts.emplace_back(ast::FStringText{std::string(value)});
  return split;
}

}  // namespace

FStringSplit split_fstring(const Token& token, int depth) {
  const std::string_view value = token.literal;
  if (value.empty() || (value.front() != 'f' && value.front() != 'i')) return whole_text(value);
  const bool written_with_f = value.front() == 'f';
  const std::string_view after_prefix = value.substr(1);
  for (const std::string_view quotes : {std::string_view("\"\"\""), std::string_view("'''")}) {
    if (value.size() >= 7 && after_prefix.starts_with(quotes) && value.ends_with(quotes)) {
      // Triple-quoted bodies are raw in both forms. The token stands at the `f`, or at the
      // first quote of a plain string.
      const std::uint64_t opening = written_with_f ? 4 : 3;
      Body body(value.substr(4, value.size() - 7), {token.line, token.column + opening},
                BodyForm::raw);
      return Splitter(body, !written_with_f, depth).split();
    }
  }
  if (value.size() >= 3 && (value[1] == '"' || value[1] == '\'')) {
    // Written with `f`, the body is the source text, so its escapes are resolved here as for any
    // quoted string; a plain string arrives with its escapes resolved, so a placeholder's column
    // after an escape is one less per escape before it on the line.
    const std::uint64_t opening = written_with_f ? 2 : 1;
    const BodyForm form = written_with_f ? BodyForm::escaped : BodyForm::resolved;
    Body body(value.substr(2, value.size() - 3), {token.line, token.column + opening}, form);
    return Splitter(body, !written_with_f, depth).split();
  }
  return whole_text(value);
}

}  // namespace orvalite
