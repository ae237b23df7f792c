#pragma once
// Group members as the control room sees them: a belt into a group's head
// feeds every unit of the group.
#include <vector>

#include "scheme/Scheme.h"

namespace vude::control {

// Indices of the steps whose `par` names step `head`, in step order.
std::vector<int> membersOf(const scheme::Scheme& s, int head);

// Step `t` followed by its members.
std::vector<int> withMembers(const scheme::Scheme& s, int t);

}  // namespace vude::control
