#pragma once
// How the scheme list writes its figures. Ties always round half up
// (1,234.5 → "1,235"; 0.25 t → "0.3"), never to even.
#include <string>

namespace vude::docs {

// Whole number, thousands grouped with commas: 1234.5 → "1,235".
std::string formatInt(double v);

// Whole number without grouping: 120.5 → "121".
std::string wholeText(double v);

// One decimal, always written: 3 → "3.0", 3.04 → "3.0", 0.25 → "0.3".
std::string oneDecimal(double v);

// Rounded to 0.1 and written in the shortest form: 37 → "37", 18.54 → "18.5".
std::string tenthText(double v);

// A ratio as whole percent: 0.925 → "93%".
std::string percentText(double ratio);

}  // namespace vude::docs
