#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vude::api {

// Deepest nesting of lists and objects that arguments may have. Real records
// stay below 10 levels; far deeper input would only exhaust the stack of the
// code that copies and writes records.
inline constexpr int kMaxNesting = 256;

// Why JSON text nests too deeply (Chinese), or nullopt. Brackets inside
// strings do not count; the text need not be valid JSON otherwise. A record
// that will be stored inside others may be given a lower `limit`.
std::optional<std::string> nestingProblem(std::string_view json, int limit = kMaxNesting);

}  // namespace vude::api
