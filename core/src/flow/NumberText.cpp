/*
 * Writes a double as short text that still reads back as the same number, and anything not finite
 * as 0.
 */
#include "flow/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vude::flow {

std::string numberText(double v) {
  if (!std::isfinite(v)) return "0";
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    char b[32];
    // Negative zero also equals 0, so it prints without a sign.
    std::snprintf(b, sizeof b, "%.0f", v == 0 ? 0.0 : v);
    return b;
  }
  char b[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    if (std::strtod(b, nullptr) == v) break;
  }
  return b;
}

}  // namespace vude::flow
