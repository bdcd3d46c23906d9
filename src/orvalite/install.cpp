/*
 * Installs the running compiler with the runtime folder beside it, or takes that installation
 * away, and keeps the login profile in step. Both commands get each path from one InstallLayout,
 * so they agree on where things lie. The profile edits are split into functions that only turn
 * text into text and helpers that read and write the file; adding and removing share one exact
 * line. A failed copy ends the install with an error, while a missing runtime folder or an
 * unwritable profile only gives a warning.
 */
#include "orvalite/install.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "orvalite/console.h"
#include "orvalite/platform.h"
#include "orvalite/utf8.h"

namespace orvalite {

namespace {

const std::string EXECUTABLE_NAME =
    std::string(platform::COMPILER_EXECUTABLE) + platform::EXECUTABLE_SUFFIX;

// The parameter is unsigned char because tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The length test comes first: with a tail longer than the text, the unsigned subtraction would
// wrap around.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// getline drops the newlines, and a final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The login profile, which puts folders on the user's PATH; absent without a home folder.
std::optional<std::string> profile_file() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return platform::join(home, ".profile");
}

// Adds the bin folder to PATH through the login profile; the error text on failure.
std::optional<std::string> add_to_user_path(const std::string& bin_dir) {
  const auto profile = profile_file();
  if (!profile) return "HOME is not set";
  const std::string& path = *profile;
  std::string current;
  if (platform::exists(path)) {
    auto read = platform::read_file(path);
    // Stopping here protects a profile that exists but cannot be read: going on with empty text
    // would overwrite it with the PATH line alone.
    if (auto* failure = std::get_if<IoError>(&read)) return failure->display();
    current = std::get<std::string>(read);
  }
  const auto updated = profile_with_path(current, bin_dir);
  if (!updated) return std::nullopt;
  if (auto failure = platform::write_file(path, *updated)) return failure->display();
  return std::nullopt;
}

// Does what it can and reports nothing, so uninstall goes on without a home folder or a readable
// profile. The file is written only when a line was really dropped.
void remove_from_user_path(const std::string& bin_dir) {
  const auto profile = profile_file();
  if (!profile) return;
  auto read = platform::read_file(*profile);
  if (!std::holds_alternative<std::string>(read)) return;
  const std::string& current = std::get<std::string>(read);
  const std::string updated = profile_without_path(current, bin_dir);
  if (updated != current) platform::write_file(*profile, updated);
}

void print_restart_reminder() {
  print_line("");
  print_line(
      paint("Please restart your terminal for PATH changes to take effect.", Style::Warning));
}

}  // namespace

std::string InstallLayout::bin_dir() const { return platform::join(install_dir, "bin"); }

std::string InstallLayout::executable() const { return platform::join(bin_dir(), EXECUTABLE_NAME); }

std::string InstallLayout::runtime_target() const { return platform::join(install_dir, "runtime"); }

// $PATH stays literal for the shell to expand at login. The folder goes last, so a compiler in an
// earlier folder wins, which is why install looks for others. Removal matches this text exactly:
// if it changes, lines added in the old form are no longer found.
std::string profile_path_line(const std::string& bin_dir) {
  return "export PATH=\"$PATH:" + bin_dir + "\"";
}

std::optional<std::string> profile_with_path(const std::string& profile,
                                             const std::string& bin_dir) {
  for (const std::string& line : lines_of(profile)) {
    if (line.find(bin_dir) != std::string::npos) return std::nullopt;
  }
  std::string updated = profile;
  // Without this newline, a profile whose last line is unfinished would have the export joined to
  // that line.
  if (!updated.empty() && updated.back() != '\n') updated += '\n';
  return updated + profile_path_line(bin_dir) + "\n";
}

std::string profile_without_path(const std::string& profile, const std::string& bin_dir) {
  const std::string added = profile_path_line(bin_dir);
  std::string kept;
  std::size_t start = 0;
  while (start < profile.size()) {
    std::size_t end = profile.find('\n', start);
    // The start of the next line is taken before end is clamped, so that a kept line keeps its
    // newline and a last line without one ends the loop. In "a\nb", the first line has end 1 and
    // next 2, the second has end 3 and next 3.
    const std::size_t next = end == std::string::npos ? profile.size() : end + 1;
    if (end == std::string::npos) end = profile.size();
    // The whole line must equal the added one; a line the user has edited, even by one space, is
    // kept.
    if (profile.compare(start, end - start, added) != 0)
      kept += profile.substr(start, next - start);
    start = next;
  }
  return kept;
}

