#pragma once

// A hash for the names of a program, for the tables that the phases look names up in.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvalite::ast {

// Names are short, and a table lookup hashes one for nearly every name the program uses: this
// takes eight bytes at a time, where the standard string hash spends several times as long on a
// name of a few letters. Transparent, so a table of strings is searched with a view.
struct NameHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view name) const {
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15;
    std::uint64_t hash = name.size() * MULTIPLIER;
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, name.data() + at, sizeof word);
      hash = (hash ^ word) * MULTIPLIER;
      hash ^= hash >> 29;
    }
    std::uint64_t rest = 0;
    for (unsigned shift = 0; at < name.size(); ++at, shift += 8) {
      rest |= std::uint64_t{static_cast<unsigned char>(name[at])} << shift;
    }
    hash = (hash ^ rest) * MULTIPLIER;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
  }
};

}  // namespace orvalite::ast
