#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vude::host {

// Deepest nesting of lists and objects a data file may have; the core
// refuses deeper records, and the page treats such a file as damaged.
inline constexpr int kDataNestingLimit = 256;

// Why `text` is no usable data file (Chinese), or nullopt: it must be one
// JSON object, or the literal null, in well-formed UTF-8, nested no deeper
// than the limit; a leading byte-order mark and white space around are
// allowed. Checked in one pass without building anything, so a file of
// tens of megabytes costs no memory beyond its own bytes.
std::optional<std::string> dataTextProblem(std::string_view text);

}  // namespace vude::host
