#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "service/Http.h"

namespace vude::host {

// Largest exported file accepted [bytes].
inline constexpr std::uint64_t kSaveBodyLimit = 2ull * 1024 * 1024 * 1024;

// /vude/save, first half: the cleaned "name" query value at a free place in
// the export folder (which is created here). The body is then streamed into
// that file by the server.
std::filesystem::path prepareSave(const Request& r);

// Second half, once the body is in the file (or failed to get there): shows
// the saved file in the file manager and answers {"path":...}, or removes
// what was written and answers 500.
// `showFile` false skips the file manager (no desktop to show it on).
Reply finishSave(const std::filesystem::path& file, bool written, bool showFile, const std::string& opener);

}  // namespace vude::host
