#pragma once
// Standard padded base64 (RFC 4648 alphabet), for bytes crossing the JSON
// entry point.
#include <string>
#include <string_view>

namespace vude::docs {

std::string base64Encode(std::string_view bytes);

// Throws std::invalid_argument for text that is not padded base64.
std::string base64Decode(std::string_view text);

}  // namespace vude::docs
