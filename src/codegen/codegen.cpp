#include "codegen/codegen.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "codegen/generator.h"

namespace orvalite {

namespace {

constexpr const char* BUILD_DIR = ".orval_build";

CompilerError codegen_error(std::string message) {
  return CompilerError{CodeGenError{std::move(message)}};
}

}  // namespace

std::variant<std::string, CompilerError> generate_go(const ast::Program& program,
                                                     const GenerateOptions& options) {
  return codegen::CodeGenerator(options).generate(program);
}

std::variant<std::string, CompilerError> generate(const ast::Program& program,
                                                  const GenerateOptions& options) {
  auto text = generate_go(program, options);
  if (auto* failure = std::get_if<CompilerError>(&text)) return std::move(*failure);

  std::filesystem::path folder(BUILD_DIR);
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return codegen_error("failed to create output directory: " + code.message());

  std::filesystem::path file = folder / "main.go";
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  if (!stream) {
    std::error_code open_error(errno, std::generic_category());
    return codegen_error("failed to write output file: " + open_error.message());
  }
  const std::string& go_text = std::get<std::string>(text);
  stream.write(go_text.data(), static_cast<std::streamsize>(go_text.size()));
  stream.close();
  if (!stream) {
    std::error_code write_error(errno, std::generic_category());
    return codegen_error("failed to write output file: " + write_error.message());
  }
  return file.string();
}

}  // namespace orvalite
