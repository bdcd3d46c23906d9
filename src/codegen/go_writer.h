#pragma once

// The Go text as the generator writes it: lines, their indentation, and the line directives
// that give each line of a statement's code the source line of that statement.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvalite::codegen {

// A user name as its Go identifier, as a piece of a line (see GoWriter::write_pieces).
struct GoName {
  std::string_view name;
};

// Appends go_identifier(name).
void append_go_identifier(std::string& out, std::string_view name);
// Appends the decimal digits of a number.
void append_number(std::string& out, std::int64_t value);

// Every line is `indentation` tabs, its text and "\n".
class GoWriter {
 public:
  // With a source path, begin_line writes a line directive wherever Go would give a line of a
  // statement's text another line number than the statement's.
  explicit GoWriter(std::string_view source_path);

  // Starts the text afresh, with room for about `expected_size` bytes.
  void reset(std::size_t expected_size);
  std::string take() { return std::move(text_); }

  void emit_line(std::string_view text);
  void emit_line_then_blank(std::string_view text);
  void begin_line();
  // `text` holds no line break: lines end with end_line.
  void write(std::string_view text) { text_ += text; }
  void end_line() {
    text_ += '\n';
    ++lines_written_;
    if (directive_line_ != 0) ++directive_line_;
  }
  // The text, to which a piece of the current line is appended.
  std::string& text() { return text_; }

  // Appends pieces of a line in order: text, numbers and GoNames.
  template <typename... Pieces>
  void write_pieces(const Pieces&... pieces) {
    (write_piece(pieces), ...);
  }
  // One line made of pieces, written without building its text first.
  template <typename... Pieces>
  void emit_pieces(const Pieces&... pieces) {
    begin_line();
    write_pieces(pieces...);
    end_line();
  }

  void indent() { ++indentation_; }
  void dedent() { --indentation_; }

  // The source line of the statement whose Go text is being written, 0 outside statements.
  std::uint64_t source_line() const { return source_line_; }
  void set_source_line(std::uint64_t line) { source_line_ = line; }
  // Back to the generated file's own line numbers for the generated code that follows
  // statement code.
  void emit_go_position();

 private:
  void write_piece(GoName piece) { append_go_identifier(text_, piece.name); }
  template <typename Number>
  requires std::is_integral_v<Number>
  void write_piece(Number piece) { append_number(text_, static_cast<std::int64_t>(piece)); }
  void write_piece(std::string_view piece) { write(piece); }

  std::string text_;
  std::uint32_t indentation_ = 0;
  std::uint64_t source_line_ = 0;
  // The source line that Go gives the next line written; 0 while it gives main.go's own.
  std::uint64_t directive_line_ = 0;
  // The lines of text so far, which begin_line, end_line and emit_go_position count as they
  // end them (no written text holds a line break), so that main.go's own line number is known
  // without reading the text again.
  std::int64_t lines_written_ = 0;
  bool writes_directives_ = false;
  // "//line {source path}:", the start of every directive to the source.
  std::string directive_start_;
};

}  // namespace orvalite::codegen
