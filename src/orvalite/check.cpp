#include "orvalite/check.h"

#include "orvalite/console.h"
#include "orvalite/pipeline.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

Status check_source(const std::string& source) {
  auto text = read_source(source);
  if (auto* failure = std::get_if<BoxedError>(&text)) return std::move(*failure);
  auto generated = go_text_of(source, std::get<std::string>(text), false);
  if (auto* failure = std::get_if<BoxedError>(&generated)) return std::move(*failure);
  return std::nullopt;
}

}  // namespace

int check_sources(const std::vector<std::string>& sources) {
  int status = 0;
  for (const std::string& source : sources) {
    if (auto failure = check_source(source)) {
      // The error list comes first, as compile prints it; with several sources the line that
      // ends it says whose it was.
      const std::string whose = sources.size() > 1 ? lossy_utf8(source) + ": " : "";
      report_failure(whose + failure->display(), failure->details());
      status = 1;
    }
  }
  return status;
}

}  // namespace orvalite