std::vector<std::string> shadowing_compilers(const std::vector<std::string>& found,
                                             const std::string& installed_executable) {
  const std::string installed = lower(installed_executable);
  std::vector<std::string> kept;
  for (const std::string& line : found) {
    // The installed path is compared without regard to case, the file name exactly. With
    // /opt/o/bin/orvalite installed, a found /usr/bin/orvalite is kept and the installed path
    // itself is dropped.
    if (lower(line).find(installed) == std::string::npos && ends_with(line, EXECUTABLE_NAME)) {
      kept.push_back(line);
    }
  }
  return kept;
}

Status install(const InstallLayout& layout) {
  auto executable = platform::executable_path();
  if (auto* failure = std::get_if<IoError>(&executable)) return BoxedError(*failure);
  const auto folder = platform::parent_dir(std::get<std::string>(executable));
  if (!folder) return BoxedError(MessageError{"Cannot determine current directory"});

  print_line(paint("Installing Orvalite...", Style::ProgressBold));
  // A status that holds a value is a failure, so the message appears only when the folder was
  // missing and could not be made.
  if (!platform::exists(layout.bin_dir()) && platform::create_dirs(layout.bin_dir())) {
    return BoxedError(MessageError{
        "Installation requires administrator privileges.\nRun it again as root, for example "
        "with sudo."});
  }
  // The installed compiler installing itself again: deleting the old copy would delete the only
  // one, so it stays as it is.
  if (!platform::same_file(std::get<std::string>(executable), layout.executable())) {
    if (platform::exists(layout.executable())) {
      print_line("Removing previous installation...");
      platform::remove_file(layout.executable());
    }
    print_line("Copying " + EXECUTABLE_NAME + "...");
    if (auto failure =
            platform::copy_file(std::get<std::string>(executable), layout.executable())) {
      return BoxedError(MessageError{"Failed to copy executable: " + failure->display() +
                                     ". Make sure to run as administrator."});
    }
  }

  const std::string runtime_source = platform::join(*folder, "runtime");
  // A missing source is only a warning and leaves a runtime installed earlier untouched.
  if (!platform::exists(runtime_source)) {
    print_error_line(paint("Warning", Style::Warning) + ": runtime folder not found next to " +
                     EXECUTABLE_NAME);
    print_error_line("Make sure the runtime folder is in the same directory as this executable.");
  } else {
    print_line("Copying runtime files...");
    // The old tree goes first, since copying over it would leave behind files that the new runtime
    // no longer has.
    if (platform::exists(layout.runtime_target())) platform::remove_tree(layout.runtime_target());
    if (auto failure = platform::copy_tree(runtime_source, layout.runtime_target())) {
      return BoxedError(*failure);
    }
  }

  if (auto failure = add_to_user_path(layout.bin_dir())) {
    print_error_line("Warning: Could not add to PATH automatically: " + *failure);
    print_line("Please add '" + layout.bin_dir() + "' to your PATH manually.");
  }

  // This searches the PATH of the current process, which the profile change above has not reached.
  const auto shadows =
      shadowing_compilers(platform::find_all_in_path(EXECUTABLE_NAME), layout.executable());
  if (!shadows.empty()) {
    print_line("");
    print_line(
        paint("Warning: Other " + EXECUTABLE_NAME + " files found in PATH:", Style::WarningBold));
    for (const std::string& line : shadows) print_line("  - " + lossy_utf8(line));
    print_line("These may shadow the installed version. Consider removing them.");
  }

  print_line(paint("Installation complete!", Style::SuccessBold));
  print_line("Orvalite has been installed to: " + layout.bin_dir());
  print_restart_reminder();
  return std::nullopt;
}

Status uninstall(const InstallLayout& layout) {
  print_line(paint("Uninstalling Orvalite...", Style::ProgressBold));
  if (!platform::exists(layout.install_dir)) {
    print_line("Orvalite is not installed at the default location.");
    return std::nullopt;
  }
  // The profile comes before the files: if removing the tree fails, the folder is still there and
  // a second run gets past the check above. In the other order, an interrupted run could leave the
  // PATH line behind for good.
  remove_from_user_path(layout.bin_dir());
  print_line("Removing installation files...");
  if (auto failure = platform::remove_tree(layout.install_dir)) {
    return BoxedError(MessageError{"Failed to remove installation: " + failure->display() +
                                   ". Make sure to run as administrator."});
  }
  print_line(paint("Uninstallation complete!", Style::SuccessBold));
  print_restart_reminder();
  return std::nullopt;
}

}  // namespace orvalite
