#pragma once

#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "semantic/model.h"

namespace orvalite::semantic {

// Completes every class of `definitions` with what it inherits (see ClassDefinition: bases, mro,
// resolved methods, arities and slots) and adds the parameter counts of inherited methods. Gives
// the faults of the class headers, in order of definition: a base that is no class of the
// program, protocol or error kind, a base named twice, a class that inherits from itself, bases
// that allow no consistent order. A class with such a fault is left with only what it defines.
std::vector<Diagnostic> resolve_inheritance(Definitions& definitions);

// Whether a name is one of the types that isinstance and issubclass take (see TypeTests).
bool is_type_name(const Definitions& definitions, std::string_view name);
// Whether the type `derived` is `base` or inherits from it, as issubclass tells.
bool is_subtype(const Definitions& definitions, std::string_view derived, std::string_view base);

}  // namespace orvalite::semantic
