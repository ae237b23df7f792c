/*
 * Builds a key of "p" plus two lowercase hex digits for each of the first kProductKeyNameBytes
 * bytes, so "A1" becomes "p4131".
 */
#include "catalog/ProductKey.h"

namespace vude::catalog {

std::string productKey(std::string_view modelName) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key = "p";
  const std::size_t n = modelName.size() < kProductKeyNameBytes ? modelName.size() : kProductKeyNameBytes;
  key.reserve(1 + 2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // The unsigned cast keeps non-ASCII bytes from becoming negative indexes into kHex.
    const auto b = static_cast<unsigned char>(modelName[i]);
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 15]);
  }
  return key;
}

}  // namespace vude::catalog
