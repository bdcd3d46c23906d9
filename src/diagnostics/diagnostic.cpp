/*
 * Renders source positions as text and copies diagnostics' messages out in order.
 */
#include "diagnostics/diagnostic.h"

namespace orvalite {

std::string SourcePosition::text() const {
  // A position never filled in gives "0:0", though real ones count from 1.
  return std::to_string(line) + ":" + std::to_string(column);
}

std::vector<std::string> messages_of(const std::vector<Diagnostic>& diagnostics) {
  std::vector<std::string> messages;
  messages.reserve(diagnostics.size());
  for (const Diagnostic& diagnostic : diagnostics) messages.push_back(diagnostic.message);
  return messages;
}

}  // namespace orvalite
