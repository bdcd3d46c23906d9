#pragma once

// SHA-256, for the run cache's keys: a key names an executable built from exactly the inputs
// that were hashed, so two different inputs must never share one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvalite {

class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // The digest in lower-case hexadecimal; the object is used up.
  std::string hex_digest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> buffer_ = {};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace orvalite
