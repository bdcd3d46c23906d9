#include "orvalite/pipeline.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "codegen/codegen.h"
#include "orvalite/console.h"
#include "orvalite/go_build.h"
#include "orvalite/platform.h"
#include "orvalite/source_picture.h"
#include "orvalite/utf8.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

namespace orvalite {

namespace {

// One mistake (a nesting limit passed, say) can give a message per token that follows it; the
// first ones say what went wrong, and the rest would only bury them.
constexpr std::size_t MAX_PRINTED_MESSAGES = 50;

std::string file_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool has_source_extension(const std::string& source) {
  const auto extension = source_extension(source);
  return extension && (*extension == "orv" || *extension == "orval");
}

// The executable may not be a folder or the source itself; it may replace an entry only when
// that is a regular file or a link, and, when the name comes from the source's name, only an
// executable: a data file that happens to share the name is never replaced unless -o names it.
std::optional<MessageError> refuse_output_name(const std::string& source,
                                               const std::string& output_name, bool named) {
  const std::string executable = output_name + platform::EXECUTABLE_SUFFIX;
  std::error_code error;
  if (output_name.empty() || std::filesystem::is_directory(executable, error)) {
    return MessageError{"output '" + executable + "' is a folder; name a file with -o"};
  }
  if (std::filesystem::equivalent(source, executable, error)) {
    return MessageError{"output '" + executable + "' is the source file itself"};
  }
  auto existing = platform::entry_info(executable);
  const auto* entry = std::get_if<platform::EntryInfo>(&existing);
  if (entry == nullptr) return std::nullopt;
  using Kind = platform::EntryInfo::Kind;
  if (entry->kind != Kind::File && entry->kind != Kind::Link) {
    return MessageError{"cannot write executable '" + executable + "': it is not a regular file"};
  }
  if (!named && (entry->kind == Kind::Link || (entry->mode & 0111) == 0)) {
    return MessageError{"'" + executable +
                        "' exists and is not an executable; name it with -o to replace it"};
  }
  return std::nullopt;
}

}  // namespace

void print_error_block(const char* heading, const std::vector<Diagnostic>& diagnostics,
                       const SourceText& source) {
  print_error_line(paint(heading, Style::ErrorBold));
  const std::size_t printed = std::min(diagnostics.size(), MAX_PRINTED_MESSAGES);
  for (std::size_t i = 0; i < printed; ++i) {
    print_error_line("  " + diagnostics[i].message);
    for (const std::string& line : source_picture(diagnostics[i], source)) print_error_line(line);
  }
  if (diagnostics.size() > printed) {
    print_error_line("  ... and " + std::to_string(diagnostics.size() - printed) + " more errors");
  }
}

std::optional<std::string> source_extension(const std::string& source) {
  const std::string name = file_name(source);
  const std::size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string default_output_name(const std::string& source) {
  const std::string name = file_name(source);
  std::string stem = name;
  if (source_extension(source)) stem = name.substr(0, name.rfind('.'));
  return is_valid_utf8(stem) ? stem : "output";
}

// Go source is UTF-8, so a path that is not gets no directives.
std::string directive_path(const std::string& source) {
  if (!is_valid_utf8(source)) return "";
  if (std::filesystem::path(source).is_absolute()) {
    if (source.find("/./") == std::string::npos) return source;
    return std::filesystem::path(source).lexically_normal().string();
  }
  auto cwd = platform::current_dir();
  if (std::holds_alternative<IoError>(cwd)) return "";
  return std::get<std::string>(cwd) + "/./" + source;
}

Result<std::string> read_source(const std::string& source) {
  if (!has_source_extension(source)) {
    return BoxedError(MessageError{"source file must have .orv or .orval extension"});
  }
  auto read = platform::read_regular_file(source, MAX_SOURCE_BYTES);
  if (auto* failure = std::get_if<IoError>(&read)) {
    std::string reason = failure->text;
    if (failure->code == EINVAL) reason = "not a regular file";
    if (failure->code == EFBIG) {
      reason = "larger than the limit of " + std::to_string(MAX_SOURCE_BYTES >> 20) + " MB";
    }
    return BoxedError(MessageError{"cannot read source '" + lossy_utf8(source) + "': " + reason});
  }
  std::string& text = std::get<std::string>(read);
  if (!is_valid_utf8(text)) {
    return BoxedError(IoError::with_text("stream did not contain valid UTF-8"));
  }
  return std::move(text);
}

namespace {

// The Go text of the program, or the failure of the phase that refused it. The parser's and the
// analyzer's diagnostics are printed here, all of them under one heading; of the generator's,
// the first becomes the error returned.
Result<std::string> generate_program(const std::string& source, const std::string& text,
                                     bool verbose, Channel progress) {
  // The lexer runs on demand inside the parser, so both lines come before the first token.
  if (verbose) {
    print_line_to(progress, paint("Lexical analysis...", Style::Progress));
    print_line_to(progress, paint("Parsing...", Style::Progress));
  }
  const SourceText shown{source, text};
  ParseResult parsed = parse_source(text);
  if (!parsed.errors.empty()) {
    print_error_block("Parsing errors:", parsed.errors, shown);
    return BoxedError(MessageError{"parsing failed"});
  }

  if (verbose) print_line_to(progress, paint("Semantic analysis...", Style::Progress));
  const Analysis analysis = analyze(parsed.program);
  if (!analysis.errors.empty()) {
    print_error_block("Semantic errors:", analysis.errors, shown);
    return BoxedError(MessageError{"semantic analysis failed"});
  }

  if (verbose) print_line_to(progress, paint("Generating Go code...", Style::Progress));
  // A refusal is reported as the generator's own failures are: the first of them, with its place.
  const auto refused = [&](const Diagnostic& first) {
    return BoxedError(CompilerError{CodeGenError{first.message}})
        .with_details(source_picture(first, shown));
  };
  if (!analysis.refusals.empty()) return refused(analysis.refusals.front());
  auto generated = generate_go(parsed.program, analysis.model,
                               GenerateOptions{source, directive_path(source)});
  if (auto* failures = std::get_if<std::vector<Diagnostic>>(&generated)) {
    return refused(failures->front());
  }
  return std::move(std::get<std::string>(generated));
}

Result<std::string> generate_on_compiler_stack(const std::string& source, const std::string& text,
                                               bool verbose, Channel progress) {
  std::optional<Result<std::string>> generated;
  platform::run_with_stack(platform::COMPILER_STACK_BYTES, [&] {
    generated = generate_program(source, text, verbose, progress);
  });
  return std::move(*generated);
}

}  // namespace

Result<std::string> go_text_of(const std::string& source, const std::string& text, bool verbose) {
  return generate_on_compiler_stack(source, text, verbose, Channel::Output);
}

Status build_program(const std::string& source, const std::string& text,
                     BuildOutput output) {
  auto generated = generate_on_compiler_stack(source, text, output.verbose, output.progress);
  if (auto* failure = std::get_if<BoxedError>(&generated)) return std::move(*failure);
  const std::string& go_text = std::get<std::string>(generated);
  output.c_float_library = uses_c_float_library(go_text);
  return build_with_go(go_text, output);
}

Status compile_source(const std::string& source, const std::optional<std::string>& output,
                      bool verbose, bool keep_temp) {
  if (!has_source_extension(source)) {
    return BoxedError(MessageError{"source file must have .orv or .orval extension"});
  }
  const std::string output_name = output.value_or(default_output_name(source));
  if (auto refused = refuse_output_name(source, output_name, output.has_value())) {
    return BoxedError(*refused);
  }
  if (verbose) {
    print_line(paint("Compiling", Style::ProgressBold) + " " + source + " to " + output_name);
  }
  auto text = read_source(source);
  if (auto* failure = std::get_if<BoxedError>(&text)) return std::move(*failure);
  auto cwd = platform::current_dir();
  if (auto* failure = std::get_if<IoError>(&cwd)) {
    return BoxedError(MessageError{"cannot find the working folder: " + failure->text});
  }
  const std::string executable = output_name + platform::EXECUTABLE_SUFFIX;
  return build_program(source, std::get<std::string>(text),
                       BuildOutput{platform::join(std::get<std::string>(cwd), executable),
                                   executable, verbose, keep_temp});
}

}  // namespace orvalite
