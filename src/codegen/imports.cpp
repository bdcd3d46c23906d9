// The runtime's own functions for members of modules, which calls through names that only an
// import binds reach directly.

#include <array>
#include <string_view>
#include <utility>

#include "codegen/generator.h"

namespace orvalite::codegen {

// Looks a module's member up in a fixed table and gives the matching Go function's name as a
// string literal that outlives the call, or null when there is no entry, which callers must test
// for.
const char* direct_module_function(std::string_view module, std::string_view member) {
  // The size counts the entries: one more entry without raising 25 does not compile, while too
  // large a size leaves pairs with an empty name and a null function.
  static constexpr std::array<std::pair<std::string_view, const char*>, 25> MATH = {{
      {"sqrt", "runtime.MathSqrt"},
      {"fabs", "runtime.MathFabs"},
      {"exp", "runtime.MathExp"},
      {"log2", "runtime.MathLog2"},
      {"log10", "runtime.MathLog10"},
      {"sin", "runtime.MathSin"},
      {"cos", "runtime.MathCos"},
      {"tan", "runtime.MathTan"},
      {"asin", "runtime.MathAsin"},
      {"acos", "runtime.MathAcos"},
      {"atan", "runtime.MathAtan"},
      {"degrees", "runtime.MathDegrees"},
      {"radians", "runtime.MathRadians"},
      {"sinh", "runtime.MathSinh"},
      {"cosh", "runtime.MathCosh"},
      {"tanh", "runtime.MathTanh"},
      {"asinh", "runtime.MathAsinh"},
      {"acosh", "runtime.MathAcosh"},
      {"atanh", "runtime.MathAtanh"},
      {"expm1", "runtime.MathExpm1"},
      {"log1p", "runtime.MathLog1p"},
      {"exp2", "runtime.MathExp2"},
      {"cbrt", "runtime.MathCbrt"},
      {"erf", "runtime.MathErf"},
      {"erfc", "runtime.MathErfc"},
  }};
  // The table's keys carry no module, so without this test "sqrt" of another module would give
  // runtime.MathSqrt.
  if (module != "math") return nullptr;
  for (const auto& [name, function] : MATH) {
    if (name == member) return function;
  }
  // A math member without an entry, such as "floor", ends here with the same null as another
  // module.
  return nullptr;
}

}  // namespace orvalite::codegen
