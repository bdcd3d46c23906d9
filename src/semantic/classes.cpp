// Inheritance: the method resolution order of each class, Python's C3 linearization of its
// bases, and the methods and slots that its instances have through it.

#include "semantic/classes.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "semantic/builtins.h"
#include "semantic/checks.h"

namespace orvalite::semantic {
namespace {

// Turns the bases written in class headers into a resolution order for each class, and from that
// order settles its methods, its slots and whether it is an error. resolve_inheritance drives the
// work: it asks the Linearizer for each order, which recurses through the bases, and writes the
// results into the Definitions it is given. method_from and is_subtype read the stored mro, so
// they need resolve_inheritance to have run. object ends every linearization made without a fault
// but is left out of the stored mro, so it is tested by name.
constexpr std::string_view OBJECT = "object";

// Both spellings stand for one constructor, so method_from lets a lookup of either find the other.
bool is_constructor(std::string_view name) { return name == "init" || name == "__init__"; }

// The linearizations of the classes of a program, each made once, with the faults found while
// making them.
class Linearizer {
 public:
  Linearizer(const Definitions& definitions, std::vector<Diagnostic>& faults)
      : definitions_(definitions), faults_(faults) {
    for (const ast::ClassStatement* statement : definitions.class_definitions) {
      statements_.emplace(statement->name.value, statement);
    }
  }

  // The linearization of a class of the program, ending with object; empty when a fault of its
  // header, or of a class it inherits from, leaves it without one.
  const std::vector<std::string>& of_class(const std::string& name) {
    if (const auto found = done_.find(name); found != done_.end()) return found->second;
    const ast::ClassStatement& statement = *statements_.at(name);
    // A name still open means the recursion came back to it. For A(B) and B(A), starting at A, the
    // second visit to A reports the fault and returns an empty list; B and then A end up empty too
    // and are stored so, which gives one fault for the whole cycle.
    if (!open_.insert(name).second) {
      fault(DiagnosticKind::Misplaced, "class '" + name + "' inherits from itself",
            statement.name.token);
      return done_[name];
    }
    std::vector<std::string> linearization = linearize(statement);
    open_.erase(name);
    return done_[name] = std::move(linearization);
  }

 private:
  void fault(DiagnosticKind kind, std::string message, const ast::NodeToken& token) {
    faults_.push_back(refusal(kind, std::move(message), token));
  }

  // The linearization of a base named in a class header; empty after a fault.
  std::vector<std::string> of_base(const ast::Identifier& base) {
    const std::string& name = base.value;
    if (name == OBJECT) return {name};
    // The program's own classes and protocols are tried before the builtins, so a class that
    // reuses the name of an error kind is the one inherited from.
    if (definitions_.classes.contains(name)) return of_class(name);
    if (definitions_.protocols.contains(name)) return {name, std::string(OBJECT)};
    const builtins::Builtin* builtin = builtins::find(name);
    if (builtin != nullptr && builtins::is_error_kind(builtin->kind)) {
      std::vector<std::string> chain;
      // Follows each kind to its base until a name is no builtin, which lists the chain from the
      // nearest kind to the furthest, as a linearization must.
      for (; builtin != nullptr; builtin = builtins::find(builtin->base)) {
        chain.emplace_back(builtin->name);
      }
      chain.emplace_back(OBJECT);
      return chain;
    }
    if (builtin != nullptr || definitions_.enums.contains(name) ||
        definitions_.functions.contains(name)) {
      fault(DiagnosticKind::Unsupported,
            "a class cannot inherit from '" + name +
                "': a base is a class of the program, a protocol or an error kind",
            base.token);
    } else {
      fault(DiagnosticKind::Undefined, "undefined base class '" + name + "'", base.token);
    }
    return {};
  }

