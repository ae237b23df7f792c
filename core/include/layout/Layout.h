#pragma once
// The automatic plant layout: station geometry and placement.
//
// `placeStations` gives every step its geometry record (in its own frame,
// already turned) and its plan position. The belt routing then connects the
// placed stations; it adds the belt segments, the piles, the shared-belt
// records, the raw-material pile spot and the control room, and the two
// halves together are the layout result `Y` (`layoutPlant`).
//
// At the JSON boundary `Y` carries `geo`, `P`, `prim`, `loop` from here.
// `rect` is not data: whoever needs a step's plan rectangle recomputes it as
// `geo[i].box` moved to `P[i]` (optionally to another spot) and grown by a
// margin on every side, exactly as `rectOf` below does.
#include <optional>
#include <vector>

#include "scheme/Scheme.h"
#include "layout/Geometry.h"
#include "layout/Groups.h"
#include "layout/Turn.h"

namespace vude::layout {

// The placed stations of a scheme.
struct Layout {
  std::vector<Geo> geo;  // one per step, in step order
  std::vector<Plan> P;   // origin of each step's station, in step order
  bool prim = false;     // the scheme starts with a primary pair
  std::vector<bool> loop;  // per step: crusher in closed circuit
  // Per step: index of the group head when the step is a group member, −1
  // otherwise (heads and ungrouped steps).
  std::vector<int> head;
};

// Every step's geometry and position. Pure; the scheme's groups must already
// be normalised (the mass balance does that). Throws on unknown models.
Layout placeStations(const scheme::Scheme& s);

// The step's plan rectangle: its `box` moved to `at` (default: its position
// in `P`) and grown by `margin` on every side.
Rect rectOf(const Layout& y, int i, std::optional<Plan> at = std::nullopt, double margin = 0);

// An outlet port / the inlet of a placed step in world coordinates.
OutPort worldPort(const Layout& y, int i, int j);
Point3 worldInlet(const Layout& y, int i);

// Steps standing right beside step i (same model, or both on platforms),
// nearest first; nothing when step i has no position, or has no platform
// and is not a screen.
std::optional<std::vector<int>> neighboursOf(const scheme::Scheme& s, const Layout& y, int i, double gap = 3);

}  // namespace vude::layout
