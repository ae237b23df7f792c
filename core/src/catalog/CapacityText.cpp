/*
 * Turns a capacity text into table rows by pairing each blank-separated token with the next
 * setting of a ladder, and finds a setting's place on that ladder. Malformed input and settings
 * off the ladder end in api::InvalidInput.
 */
#include "catalog/CapacityText.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "api/UserError.h"

namespace vude::catalog {
namespace {

double readCapacity(std::string_view s, std::string_view token) {
  std::string text(s);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod has to use up the whole text, so "12x" is refused, and the negated comparison refuses
  // NaN as well as negative numbers.
  if (text.empty() || end != text.c_str() + text.size() || !(v >= 0))
    throw api::InvalidInput("产量写法不对：" + std::string(token));
  return v;
}

}  // namespace

// With ladder {10, 20, 30}, start 1 and text "50-80 90" the rows are {20, 50, 80} and {30, 90,
// 90}.
std::vector<CapacityRow> parseCapacityText(std::span<const double> ladder, std::size_t start, std::string_view text) {
  std::vector<CapacityRow> rows;
  std::size_t pos = 0;
  // The <= lets an empty text or a trailing blank yield one empty token, which is then refused
  // instead of passed over.
  while (pos <= text.size()) {
    std::size_t blank = text.find(' ', pos);
    if (blank == std::string_view::npos) blank = text.size();
    const std::string_view token = text.substr(pos, blank - pos);
    pos = blank + 1;
    if (start + rows.size() >= ladder.size()) throw api::InvalidInput("产量比排料口档位多：" + std::string(text));
    const double setting = ladder[start + rows.size()];
    const std::size_t dash = token.find('-');
    if (dash == std::string_view::npos) {
      const double v = readCapacity(token, token);
      rows.push_back({setting, v, v});
    } else {
      const double lo = readCapacity(token.substr(0, dash), token);
      const double hi = readCapacity(token.substr(dash + 1), token);
      rows.push_back({setting, lo, hi});
    }
  }
  return rows;
}

std::size_t ladderIndex(std::span<const double> ladder, double settingMm) {
  // The match is exact, with no rounding or nearest setting.
  for (std::size_t i = 0; i < ladder.size(); ++i)
    if (ladder[i] == settingMm) return i;
  throw api::InvalidInput("排料口档位里没有 " + std::to_string(settingMm) + " mm");
}

}  // namespace vude::catalog
