#pragma once
// Process names of steps ("粗碎", "一次筛分", ...).
#include <string>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::scheme {

// The step's typed title, its head's name for a group member, else a name
// generated from the machine kind and the crushing stage.
std::string stepTitle(const Scheme& s, int i);

// stepTitle of every step, in step order (the plant read once).
std::vector<std::string> stepTitles(const Scheme& s);

// Number of stage crushers (jaw, cone, impact, mobile) on the least-crushing
// path from step 0 to step i, the step itself not counted; for a step step 0
// never reaches, the number of ungrouped stage crushers listed before it.
int crushingStage(const Scheme& s, int i);

}  // namespace vude::scheme
