// Checking the source as UTF-8 and finding a zero byte in it, before any token is read.

#include "lexer/source_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "lexer/char_classes.h"
#include "lexer/lexer.h"

namespace orvalite {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Lead bytes of multi-byte UTF-8 sequences. The allowed range of the second byte excludes
// overlong forms, surrogates and values above U+10FFFF; later bytes are always 0x80..0xBF.
struct LeadByte {
  unsigned char first;
  unsigned char last;
  unsigned char length;
  unsigned char second_min;
  unsigned char second_max;
};

constexpr std::array<LeadByte, 7> LEAD_BYTES = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF4, 4, 0x80, 0xBF},
}};

// Copying with memcpy lets the word start at any address, without the alignment a pointer cast
// would need. The caller must know that eight bytes are left. Byte order does not matter, as the
// test made on the word treats all its bytes alike.
std::uint64_t load_word(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Eight bytes at once: none has its high bit set and none is zero.
bool is_ascii_without_zero(std::uint64_t word) {
  constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  // Taking 1 from a zero byte borrows and sets its high bit, and `& ~word` drops the bytes whose
  // high bit was set already. A borrow can also mark a 0x01 just above a zero byte, but then a
  // zero is there anyway, so the yes or no stays right.
  const bool has_zero_byte = ((word - LOW_BITS) & ~word & HIGH_BITS) != 0;
  return (word & HIGH_BITS) == 0 && !has_zero_byte;
}

}  // namespace

std::string well_formed_source(std::string_view source) {
  if (source.starts_with(BYTE_ORDER_MARK)) {
    source.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t size = source.size();
  std::string out;
  // Only a first estimate: a single bad byte grows to the three of U+FFFD, so the string may still
  // have to grow.
  out.reserve(size + END_PADDING);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      const std::size_t start = i;
      // Whole words first, then single bytes up to the exact end of the run: eleven ASCII letters
      // take one word and three single steps.
      while (i + 8 <= size && is_ascii_without_zero(load_word(bytes + i))) {
        i += 8;
      }
      while (i < size && bytes[i] < 0x80 && bytes[i] != 0) {
        ++i;
      }
      // When the lead itself is zero the run is empty, and the break below leaves only the padding
      // to add.
      out.append(source.substr(start, i - start));
      if (i < size && bytes[i] == 0) {
        break;
      }
      continue;
    }
    const auto* form =
        std::find_if(LEAD_BYTES.begin(), LEAD_BYTES.end(),
                     [lead](const LeadByte& b) { return lead >= b.first && lead <= b.last; });
    // No row covers a continuation byte without a lead, nor 0xC0, 0xC1 or 0xF5 to 0xFF. Such a
    // byte is replaced alone.
    if (form == LEAD_BYTES.end()) {
      out.append(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    // Counts the bytes that fit the form so far. For E2 82 41 it stops at 2: one U+FFFD stands for
    // E2 82, and 41 is read next as the letter A.
    std::size_t used = 1;
    while (used < form->length && i + used < size) {
      const unsigned char next = bytes[i + used];
      const unsigned char min = used == 1 ? form->second_min : 0x80;
      const unsigned char max = used == 1 ? form->second_max : 0xBF;
      if (next < min || next > max) {
        break;
      }
      ++used;
    }
    out.append(used == form->length ? source.substr(i, used) : REPLACEMENT_CHARACTER);
    i += used;
  }
  out.append(END_PADDING, '\0');
  return out;
}

// Needs the source as it was read: the result of well_formed_source always holds zero bytes, its
// padding. A leading byte-order mark is dropped first, so it takes up no column.
std::optional<Diagnostic> find_nul_byte(std::string_view source) {
  if (source.starts_with(BYTE_ORDER_MARK)) {
    source.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const std::size_t nul = source.find('\0');
  if (nul == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view before = source.substr(0, nul);
  const std::size_t line_start = before.rfind('\n') + 1;  // 0 when there is no newline
  const auto line = 1 + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
  const std::string_view line_text = before.substr(line_start);
  const auto characters_before = static_cast<std::uint64_t>(std::count_if(
      line_text.begin(), line_text.end(), [](char c) { return !is_continuation_byte(c); }));
  const SourcePosition position{line, characters_before + 1};
  return Diagnostic{Phase::Lexer, DiagnosticKind::Syntax,
                    "source contains a NUL byte at " + position.text(), position};
}

}  // namespace orvalite
