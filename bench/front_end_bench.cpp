// Throughput of the compiler's front end on generated programs, in source lines per second.
// Each stage is a function from the source text to the tree it built (see Stage below); a later
// phase is measured by writing one more such function and registering it like lex_parse below.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/codegen.h"
#include "lexer/lexer.h"
#include "parser/parser.h"
#include "semantic/semantic.h"

namespace {

// One unit of a realistic program: a class, functions with loops, conditions, a match, calls,
// strings and interpolated strings, collections, and top-level code with try/except.
// Names carry the unit's number so that every unit is distinct.
void append_unit(std::string& source, int n) {
  const std::string id = std::to_string(n);
  source += "class Account" + id + ":\n";
  source +=
      "    def init(self, owner, balance):\n"
      "        self.owner = owner\n"
      "        self.balance = balance\n"
      "\n"
      "    def deposit(self, amount: int) -> int:\n"
      "        if amount <= 0:\n"
      "            raise ValueError(\"deposit must be positive\")\n"
      "        self.balance = self.balance + amount\n"
      "        return self.balance\n"
      "\n";
  source += "def summarize" + id + "(items: list[int]) -> dict[str, int]:\n";
  source +=
      "    total = 0\n"
      "    count = 0\n"
      "    for item in items:\n"
      "        if item % 2 == 0 and item > 10:\n"
      "            total = total + item * 2\n"
      "        elif item < 0:\n"
      "            continue\n"
      "        else:\n"
      "            total = total - 1\n"
      "        count = count + 1\n";
  source += "    result = {\"total\": total, \"count\": count, \"name\": \"summary " + id + "\"}\n";
  source +=
      "    return result\n"
      "\n";
  source += "def describe" + id + "(value):\n";
  source +=
      "    # Small values get a name of their own.\n"
      "    match value:\n"
      "        case 0:\n"
      "            return \"zero\"\n"
      "        case _:\n"
      "            return f\"value {value:>8} of {len(str(value))}\"\n"
      "\n"
      "i = 0\n"
      "while i < 3:\n";
  source += "    print(summarize" + id + "([1, 2, 3, i]), describe" + id + "(i))\n";
  source +=
      "    i = i + 1\n"
      "try:\n";
  source += "    account = Account" + id + "(\"owner\", 100)\n";
  source +=
      "    account.deposit(-5)\n"
      "except ValueError as e:\n"
      "    print(\"error:\", str(e))\n"
      "\n";
}

std::int64_t line_count(std::string_view source) {
  std::int64_t lines = 0;
  for (char c : source) lines += c == '\n';
  return lines;
}

// A generated program of at least `lines` lines, built once per size.
const std::string& source_of_lines(std::int64_t lines) {
  static std::map<std::int64_t, std::string> sources;
  std::string& source = sources[lines];
  if (source.empty()) {
    std::int64_t written = 0;
    for (int n = 0; written < lines; ++n) {
      const std::size_t start = source.size();
      append_unit(source, n);
      written += line_count(std::string_view(source).substr(start));
    }
  }
  return source;
}

orvalite::ParseResult lex(const std::string& source) {
  orvalite::Lexer lexer(source);
  for (orvalite::Token token = lexer.next_token(); token.kind != orvalite::TokenKind::EOF_;
       token = lexer.next_token()) {
    benchmark::DoNotOptimize(token);
  }
  return {};
}

orvalite::ParseResult lex_and_parse(const std::string& source) {
  orvalite::ParseResult result = orvalite::parse_source(source);
  if (!result.errors.empty()) {
    std::fprintf(stderr, "generated source does not parse: %s\n",
                 result.errors.front().message.c_str());
    std::abort();
  }
  return result;
}

orvalite::Analysis analyze(const orvalite::ParseResult& parsed) {
  orvalite::Analysis analysis = orvalite::analyze(parsed.program);
  if (!analysis.errors.empty()) {
    std::fprintf(stderr, "generated source does not pass analysis: %s\n",
                 analysis.errors.front().message.c_str());
    std::abort();
  }
  return analysis;
}

// The pipeline's front end: the tree, then the analyzer's model of it.
orvalite::ParseResult lex_parse_analyze(const std::string& source) {
  orvalite::ParseResult result = lex_and_parse(source);
  benchmark::DoNotOptimize(analyze(result));
  return result;
}

// The whole front end: the tree, the analysis, and the text of main.go (not written to disk, so
// that the measure is the compiler's work, not the file system's), with the line directives that
// the compiler writes for every program.
orvalite::ParseResult lex_parse_analyze_generate(const std::string& source) {
  orvalite::ParseResult result = lex_and_parse(source);
  const orvalite::Analysis analysis = analyze(result);
  auto generated =
      orvalite::generate_go(result.program, analysis.model,
                            {.source_name = "bench.orv", .source_path = "/bench/./bench.orv"});
  if (!std::holds_alternative<std::string>(generated)) {
    std::fprintf(stderr, "generated source does not generate\n");
    std::abort();
  }
  benchmark::DoNotOptimize(std::get<std::string>(generated));
  return result;
}

// A stage hands back the tree it built, and the tree is dropped outside the measured time:
// releasing it is the same work whatever the stage did, and measured on its own by `release`.
using Stage = orvalite::ParseResult (*)(const std::string& source);

void run_stage(benchmark::State& state, Stage stage) {
  const std::string& source = source_of_lines(state.range(0));
  const std::int64_t lines = line_count(source);
  for (auto _ : state) {
    orvalite::ParseResult result = stage(source);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result = {};
    state.ResumeTiming();
  }
  state.SetComplexityN(lines);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void release(benchmark::State& state) {
  const std::string& source = source_of_lines(state.range(0));
  const std::int64_t lines = line_count(source);
  for (auto _ : state) {
    state.PauseTiming();
    orvalite::ParseResult result = lex_and_parse(source);
    state.ResumeTiming();
    result = {};
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// 100,000 lines and ten times that, so that the fitted complexity shows whether time grows
// linearly with the size of the source.
void sizes(benchmark::internal::Benchmark* registered) {
  registered->RangeMultiplier(10)
      ->Range(100'000, 1'000'000)
      ->Unit(benchmark::kMillisecond)
      ->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(run_stage, lex, &lex)->Apply(sizes);
BENCHMARK_CAPTURE(run_stage, lex_parse, &lex_and_parse)->Apply(sizes);
BENCHMARK_CAPTURE(run_stage, lex_parse_analyze, &lex_parse_analyze)->Apply(sizes);
BENCHMARK_CAPTURE(run_stage, lex_parse_analyze_generate, &lex_parse_analyze_generate)->Apply(sizes);
BENCHMARK(release)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  // Memory released by one iteration stays in the process for the next, so that every size is
  // measured with the heap warm: the kernel's zeroing of fresh pages is a cost of the process's
  // first parse, not of parsing, and would otherwise weigh on single-iteration sizes alone.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
