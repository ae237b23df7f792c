#include "docs/NumberForms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/NumberText.h"

namespace vude::docs {
namespace {

// Half up, with a nudge so that a tie written in decimal (2.675 × 10 is
// 26.749999…) rounds the way it reads.
double roundHalfUp(double x) {
  if (!std::isfinite(x)) return 0;
  const double r = std::floor(x + 0.5 + 1e-9 * std::max(1.0, std::fabs(x)));
  return r == 0 ? 0.0 : r;
}

}  // namespace

std::string wholeText(double v) {
  char b[48];
  std::snprintf(b, sizeof b, "%.0f", roundHalfUp(v));
  return b;
}

std::string formatInt(double v) {
  const std::string digits = wholeText(v);
  const bool negative = digits[0] == '-';
  const std::string body = negative ? digits.substr(1) : digits;
  std::string out;
  for (std::size_t k = 0; k < body.size(); ++k) {
    if (k > 0 && (body.size() - k) % 3 == 0) out += ',';
    out += body[k];
  }
  return negative ? "-" + out : out;
}

std::string oneDecimal(double v) {
  char b[48];
  std::snprintf(b, sizeof b, "%.1f", roundHalfUp(v * 10) / 10);
  return b;
}

std::string tenthText(double v) {
  // A whole number of tenths divided once is the double nearest the decimal.
  return flow::numberText(roundHalfUp(v * 10) / 10);
}

std::string percentText(double ratio) { return wholeText(ratio * 100) + "%"; }

}  // namespace vude::docs
