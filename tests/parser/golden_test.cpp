// Each tests/parser/data/NAME.orv is parsed and compared with NAME.tree (the dump of the tree)
// and NAME.errors (the messages, one a line; no file means no message). The shared corpus
// programs parse without a message, except the one whose expected compiler output lists them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ast/dump.h"
#include "parser/parser.h"

namespace orvalite {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> stems_in(const fs::path& folder) {
  std::vector<std::string> stems;
  if (!fs::is_directory(folder)) return stems;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".orv") stems.push_back(entry.path().stem().string());
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

const fs::path FIXTURES = ORVALITE_TEST_DATA;
const fs::path CORPUS = fs::path(ORVALITE_SOURCE_DIR) / ".." / "shared" / "corpus";

class ParserGolden : public testing::TestWithParam<std::string> {};

TEST_P(ParserGolden, TreeAndMessagesMatch) {
  const fs::path base = FIXTURES / GetParam();
  ParseResult result = parse_source(read_file(base.string() + ".orv"));
  EXPECT_EQ(ast::dump(result.program), read_file(base.string() + ".tree"));
  const fs::path errors = base.string() + ".errors";
  EXPECT_EQ(joined(messages_of(result.errors)), fs::exists(errors) ? read_file(errors) : "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ParserGolden, testing::ValuesIn(stems_in(FIXTURES)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The messages the compiler prints under "Parsing errors:", indented by two spaces.
std::string parsing_errors_in(const std::string& compiler_output) {
  std::istringstream lines(compiler_output);
  std::string line;
  std::string messages;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line == "Parsing errors:") {
      inside = true;
    } else if (inside && line.rfind("  ", 0) == 0) {
      messages += line.substr(2) + "\n";
    } else {
      inside = false;
    }
  }
  return messages;
}

class CorpusParse : public testing::TestWithParam<std::string> {};

// A corpus case whose messages predate a mend has its new expectation in tests/corpus_overrides.
const fs::path CORPUS_OVERRIDES = fs::path(ORVALITE_SOURCE_DIR) / "tests" / "corpus_overrides";

TEST_P(CorpusParse, MessagesAreExactlyTheExpectedOnes) {
  const fs::path base = CORPUS / GetParam();
  ParseResult result = parse_source(read_file(base.string() + ".orv"));
  fs::path compile_errors = CORPUS_OVERRIDES / (GetParam() + ".compile.err");
  if (!fs::exists(compile_errors)) compile_errors = base.string() + ".compile.err";
  std::string expected =
      fs::exists(compile_errors) ? parsing_errors_in(read_file(compile_errors)) : "";
  EXPECT_EQ(joined(messages_of(result.errors)), expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusParse, testing::ValuesIn(stems_in(CORPUS)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusParse);

}  // namespace
}  // namespace orvalite
