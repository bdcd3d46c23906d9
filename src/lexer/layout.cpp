// The layout of lines: comments, blank lines, indentation and the levels closed at the end.

#include <cstdint>
#include <optional>
#include <string>

#include "lexer/char_classes.h"
#include "lexer/lexer.h"
#include "lexer/reading.h"

namespace orvalite {

void Lexer::skip_to_line_end() {
  if (ch_ == '\n' || ch_ == 0) {
    return;
  }
  std::uint64_t end = next_byte_;
  std::uint64_t count = 1;
  while (source_[end] != '\n' && source_[end] != 0) {
    count += is_continuation_byte(source_[end]) ? 0 : 1;
    ++end;
  }
  if (keep_comments_) comments_.push_back(Comment{line_, column_, text_between(byte_, end)});
  advance_on_line(end, count);
}

std::optional<Token> Lexer::line_start() {
  // Empty and comment-only lines have no indentation of their own.
  for (;;) {
    if (ch_ == '\n') {
      read_char();
    } else if (ch_ == '#') {
      skip_to_line_end();
    } else {
      break;
    }
  }
  const std::uint64_t line_offset = position_;
  if (ch_ == ' ') {
    std::uint64_t end = next_byte_;
    while (source_[end] == ' ') {
      ++end;
    }
    advance_on_line(end, end - byte_);
  }
  const std::uint64_t width = position_ - line_offset;
  // A carriage return ending an otherwise blank line is the blank line of a CRLF file; it must
  // not close the enclosing block.
  const bool blank_crlf_line = ch_ == '\r' && (peek_byte() == '\n' || peek_byte() == 0);
  if (ch_ == '\n' || ch_ == '#' || ch_ == 0 || blank_crlf_line) {
    return std::nullopt;
  }
  if (ch_ == '\t') {
    return Token{TokenKind::ILLEGAL, "tab character not allowed", line_, column_, position_};
  }
  if (width > indent_stack_.back()) {
    indent_stack_.push_back(width);
    return Token{TokenKind::INDENT, {}, line_, 1, line_offset};
  }
  if (width == indent_stack_.back()) {
    return std::nullopt;
  }
  std::uint64_t removed = 0;
  while (indent_stack_.size() > 1 && indent_stack_.back() > width) {
    indent_stack_.pop_back();
    ++removed;
  }
  if (indent_stack_.back() != width) {
    return Token{TokenKind::ILLEGAL, "indentation does not match any outer indentation level",
                 line_, column_, position_};
  }
  pending_dedents_ = removed - 1;
  return Token{TokenKind::DEDENT, {}, line_, 1, line_offset};
}

// Every call at the end closes one more level; a level closed while others stay open owes as
// many DEDENTs as levels remain, which the parser absorbs.
Token Lexer::end_of_input(Mark at) {
  // The innermost bracket left open is reported, once, before the levels are closed.
  if (!open_brackets_.empty()) {
    const auto [open, faults_before] = open_brackets_.back();
    open_brackets_.clear();
    if (faults_before != faults_) return end_of_input(at);
    return fault("'" + std::string(open.literal) + std::string(NEVER_CLOSED), open.line,
                 open.column, open.offset);
  }
  if (indent_stack_.size() > 1) {
    indent_stack_.pop_back();
    if (indent_stack_.size() > 1) {
      pending_dedents_ = indent_stack_.size() - 2;
      return Token{TokenKind::DEDENT, {}, at.line, at.column, at.offset};
    }
  }
  return Token{TokenKind::EOF_, {}, at.line, at.column, at.offset};
}

}  // namespace orvalite
