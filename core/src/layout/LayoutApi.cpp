#include "api/JsonWriter.h"
#include "api/Modules.h"
#include "belts/RouteBelts.h"
#include "belts/RoutingJson.h"
#include "flow/MassBalance.h"
#include "layout/Layout.h"
#include "layout/LayoutJson.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeArg.h"

namespace vude::api {

void registerLayoutApi(Registry& r) {
  // The layout result of a scheme: placed stations, belts, piles and room.
  // `rect` is left to the reader: a step's plan rectangle is geo[i].box
  // moved by P[i].
  r.addText("layoutPlant", [](const Json& args) {
    scheme::Scheme s = scheme::schemeArg(args);
    flow::FlowResult f = flow::massBalance(s);  // also normalises the groups
    layout::Layout y = layout::placeStations(s);
    belts::Routing routing = belts::connectStations(s, f, y);
    std::string text;
    JsonWriter w(text);
    w.beginObject();
    layout::writeStations(w, y);
    belts::writeRouting(w, routing, f);
    w.endObject();
    return text;
  });

  r.add("neighboursOf", [](const Json& args) {
    scheme::Scheme s = scheme::schemeArg(args);
    const int i = needInt(args, "i");
    double gap = 3;
    if (args.contains("gap") && !args["gap"].is_null()) gap = needNumber(args, "gap");
    flow::massBalance(s);
    layout::Layout y = layout::placeStations(s);
    auto near = layout::neighboursOf(s, y, i, gap);
    return near ? Json(*near) : Json(nullptr);
  });
}

}  // namespace vude::api
