#include "catalog/Power.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vude::catalog {
namespace {

constexpr std::string_view kTimes = "×";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A factor as the page would read it: surrounding blanks ignored, an empty
// factor is 0, anything else that is not wholly a number is NaN.
double readFactor(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  if (s.empty()) return 0;
  std::string text(s);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return NAN;
  return v;
}

}  // namespace

double powerKw(std::string_view text) {
  text = text.substr(0, text.find('/'));
  if (auto dash = text.rfind('-'); dash != std::string_view::npos) text = text.substr(dash + 1);
  double kw = 1;
  for (;;) {
    auto times = text.find(kTimes);
    kw *= readFactor(text.substr(0, times));
    if (times == std::string_view::npos) break;
    text = text.substr(times + kTimes.size());
  }
  return std::isfinite(kw) && kw > 0 ? kw : 0;
}

}  // namespace vude::catalog
