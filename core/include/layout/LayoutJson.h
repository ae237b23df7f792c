#pragma once
// The placed stations under their short keys, as the page reads them.
#include "api/Registry.h"
#include "layout/Layout.h"

namespace vude::layout {

api::Json toJson(const OutPort& o);  // null for an outlet without a port
api::Json toJson(const Geo& g);
// The same with the catalog record `p` already written (null when none).
api::Json toJson(const Geo& g, api::Json record);

// Writes `geo`, `P`, `prim` and `loop` into the layout result object `y`
// (keys the belt routing adds are left alone).
void writeStations(api::Json& y, const Layout& l);

}  // namespace vude::layout