  // C3: the class, then a merge of its bases' linearizations and the list of its bases that
  // keeps the order of each.
  std::vector<std::string> linearize(const ast::ClassStatement& statement) {
    std::vector<std::vector<std::string>> lists;
    std::vector<std::string> bases;
    for (const ast::Identifier& base : statement.bases) {
      if (std::find(bases.begin(), bases.end(), base.value) != bases.end()) {
        fault(DiagnosticKind::Duplicate, "duplicate base class " + base.value, base.token);
        return {};
      }
      std::vector<std::string> inherited = of_base(base);
      // The fault was already reported where it arose; the empty list only passes it on, without a
      // second message.
      if (inherited.empty()) return {};
      lists.push_back(std::move(inherited));
      bases.push_back(base.value);
    }
    if (bases.empty()) return {statement.name.value, std::string(OBJECT)};
    lists.push_back(std::move(bases));

    // For D(B, C), where B and C both inherit from A, the lists are [B, A, object], [C, A, object]
    // and [B, C]. B is taken first; A must then wait, being in the tail of the second list, so C
    // comes next, and the result is D, B, C, A, object.
    std::vector<std::string> merged{statement.name.value};
    // The position of the first name left in each list; moving it forward stands for removing the
    // head, so the lists themselves do not change.
    std::vector<std::size_t> heads(lists.size(), 0);
    const auto in_a_tail = [&](const std::string& candidate) {
      for (std::size_t i = 0; i < lists.size(); ++i) {
        const auto tail = std::span(lists[i]).subspan(std::min(heads[i] + 1, lists[i].size()));
        if (std::find(tail.begin(), tail.end(), candidate) != tail.end()) return true;
      }
      return false;
    };
    while (true) {
      const std::string* next = nullptr;
      bool any_left = false;
      for (std::size_t i = 0; i < lists.size() && next == nullptr; ++i) {
        if (heads[i] == lists[i].size()) continue;
        any_left = true;
        if (!in_a_tail(lists[i][heads[i]])) next = &lists[i][heads[i]];
      }
      if (!any_left) return merged;
      // Names are left but each head also stands in some tail. With B(A), the header X(A, B) stops
      // here at once: A must follow B in B's own order, and B must follow A in the list of bases.
      if (next == nullptr) {
        fault(DiagnosticKind::Misplaced, inconsistent_order(lists, heads), statement.name.token);
        return {};
      }
      merged.push_back(*next);
      const std::string chosen = *next;
      // The chosen name leaves every list it heads, so it enters the result once, and each round
      // shortens at least one list.
      for (std::size_t i = 0; i < lists.size(); ++i) {
        if (heads[i] < lists[i].size() && lists[i][heads[i]] == chosen) ++heads[i];
      }
    }
  }

  // Python's words for a merge that cannot go on, naming the heads of the lists left.
  static std::string inconsistent_order(const std::vector<std::vector<std::string>>& lists,
                                        const std::vector<std::size_t>& heads) {
    std::vector<std::string_view> named;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (heads[i] == lists[i].size()) continue;
      const std::string& head = lists[i][heads[i]];
      if (std::find(named.begin(), named.end(), head) == named.end()) named.push_back(head);
    }
    std::string message = "Cannot create a consistent method resolution order (MRO) for bases ";
    for (std::size_t i = 0; i < named.size(); ++i) {
      if (i > 0) message += ", ";
      message += named[i];
    }
    return message;
  }

  const Definitions& definitions_;
  std::vector<Diagnostic>& faults_;
  std::unordered_map<std::string, const ast::ClassStatement*> statements_;
  // Holds failed classes too, as empty lists, so that their faults are not reported again.
  std::unordered_map<std::string, std::vector<std::string>> done_;
  // The classes whose linearization is under way, which is how a cycle is noticed.
  std::unordered_set<std::string> open_;
};

}  // namespace

// Searches this class's order from `from`, or just past it when `after` is set, as super() does.
// For an mro of D, B, C, A, a search after B starts at C, which B itself need not inherit from.
// Gives nothing when `from` is not in the order.
std::optional<ClassMethod> ClassDefinition::method_from(
    std::string_view from, std::string_view name, bool after,
    const NameMap<ClassDefinition>& classes) const {
  auto position = std::find(mro.begin(), mro.end(), from);
  if (position == mro.end()) return std::nullopt;
  if (after) ++position;
  for (; position != mro.end(); ++position) {
    const auto owner = classes.find(*position);
    // Protocols and builtin error kinds have no entry here, so they are passed over.
    if (owner == classes.end()) continue;
    const ast::FunctionStatement* found = nullptr;
    for (const ast::FunctionStatement* own : owner->second.written_methods) {
      if (own->name.value == name || (is_constructor(name) && is_constructor(own->name.value))) {
        // Of a class that defines both constructors, `__init__` is the one.
        if (found == nullptr || own->name.value == "__init__") found = own;
      }
    }
    if (found != nullptr) return ClassMethod{found->name.value, found, *position};
  }
  return std::nullopt;
}

