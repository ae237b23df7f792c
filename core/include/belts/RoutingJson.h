#pragma once
// The routing's records under their short keys, as the page reads them.
// References become data: a belt's `on` is the index of that belt in `B`,
// a pile's `pr` is the product record itself; "nothing" is null.
#include "api/Registry.h"
#include "belts/RouteBelts.h"
#include "flow/MassBalance.h"

namespace vude::belts {

api::Json toJson(const BeltSegment& b);
api::Json toJson(const Pile& p, const flow::FlowResult& f);

// Writes `B`, `piles`, `shared`, `room` and `raw` into the layout result
// object `y` (the station keys are left alone).
void writeRouting(api::Json& y, const Routing& r, const flow::FlowResult& f);

}  // namespace vude::belts
