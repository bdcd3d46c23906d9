// Throughput of the compiler's front end on generated programs, in source lines per second.
// Each stage is a function from the source text to nothing; a later phase is measured by
// writing one more such function and registering it with STAGE below.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "lexer/lexer.h"
#include "parser/parser.h"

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

void lex(const std::string& source) {
  orvalite::Lexer lexer(source);
  for (orvalite::Token token = lexer.next_token(); token.kind != orvalite::TokenKind::EOF_;
       token = lexer.next_token()) {
    benchmark::DoNotOptimize(token);
  }
}

void lex_and_parse(const std::string& source) {
  orvalite::ParseResult result = orvalite::parse_source(source);
  if (!result.errors.empty()) {
    std::fprintf(stderr, "generated source does not parse: %s\n", result.errors.front().c_str());
    std::abort();
  }
  benchmark::DoNotOptimize(result);
}

void run_stage(benchmark::State& state, void (*stage)(const std::string&)) {
  const std::string& source = source_of_lines(state.range(0));
  const std::int64_t lines = line_count(source);
  for (auto _ : state) stage(source);
  state.SetComplexityN(lines);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// 100,000 lines and ten times that, so that the fitted complexity shows whether time grows
// linearly with the size of the source.
#define STAGE(name, function)                   \
  BENCHMARK_CAPTURE(run_stage, name, &function) \
      ->RangeMultiplier(10)                     \
      ->Range(100'000, 1'000'000)               \
      ->Unit(benchmark::kMillisecond)           \
      ->Complexity(benchmark::oN)

STAGE(lex, lex);
STAGE(lex_parse, lex_and_parse);

}  // namespace

BENCHMARK_MAIN();
