#include "codegen/codegen.h"

#include "codegen/generator.h"

namespace orvalite {

std::variant<std::string, CompilerError> generate_go(const ast::Program& program,
                                                     const GenerateOptions& options) {
  return codegen::CodeGenerator(options).generate(program);
}

}  // namespace orvalite
