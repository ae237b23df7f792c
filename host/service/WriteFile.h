#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vude::host {

// Replaces <folder>/<name> with `bytes` so that a crash or a power cut at any
// moment leaves either the old or the new content under <name>: the bytes go
// to <name>.tmp and to the disk first, the old content becomes <name>.bak
// (made under a temporary name and renamed over the old backup, so there is
// always one), and <name>.tmp is renamed over <name>. Returns "" or, in
// plain Chinese, why it could not; on failure <name> is untouched and no
// <name>.tmp is left to fill the disk. With `keepBackup` the old content is
// not made the backup: <name>.bak stays as it is.
std::string writeFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                      bool keepBackup = false);

}  // namespace vude::host
