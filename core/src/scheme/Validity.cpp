/*
 * Checks that a scheme's steps have the required fields and name models found in the catalog. The
 * Json check reports the first problem as display text, counting steps from 1, and the Json form
 * of isValidScheme only asks whether there was one.
 */
#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::scheme {

std::optional<std::string> schemeProblem(const Json& value) {
  if (!value.is_object()) return "方案不是有效的记录";
  auto steps = value.find("steps");
  if (steps == value.end() || !steps->is_array()) return "方案里缺少工序列表";
  int i = 0;
  for (const Json& st : *steps) {
    ++i;
    const std::string where = "第 " + std::to_string(i) + " 步";
    if (!st.is_object()) return where + "不是有效的工序记录";
    auto m = st.find("m");
    if (m == st.end() || !m->is_string()) return where + "缺少设备型号";
    if (!catalog::lookupModel(m->get<std::string>()))
      return where + "的设备“" + m->get<std::string>() + "”不在设备库里";
    auto to = st.find("to");
    if (to == st.end() || !to->is_array()) return where + "缺少出料去向";
  }
  return std::nullopt;
}

bool isValidScheme(const Json& value) { return !schemeProblem(value); }

// Only the models need checking here; an empty step list passes.
bool isValidScheme(const Scheme& s) {
  for (const Step& st : s.steps)
    if (!catalog::lookupModel(st.m)) return false;
  return true;
}

}  // namespace vude::scheme
