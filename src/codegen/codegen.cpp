#include "codegen/codegen.h"

#include "codegen/generator.h"

namespace orvalite {

std::variant<std::string, std::vector<Diagnostic>> generate_go(
    const ast::Program& program, const semantic::ProgramModel& model,
    const GenerateOptions& options) {
  return codegen::CodeGenerator(model, options).generate(program);
}

bool uses_c_float_library(std::string_view go_text) {
  // `**` is always runtime.Pow, and pow() runtime.PowBuiltin; the math module is reached
  // through its members' functions or through the module itself, which only an import of
  // "math" gives; the random module's gauss() takes logarithms, sines and cosines.
  for (std::string_view mark :
       {"runtime.Pow(", "runtime.PowBuiltin(", "runtime.Math", "\"math\"", "\"random\""}) {
    if (go_text.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace orvalite
