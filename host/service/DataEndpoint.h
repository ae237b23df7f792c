#pragma once
#include <cstddef>
#include <filesystem>

#include "service/Http.h"

namespace vude::host {

// Largest data file body read [bytes]; a longer one is refused.
inline constexpr std::size_t kDataBodyLimit = 64ull * 1024 * 1024;

inline constexpr const char* kDataFileName = "data.json";

// /vude/data: POST replaces the data file with the body (a JSON object or
// null, stored byte for byte); any other method answers the file as stored,
// or "{}" when there is none. All requests are serialised.
//
// A data file that is there but cannot be handed out (unreadable, damaged,
// nested deeper than any record, or a folder in its place) is never answered
// as "{}", which the page would take for a first run and save over: it is
// renamed aside byte for byte to "data.json.<date>-<time>" and the answer is
// 500 {"error":...,"kept":<its new path>,"why":...} ("kept" missing when it
// could not be moved). A failed write answers 500 {"error":"保存失败","why":...}.
Reply dataEndpoint(const Request& r, const std::filesystem::path& dataDir);

// Waits for a data file request in progress and keeps any new one from
// starting; for the end of the process.
void holdDataLock();

}  // namespace vude::host
