#include "orvalite/runtime_dir.h"

#include "orvalite/platform.h"

namespace orvalite {

std::string locate_runtime_dir() {
  auto executable = platform::executable_path();
  if (const auto* path = std::get_if<std::string>(&executable)) {
    if (auto folder = platform::parent_dir(*path)) {
      // The ".." stays in the path: the installed layout is bin/orvalite beside runtime/.
      const std::string beside = platform::join(platform::join(*folder, ".."), "runtime");
      if (platform::exists(beside)) return beside;
    }
  }
  if (platform::exists("runtime")) return "runtime";
  return ".";
}

}  // namespace orvalite
