#pragma once

namespace vude::belts {

// The control-room building: plan centre and quarter turns; its footprint is
// 13 m x 10 m.
struct Room {
  double x = 0, z = 0;
  int r = 0;
};

// A plan spot, such as the raw-material pile.
struct PlanSpot {
  double x = 0, z = 0;
};

}  // namespace vude::belts
