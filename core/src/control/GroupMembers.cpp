/*
 * Finds the steps whose `par` holds the id of a given head, in scheme order, and can put the head
 * in front of them.
 */
#include "control/GroupMembers.h"

namespace vude::control {

std::vector<int> membersOf(const scheme::Scheme& s, int head) {
  std::vector<int> out;
  const std::string& id = s.steps.at(head).id;
  for (int i = 0; i < static_cast<int>(s.steps.size()); ++i)
    if (i != head && s.steps[i].par && *s.steps[i].par == id) out.push_back(i);
  return out;
}

std::vector<int> withMembers(const scheme::Scheme& s, int t) {
  std::vector<int> out{t};
  for (int m : membersOf(s, t)) out.push_back(m);
  return out;
}

}  // namespace vude::control
