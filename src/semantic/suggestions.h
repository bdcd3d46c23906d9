#pragma once

// The name a misspelt one most likely meant, for the "did you mean" of a message.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvalite::semantic {

// The candidate closest to `wanted` by edits, when one is close enough to be a likely typo: an
// inserted, dropped or changed character costs two, a change of case alone one, and the total
// may reach a third of both lengths together (plus one). Of equally close candidates the first
// is taken; `wanted` itself is never suggested.
std::optional<std::string> closest_name(std::string_view wanted,
                                        std::span<const std::string_view> candidates);

}  // namespace orvalite::semantic
