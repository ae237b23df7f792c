/*
 * Scans raw JSON text once for bracket depth, without parsing, and leaves unbalanced brackets
 * unreported.
 */
#include "api/Nesting.h"

namespace vude::api {

std::optional<std::string> nestingProblem(std::string_view json, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return "数据嵌套超过 " + std::to_string(limit) + " 层，不是本软件保存的记录";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace vude::api
