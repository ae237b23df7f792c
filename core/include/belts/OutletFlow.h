#pragma once
#include "flow/MassBalance.h"
#include "scheme/Scheme.h"

namespace vude::belts {

// What outlet j of a step puts on its belt [t/h]: the outlets up to j that
// "+" chains join into j, less their split-off shares, plus, on the outlet
// that outlet 0 resolves to, every outlet's split-off share.
double outletFlow(const scheme::Step& step, const flow::StepLoad& load, int j);

// The outlet a "+" chain starting at j ends on.
int resolvedOutlet(const scheme::Step& step, int j);

}  // namespace vude::belts
