#pragma once
// Quarter turns of plan offsets and rectangles. A turn t (0–3) is a rotation
// of t × 90° about the vertical axis; the 3D scene turns models by the same
// rule, so records and models stay in step.
#include "layout/Geometry.h"

namespace vude::layout {

// (x, z) goes to (z, −x) for a turn of 1, (−x, −z) for 2, (−z, x) for 3;
// any other value is taken modulo 4.
Plan turnPoint(int turn, Plan p);
// Turns the corners (x−, z−) and (x+, z+) and takes the smaller and larger
// of each coordinate.
Rect turnBox(int turn, const Rect& r);
// Turns a whole geometry record: inlet and outlet positions, line axes (they
// swap for an odd turn) and the box; records the turn in `rot`.
void turnGeo(Geo& g, int turn);

// Unit vector of the record's +x axis after the turn.
Plan turnedAxis(int turn);

}  // namespace vude::layout
