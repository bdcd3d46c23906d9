#pragma once

namespace orvalite {

// A visitor made of several lambdas, one per alternative of a variant.
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace orvalite
