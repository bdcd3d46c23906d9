// The binding of a call's arguments to the parameters of the definition it names, made once
// here so that the generated call passes every parameter by place, as a call of a function
// whose parameters are only names does.

#include "semantic/call_binding.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>

namespace orvalite::semantic {

// Matches the arguments of a call to slots, one for each parameter, and tells whether filling them
// in parameter order departs from the order the call wrote. bind_call first opens the slots that
// collect any number of arguments, then places the positional arguments, then the keyword ones,
// and last falls back to defaults; a call that does not fit gives nullopt, not a partial binding.
// takes_plain_parameters stands apart and looks at the definition alone: a single default,
// keyword-only or collecting parameter makes it false, and an empty list makes it true.
bool takes_plain_parameters(const ast::FunctionStatement& function) {
  return std::all_of(function.parameters.begin(), function.parameters.end(),
                     [](const ast::Parameter& parameter) {
                       return parameter.kind == ast::ParameterKind::Positional &&
                              !parameter.default_value;
                     });
}

// The binding points into `call` and `callee` instead of copying their expressions, so both must
// outlive it and their vectors must stay in place.
std::optional<CallBinding> bind_call(const ast::CallExpression& call,
                                     const ast::FunctionStatement& callee, bool skips_self,
                                     std::size_t skipped_arguments) {
  // A `*value` or `**value` passes arguments that only the run can count.
  if (!call.unpacked.empty()) return std::nullopt;
  for (const ast::KeywordArgument& keyword : call.keywords) {
    if (!keyword.name) return std::nullopt;
  }
  // Slots are numbered without self, in DefaultSlot too: for `(self, a, b)` with skips_self, count
  // is 2 and slot 0 is a.
  const std::size_t first = skips_self && !callee.parameters.empty() ? 1 : 0;
  const std::size_t count = callee.parameters.size() - first;
  const auto parameter = [&](std::size_t slot) -> const ast::Parameter& {
    return callee.parameters[first + slot];
  };
  std::vector<std::optional<BoundSlot>> slots(count);
  // Each argument's place in the order the call writes them: the positional ones, then the
  // keyword ones; in the order the slots take them, to tell whether they are reordered.
  std::vector<std::size_t> taken;
  // Slots keep only pointers, so an argument's written place is found from its address: inside
  // call.arguments it is the index there, otherwise the index of its keyword after all the
  // positional ones.
  const auto take = [&](const ast::Expression& argument) {
    if (&argument >= call.arguments.data() &&
        &argument < call.arguments.data() + call.arguments.size()) {
      taken.push_back(static_cast<std::size_t>(&argument - call.arguments.data()));
      return;
    }
    for (std::size_t i = 0; i < call.keywords.size(); ++i) {
      if (&call.keywords[i].value == &argument) taken.push_back(call.arguments.size() + i);
    }
  };

  std::size_t next_positional = 0;
  std::optional<std::size_t> packed;
  std::optional<std::size_t> keywords;
  for (std::size_t slot = 0; slot < count; ++slot) {
    switch (parameter(slot).kind) {
      case ast::ParameterKind::VarPositional:
        // Filled before any argument is placed: a call with nothing to collect then still leaves
        // an empty pack, and the std::get below finds the alternative it asks for.
        packed = slot;
        slots[slot] = PackedSlot{};
        break;
      case ast::ParameterKind::VarKeyword:
        keywords = slot;
        slots[slot] = KeywordsSlot{};
        break;
      case ast::ParameterKind::Positional:
      case ast::ParameterKind::KeywordOnly:
        break;
    }
  }
  for (const ast::Expression& argument :
       std::span(call.arguments).subspan(std::min(skipped_arguments, call.arguments.size()))) {
    while (next_positional < count &&
           parameter(next_positional).kind == ast::ParameterKind::Positional &&
           slots[next_positional]) {
      ++next_positional;
    }
    if (next_positional < count &&
        parameter(next_positional).kind == ast::ParameterKind::Positional) {
      slots[next_positional++] = ArgumentSlot{&argument};
    } else if (packed) {
      // For `def f(a, *rest)`, f(1, 2, 3) puts 1 in slot 0 and gathers 2 and 3 here.
      std::get<PackedSlot>(*slots[*packed]).arguments.push_back(&argument);
    } else {
      return std::nullopt;
    }
  }
  for (const ast::KeywordArgument& keyword : call.keywords) {
    std::optional<std::size_t> named;
    for (std::size_t slot = 0; slot < count; ++slot) {
      const ast::ParameterKind kind = parameter(slot).kind;
      if ((kind == ast::ParameterKind::Positional || kind == ast::ParameterKind::KeywordOnly) &&
          parameter(slot).name.value == keyword.name->value) {
        named = slot;
      }
    }
    if (named) {
      // The parameter already has a value, as a has in f(1, a=2).
      if (slots[*named]) return std::nullopt;
      slots[*named] = ArgumentSlot{&keyword.value};
    } else if (keywords) {
      std::get<KeywordsSlot>(*slots[*keywords])
          .items.emplace_back(keyword.name->value, &keyword.value);
    } else {
      return std::nullopt;
    }
  }
  CallBinding binding;
  binding.callee = &callee;
  binding.slots.reserve(count);
  for (std::size_t slot = 0; slot < count; ++slot) {
    if (!slots[slot]) {
      if (!parameter(slot).default_value) return std::nullopt;
      slots[slot] = DefaultSlot{slot};
    }
    std::visit(Overloaded{
                   [&](const ArgumentSlot& bound) { take(*bound.argument); },
                   [](const DefaultSlot&) {},
                   [&](const PackedSlot& bound) {
                     for (const ast::Expression* argument : bound.arguments) take(*argument);
                   },
                   [&](const KeywordsSlot& bound) {
                     for (const auto& [name, argument] : bound.items) take(*argument);
                   },
               },
               *slots[slot]);
    binding.slots.push_back(std::move(*slots[slot]));
  }
  // For `def f(a, b)`, f(b=1, a=2) fills a from place 1 and b from place 0, so taken is {1, 0} and
  // the call is reordered. Defaults and skipped arguments add no place.
  binding.reordered = !std::is_sorted(taken.begin(), taken.end());
  return binding;
}

}  // namespace orvalite::semantic
