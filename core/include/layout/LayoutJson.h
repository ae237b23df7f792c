#pragma once
// The placed stations under their short keys, as the page reads them.
#include <string_view>

#include "api/Registry.h"
#include "layout/Layout.h"

namespace vude::api {
class JsonWriter;
}

namespace vude::layout {

api::Json toJson(const OutPort& o);  // null for an outlet without a port
api::Json toJson(const Geo& g);

void write(api::JsonWriter& w, const OutPort& o);
// `record`: the catalog record `p` as JSON text ("null" when none).
void write(api::JsonWriter& w, const Geo& g, std::string_view record);

// Writes the members `geo`, `P`, `prim` and `loop` of the layout result
// object that `w` is inside (the belt routing adds its own members).
void writeStations(api::JsonWriter& w, const Layout& l);

}  // namespace vude::layout
