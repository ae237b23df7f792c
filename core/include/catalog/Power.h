#pragma once
#include <string_view>

namespace vude::catalog {

// kW per unit of a power text: the first alternative (before "/"), the upper
// end of a range (after the last "-"), the product of "×" factors.
// "2×220" -> 440, "11/15" -> 11, "5.5-18.5" -> 18.5, "" -> 0; anything that
// does not read as a positive number counts as 0.
double powerKw(std::string_view text);

}  // namespace vude::catalog
