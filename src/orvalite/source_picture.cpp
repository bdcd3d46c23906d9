#include "orvalite/source_picture.h"

#include <algorithm>
#include <cstdint>

#include "orvalite/console.h"

namespace orvalite {

namespace {

// A tab is shown as this many spaces, in the source line and under it alike, so that the caret
// stands where the terminal's tab stops would not put it otherwise.
constexpr int TAB_WIDTH = 4;

struct Range {
  char32_t first;
  char32_t last;
};

// The wide ranges of East Asian scripts, full-width forms and emoji.
constexpr Range WIDE[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and the zero-width characters, which take no column of their own.
constexpr Range ZERO_WIDTH[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
};

template <std::size_t N>
bool in_ranges(char32_t character, const Range (&ranges)[N]) {
  return std::any_of(std::begin(ranges), std::end(ranges), [&](const Range& range) {
    return character >= range.first && character <= range.last;
  });
}

// The characters of a line of valid UTF-8 (the driver reads only valid UTF-8), each with the
// bytes that spell it.
struct Character {
  char32_t code;
  std::string_view bytes;
};

std::vector<Character> characters_of(std::string_view line) {
  std::vector<Character> characters;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
    }
    length = std::min(length, line.size() - i);
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
    }
    characters.push_back({code, line.substr(i, length)});
    i += length;
  }
  return characters;
}

// Line `number` (from 1) of the text without its line end, or nothing past the last line.
std::optional<std::string_view> source_line(std::string_view text, std::uint64_t number) {
  std::size_t start = 0;
  for (std::uint64_t line = 1; line < number; ++line) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
  if (start > text.size() || (start == text.size() && number > 1)) return std::nullopt;
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// One place shown: its source line, and under it the caret with its label.
struct Mark {
  SourcePosition position;
  std::string_view label;
};

// A line longer than this many columns is shown in part, around the caret: a generated or
// minified source can hold a line of megabytes.
constexpr std::size_t SHOWN_COLUMNS = 100;
// How much of the line before the caret a part keeps.
constexpr std::size_t COLUMNS_BEFORE_CARET = 60;
constexpr std::string_view ELISION = "...";

// One character as shown: a tab as spaces, a control character (a NUL byte, say) as U+FFFD.
struct Cell {
  std::string text;
  std::size_t width;
};

std::vector<Cell> cells_of(std::string_view line) {
  std::vector<Cell> cells;
  for (const Character& character : characters_of(line)) {
    if (character.code == '\t') {
      cells.push_back({std::string(TAB_WIDTH, ' '), TAB_WIDTH});
    } else if (character.code < 0x20 || character.code == 0x7F) {
      cells.push_back({"\uFFFD", 1});
    } else {
      cells.push_back(
          {std::string(character.bytes), static_cast<std::size_t>(display_width(character.code))});
    }
  }
  // Blanks at the end of the line would only trail invisibly after it.
  while (!cells.empty() && cells.back().text.find_first_not_of(' ') == std::string::npos) {
    cells.pop_back();
  }
  return cells;
}

// The line as shown and the blanks that put a caret under its `column`th character; a column
// past the end stands just after the last character.
std::pair<std::string, std::string> shown_line_and_padding(std::string_view line,
                                                           std::uint64_t column) {
  const std::vector<Cell> cells = cells_of(line);
  const std::size_t caret = std::min<std::uint64_t>(column - 1, cells.size());
  std::size_t first = caret;
  std::size_t before = 0;
  while (first > 0 && before + cells[first - 1].width <= COLUMNS_BEFORE_CARET) {
    before += cells[--first].width;
  }
  std::size_t last = caret;
  std::size_t shown_width = before;
  while (last < cells.size() && shown_width + cells[last].width <= SHOWN_COLUMNS) {
    shown_width += cells[last++].width;
  }

  std::string shown;
  std::string padding;
  if (first > 0) {
    shown += ELISION;
    padding.append(ELISION.size(), ' ');
  }
  for (std::size_t i = first; i < last; ++i) shown += cells[i].text;
  padding.append(before, ' ');
  if (last < cells.size()) shown += ELISION;
  return {shown, padding};
}

}  // namespace

int display_width(char32_t character) {
  if (in_ranges(character, ZERO_WIDTH)) return 0;
  if (in_ranges(character, WIDE)) return 2;
  return 1;
}

std::vector<std::string> source_picture(const Diagnostic& diagnostic, const SourceText& source) {
  if (diagnostic.position.line == 0) return {};
  std::vector<Mark> marks{{diagnostic.position, diagnostic.hint}};
  if (diagnostic.related && diagnostic.related->position.line != 0) {
    marks.push_back({diagnostic.related->position, diagnostic.related->label});
  }
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
    return a.position.line < b.position.line;
  });
  std::size_t width = 0;
  for (const Mark& mark : marks) {
    width = std::max(width, std::to_string(mark.position.line).size());
  }
  const std::string gutter = std::string(width + 4, ' ') + "|";

  std::vector<std::string> lines;
  lines.push_back(std::string(width + 3, ' ') + "--> " + std::string(source.name) + ":" +
                  diagnostic.position.text());
  lines.push_back(gutter);
  for (const Mark& mark : marks) {
    const std::optional<std::string_view> line = source_line(source.text, mark.position.line);
    if (!line) continue;
    const std::string number = std::to_string(mark.position.line);
    auto [shown, padding] = shown_line_and_padding(*line, std::max<std::uint64_t>(
                                                              mark.position.column, 1));
    std::string numbered = "   " + std::string(width - number.size(), ' ') + number + " |";
    if (!shown.empty()) numbered += " " + shown;
    lines.push_back(std::move(numbered));
    std::string caret = "^";
    if (!mark.label.empty()) caret += " " + std::string(mark.label);
    lines.push_back(gutter + " " + padding + paint(caret, Style::ErrorBold));
  }
  if (lines.size() == 2) lines.pop_back();
  return lines;
}

}  // namespace orvalite
