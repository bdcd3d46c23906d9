// Bytes that the driver would accept as a source (valid UTF-8) and that parse and pass analysis
// go on through the code generator, which writes the Go text in memory. Whatever the analyzer
// lets through, the generator must answer with text or an error value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codegen/codegen.h"
#include "orvalite/platform.h"
#include "orvalite/utf8.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  if (!orvalite::is_valid_utf8(source)) return -1;
  orvalite::platform::run_with_stack(orvalite::platform::COMPILER_STACK_BYTES, [&] {
    const orvalite::ParseResult parsed = orvalite::parse_source(source);
    if (!parsed.errors.empty()) return;
    const orvalite::Analysis analysis = orvalite::analyze(parsed.program);
    if (!analysis.errors.empty() || !analysis.refusals.empty()) return;
    (void)orvalite::generate_go(parsed.program, analysis.model,
                                orvalite::GenerateOptions{.source_name = "fuzz.orv"});
  });
  return 0;
}
