#pragma once
// The routing's records under their short keys, as the page reads them.
// References become data: a belt's `on` is the index of that belt in `B`,
// a pile's `pr` is the product record itself; "nothing" is null.
#include "api/Registry.h"
#include "belts/RouteBelts.h"
#include "flow/MassBalance.h"

namespace vude::api {
class JsonWriter;
}

namespace vude::belts {

api::Json toJson(const BeltSegment& b);

void write(api::JsonWriter& w, const BeltSegment& b);
void write(api::JsonWriter& w, const Pile& p, const flow::FlowResult& f);

// Writes the members `B`, `piles`, `shared`, `room` and `raw` of the layout
// result object that `w` is inside (the stations are written beside them).
void writeRouting(api::JsonWriter& w, const Routing& r, const flow::FlowResult& f);

}  // namespace vude::belts
