#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vude::host {

// Replaces <folder>/<name> with `bytes` so that a crash or a power cut at any
// moment leaves either the old or the new content under <name>: the bytes go
// to <name>.tmp and to the disk first, the old content is kept as
// <name>.bak, and <name>.tmp is renamed over <name>. Returns "" or what went
// wrong; on failure <name> is untouched.
std::string writeFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes);

}  // namespace vude::host
