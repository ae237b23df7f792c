#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vude::host {

// Decodes %XX escapes and "+" (a space in a query); a malformed escape is
// kept as it stands.
std::string percentDecode(std::string_view text, bool plusIsSpace);

// The decoded value of the first `key`=value pair of a query; nullopt when
// the key is absent ("key" alone gives "").
std::optional<std::string> queryValue(std::string_view query, std::string_view key);

}  // namespace vude::host
