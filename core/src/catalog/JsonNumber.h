#pragma once
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace vude::catalog {

// A figure as the page writes it: whole numbers without decimals ("115",
// not "115.0").
inline nlohmann::ordered_json jsonNumber(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) return static_cast<std::int64_t>(v);
  return v;
}

}  // namespace vude::catalog
