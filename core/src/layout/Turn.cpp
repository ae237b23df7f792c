/*
 * Turns plan geometry by quarter turns about the plan origin. turnPoint holds the rotation itself;
 * turnBox, turnedAxis and turnGeo apply it to corners, a unit vector and a whole Geo.
 */
#include "layout/Turn.h"

#include <algorithm>

namespace vude::layout {

namespace {
// C++ % keeps the sign, so -1 gives -1, then 3.
int norm(int turn) { return ((turn % 4) + 4) % 4; }
}  // namespace

Plan turnPoint(int turn, Plan p) {
  switch (norm(turn)) {
    case 1: return {p.z, -p.x};
    case 2: return {-p.x, -p.z};
    case 3: return {-p.z, p.x};
    default: return p;
  }
}

Rect turnBox(int turn, const Rect& r) {
  Plan a = turnPoint(turn, {r[XMin], r[ZMin]});
  Plan b = turnPoint(turn, {r[XMax], r[ZMax]});
  // Turning can swap which corner is smaller, so min and max are taken again.
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.z, b.z), std::max(a.z, b.z)};
}

Plan turnedAxis(int turn) { return turnPoint(turn, {1, 0}); }

void turnGeo(Geo& g, int turn) {
  int t = norm(turn);
  if (t == 0) return;
  Plan in = turnPoint(t, {g.inlet.x, g.inlet.z});
  g.inlet.x = in.x;
  g.inlet.z = in.z;
  for (OutPort& o : g.outs) {
    if (o.t == PortType::None) continue;
    Plan p = turnPoint(t, {o.x, o.z});
    o.x = p.x;
    o.z = p.z;
    if (o.t == PortType::Line && (t % 2) == 1) o.ax = o.ax == Axis::X ? Axis::Z : Axis::X;
  }
  g.box = turnBox(t, g.box);
  // Stored, not added to an earlier turn.
  g.rot = t;
}

}  // namespace vude::layout
