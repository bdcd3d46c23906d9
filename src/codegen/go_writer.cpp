#include "codegen/go_writer.h"

#include <charconv>

namespace orvalite::codegen {

// A directive ends at the end of its line, so a path with a newline cannot be written in one.
GoWriter::GoWriter(std::string_view source_path)
    : writes_directives_(!source_path.empty() && source_path.find('\n') == std::string::npos),
      directive_start_("//line " + std::string(source_path) + ":") {}

void GoWriter::reset(std::size_t expected_size) {
  text_.clear();
  text_.reserve(expected_size);
  lines_written_ = 0;
  indentation_ = 0;
}

void GoWriter::emit_line(std::string_view text) {
  begin_line();
  write(text);
  end_line();
}

void GoWriter::emit_line_then_blank(std::string_view text) {
  emit_line(text);
  emit_line("");
}

void GoWriter::begin_line() {
  // Go counts the lines after a directive on from its line, so each line of a statement's text
  // gets one; Go reads a directive only at the start of a line, whatever the indentation.
  if (writes_directives_ && source_line_ != 0 && source_line_ != directive_line_) {
    // Appended piece by piece: most lines get a directive, and this is the generator's most
    // frequent text.
    text_ += directive_start_;
    char digits[24];
    char* const end = std::to_chars(digits, digits + 20, source_line_).ptr;
    *end = '\n';
    text_.append(digits, end + 1);
    ++lines_written_;
    directive_line_ = source_line_;
  }
  text_.append(indentation_, '\t');
}

void GoWriter::emit_go_position() {
  if (directive_line_ == 0) return;
  text_ += "//line main.go:";
  append_number(text_, lines_written_ + 2);
  text_ += '\n';
  ++lines_written_;
  directive_line_ = 0;
}

}  // namespace orvalite::codegen
