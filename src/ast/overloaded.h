#pragma once

namespace orvalite {

// A visitor made of several lambdas, one per alternative of a variant.
//
// A walk over the syntax tree visits a node variant with an Overloaded that names every node
// kind and has no catch-all (`[](const auto&)`), so that adding a kind to a variant fails to
// compile at every walk until the walk says what the new kind means to it. Kinds that a walk
// treats alike are listed together in one lambda of a constrained parameter (see
// ast::OneOf in ast/ast.h).
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace orvalite
