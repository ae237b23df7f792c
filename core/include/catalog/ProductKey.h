#pragma once
#include <string>
#include <string_view>

namespace vude::catalog {

// The key under which the data file stores a user product: "p" + the
// lower-case hex codes of the model name's UTF-8 bytes, cut after 180 digits
// (so only the first 90 bytes of a long name count).
std::string productKey(std::string_view modelName);

// Bytes of a model name that its product key tells apart.
inline constexpr std::size_t kProductKeyNameBytes = 90;

}  // namespace vude::catalog
