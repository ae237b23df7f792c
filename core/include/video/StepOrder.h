#pragma once
// The order in which the video walks through the steps: the control room's
// diagram order (a depth-first walk along the flow from step 0, closed-circuit
// crushers before the other targets, group members left out, then walks from
// the steps not reached). Kept behind this one function so that the control
// room's own walk can take its place.
#include <vector>

#include "plant/EvaluatePlant.h"

namespace vude::video {

std::vector<int> flowWalkOrder(const plant::Evaluation& e);

// A group head and the steps naming it as their head, in step order.
std::vector<int> groupWith(const scheme::Scheme& s, int head);

}  // namespace vude::video
