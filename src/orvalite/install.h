#pragma once

// Copying the compiler and its runtime folder into a fixed folder and putting its bin on PATH.

#include <optional>
#include <string>
#include <vector>

#include "orvalite/errors.h"

namespace orvalite {

// Where a compiler installs: {dir}/bin/orvalite with {dir}/runtime beside bin. The directory is
// a build setting (ORVALITE_INSTALL_DIR).
struct InstallLayout {
  std::string install_dir;

  std::string bin_dir() const;
  std::string executable() const;
  std::string runtime_target() const;
};

// The line install appends to the login profile to put `bin_dir` on PATH.
std::string profile_path_line(const std::string& bin_dir);

// The profile text with the PATH line appended, unless a line already holds `bin_dir`; absent
// when nothing needs to change.
std::optional<std::string> profile_with_path(const std::string& profile,
                                             const std::string& bin_dir);

// The profile text without the lines that profile_with_path adds for `bin_dir`.
std::string profile_without_path(const std::string& profile, const std::string& bin_dir);

// The lines of a PATH search that name another compiler than the installed one.
std::vector<std::string> shadowing_compilers(const std::vector<std::string>& found,
                                             const std::string& installed_executable);

Status install(const InstallLayout& layout);
Status uninstall(const InstallLayout& layout);

}  // namespace orvalite
