/*
 * Scores candidates against the wanted name with a case-aware edit distance, filling the table
 * only for those whose length alone does not rule them out, and keeps the cheapest within the
 * limit.
 */
#include "semantic/suggestions.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orvalite::semantic {
namespace {

constexpr std::size_t EDIT_COST = 2;
constexpr std::size_t CASE_COST = 1;

std::size_t substitution_cost(char a, char b) {
  if (a == b) return 0;
  // The cast matters: tolower is undefined for negative values, which bytes above 127 give where
  // char is signed.
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  return lower(a) == lower(b) ? CASE_COST : EDIT_COST;
}

// Edit distance in the units above, with one row of the table at a time.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j * EDIT_COST;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which row[j - 1] has already lost to the current
    // row.
    std::size_t diagonal = row[0];
    row[0] = i * EDIT_COST;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + EDIT_COST, row[j - 1] + EDIT_COST,
                         diagonal + substitution_cost(a[i - 1], b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> closest_name(std::string_view wanted,
                                        std::span<const std::string_view> candidates) {
  std::optional<std::string> best;
  std::size_t best_distance = 0;
  for (std::string_view candidate : candidates) {
    if (candidate == wanted) continue;
    // For "pritn" and "print" this is 13 * 2 / 6 = 4, just enough for two substitutions; for "x"
    // and "y" it is 1, so only a case change passes.
    const std::size_t limit = (wanted.size() + candidate.size() + 3) * EDIT_COST / 6;
    const std::size_t length_gap = wanted.size() > candidate.size()
                                       ? wanted.size() - candidate.size()
                                       : candidate.size() - wanted.size();
    // Each surplus character needs an insertion or deletion, so the distance cannot be less than
    // this.
    if (length_gap * EDIT_COST > limit) continue;
    const std::size_t distance = edit_distance(wanted, candidate);
    if (distance > limit || (best && distance >= best_distance)) continue;
    best = std::string(candidate);
    best_distance = distance;
  }
  return best;
}

}  // namespace orvalite::semantic
