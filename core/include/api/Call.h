#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vude::api {

// What the core's one entry point answers: `json` is the answer text, or,
// when `ok` is false, an object {"error":"<message>"}.
struct Answer {
  bool ok = true;
  std::string json;
};

// The core's one entry point: `name` is a function name ("lookupModel",
// "massBalance", ...), `jsonArgs` a JSON object with its arguments.
// Never throws: unknown names and bad arguments give an error answer.
Answer call(std::string_view name, std::string_view jsonArgs);

// The names of all entry-point functions, in alphabetical order.
std::vector<std::string> functionNames();

}  // namespace vude::api
