#pragma once

// The folders the compiler keeps files in between runs, and the checks that make them safe to
// use: nothing another user can change may become part of a build or be run.

#include <optional>
#include <string>

#include "orvalite/errors.h"

namespace orvalite {

// Why a folder that the compiler writes its own files into cannot be trusted, or nothing: it
// must be a folder (not a link to one), owned by the user, and writable by nobody else.
std::optional<std::string> untrusted_private_folder(const std::string& path);

// Why a folder that holds the compiler's private folders cannot be trusted, or nothing: links
// are followed, and it must belong to the user or to root and be writable by nobody else, or
// have the sticky bit (as /tmp has), so that no one else can move what the user made there.
std::optional<std::string> untrusted_parent_folder(const std::string& path);

// The compiler's cache folder, `$XDG_CACHE_HOME/orvalite` (an absolute XDG_CACHE_HOME) or
// `$HOME/.cache/orvalite`, with `name` below it when given; each missing level is created with
// mode 0700, and a folder there that fails the checks above is refused.
Result<std::string> user_cache_folder(const std::string& name = "");

// A folder for temporary files: TMPDIR (or /tmp), refused when it fails the parent check.
Result<std::string> temporary_parent_folder();

}  // namespace orvalite
