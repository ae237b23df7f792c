#pragma once
#include <filesystem>
#include <string>

namespace vude::host {

// Puts a copy of `source` in place of `destination`, which may be a program
// that is running: the copy is written beside it as "<destination>.new" and
// flushed to the disk, a left-over ".old" is deleted, the destination is
// moved aside to "<destination>.old" and the copy renamed into its place.
// The copy can be started as a program. Returns "" or the system's error
// text; on a failure the destination keeps its old content.
std::string copyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace vude::host