bool is_type_name(const Definitions& definitions, std::string_view name) {
  static constexpr std::string_view VALUE_TYPES[] = {"int",  "float", "str",   "bool",
                                                     "list", "tuple", "dict",  "set",
                                                     "object"};
  if (std::find(std::begin(VALUE_TYPES), std::end(VALUE_TYPES), name) != std::end(VALUE_TYPES)) {
    return true;
  }
  const builtins::Builtin* builtin = builtins::find(name);
  return definitions.classes.contains(name) ||
         (builtin != nullptr && builtins::is_error_kind(builtin->kind));
}

bool is_subtype(const Definitions& definitions, std::string_view derived, std::string_view base) {
  if (derived == base || base == OBJECT) return true;
  if (const auto found = definitions.classes.find(derived); found != definitions.classes.end()) {
    // The mro also names inherited protocols and error kinds, so this one search covers them as
    // well.
    const std::vector<std::string>& mro = found->second.mro;
    return std::find(mro.begin(), mro.end(), base) != mro.end();
  }
  if (derived == "bool") return base == "int";
  for (const builtins::Builtin* kind = builtins::find(derived);
       kind != nullptr && builtins::is_error_kind(kind->kind); kind = builtins::find(kind->base)) {
    if (kind->name == base) return true;
  }
  return false;
}

std::vector<Diagnostic> resolve_inheritance(Definitions& definitions) {
  std::vector<Diagnostic> faults;
  Linearizer linearizer(definitions, faults);
  // The slots of each class's own methods, before any class is given those it inherits.
  NameMap<std::vector<std::string>> own_slots;
  // Taken up front because the loop below overwrites each class's slots with the merged list, and
  // a class may be visited after its bases or before them.
  for (const std::string& name : definitions.class_names) {
    own_slots.emplace(name, definitions.classes.at(name).slots);
  }
  for (const ast::ClassStatement* statement : definitions.class_definitions) {
    const std::string& name = statement->name.value;
    const std::vector<std::string>& linearization = linearizer.of_class(name);
    ClassDefinition& described = definitions.classes.at(name);
    // After a fault the class keeps itself as its whole order, so its own methods and slots are
    // still resolved below.
    described.mro = {name};
    if (!linearization.empty()) {
      // Drops the closing object.
      described.mro.assign(linearization.begin(), linearization.end() - 1);
      for (const ast::Identifier& base : statement->bases) {
        if (base.value != OBJECT) described.bases.push_back(base.value);
      }
    }
    // Each method from the nearest class in the order that defines it. The class's own methods
    // keep the arities and the names that describe_class gave them.
    for (const std::string& ancestor : described.mro) {
      const auto inherited = definitions.classes.find(ancestor);
      if (inherited == definitions.classes.end()) {
        const builtins::Builtin* builtin = builtins::find(ancestor);
        described.is_error =
            described.is_error || (builtin != nullptr && builtins::is_error_kind(builtin->kind));
        continue;
      }
      for (const ast::FunctionStatement* method : inherited->second.written_methods) {
        const std::string& method_name = method->name.value;
        // The insert fails when a nearer class already gave the name: with f in both C and A and
        // the order D, B, C, A, D gets C's. The class's own methods skip this test, since their
        // names may already be in the set.
        if (ancestor != name && !described.methods.insert(method_name).second) continue;
        const std::size_t arity = inherited->second.method_arity.at(method_name);
        described.resolved_methods.push_back({method_name, method, ancestor});
        described.method_arity.emplace(method_name, arity);
        definitions.parameter_counts.emplace(name + "." + method_name, arity);
      }
    }
    described.slots.clear();
    described.slot_index.clear();
    // Goes from the furthest ancestor to the class itself, so with single inheritance a base's
    // slots keep their indices: A with x and B(A) with y give B x at 0 and y at 1. With several
    // bases an index can differ between classes, so it holds only for the class whose slot_index
    // gave it.
    for (auto ancestor = described.mro.rbegin(); ancestor != described.mro.rend(); ++ancestor) {
      const auto found = own_slots.find(*ancestor);
      if (found == own_slots.end()) continue;
      for (const std::string& slot : found->second) {
        if (described.slot_index.emplace(slot, described.slots.size()).second) {
          described.slots.push_back(slot);
        }
      }
    }
  }
  return faults;
}

}  // namespace orvalite::semantic
