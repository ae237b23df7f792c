#pragma once
#include <nlohmann/json.hpp>

namespace vude::scheme {

// A number for an answer or a stored record: whole values as integers (so
// 200 stays "200", not "200.0"), non-finite values as null.
nlohmann::ordered_json jsonNumber(double v);

}  // namespace vude::scheme
