#pragma once
// The version record of the update server and the comparison of versions.
#include <cstdint>
#include <string>
#include <string_view>

namespace vude::host {

struct VerInfo {
  std::string version;  // dotted version of the newest program
  std::string show;     // its text for display
  std::string url;      // where the new program file is
  std::string sha256;   // its SHA-256 digest, 64 hexadecimal digits in either case
  std::int64_t size = 0;  // its size [bytes]; 0 = unknown
  std::string notes;    // a short release note; may be empty
};

// True when version `a` is newer than `b`: parts split at "." compared as
// whole numbers from the left, a part that is not a number and a missing
// part counting as 0.
bool newer(std::string_view a, std::string_view b);

// Decodes the first JSON value of `text` (what follows it is ignored) into
// a record: an object whose known keys have the right types; other keys are
// ignored, missing ones stay empty or 0. False when it does not decode.
bool parseVerInfo(std::string_view text, VerInfo& out);

// The record as JSON, its six keys in the order above.
std::string verInfoJson(const VerInfo& v);

}  // namespace vude::host
