#pragma once

// What a phase reports about a program it refuses. Every phase reports into this one type and
// none of them prints: the driver decides what of it the user sees, and how.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvalite {

enum class Phase { Lexer, Parser, Semantic, CodeGen };

// What kind of fault a diagnostic reports, whichever phase finds it: a check that moves from
// one phase to another keeps its kind.
enum class DiagnosticKind {
  // The text is not a program: a token out of place, a string left open, a malformed number or
  // placeholder.
  Syntax,
  // The program passes a limit that the compiler sets, such as how deep blocks may nest.
  Limit,
  // A name, member, method or error kind that nothing defines.
  Undefined,
  // A name defined twice where it may be defined once.
  Duplicate,
  // A statement, name or parameter where it cannot stand: `return` outside a function, `self`
  // outside a method, a constant assigned again.
  Misplaced,
  // Well formed, but not something the language offers.
  Unsupported,
};

// A place in the source: line and column, both counted from 1, the column in characters.
struct SourcePosition {
  std::uint64_t line = 0;
  std::uint64_t column = 0;

  // "line:column", as messages name a position.
  std::string text() const;

  bool operator==(const SourcePosition&) const = default;
};

// A second place that a fault involves, such as where a constant that is assigned again was
// defined, with the words shown under it.
struct RelatedPlace {
  SourcePosition position;
  std::string label;

  bool operator==(const RelatedPlace&) const = default;
};

struct Diagnostic {
  Phase phase;
  DiagnosticKind kind;
  // The whole text shown to the user, worded as users and tests have always read it: most
  // messages name their position in the text, some do not. `position` holds it either way, for
  // whatever reads a diagnostic without reading its text.
  std::string message;
  SourcePosition position;
  // What to write instead, shown under the place of the fault; empty when nothing better is
  // known than the message.
  std::string hint = {};
  std::optional<RelatedPlace> related = {};
};

// The messages of the diagnostics, in order.
std::vector<std::string> messages_of(const std::vector<Diagnostic>& diagnostics);

}  // namespace orvalite
