#pragma once

namespace vude::belts {

// The control-room building: plan centre and quarter turns; its footprint is
// 13 m x 10 m.
struct Room {
  double x = 0, z = 0;
  int r = 0;
};

// Plan half extents of the building (13 m × 10 m) as it stands unturned [m].
constexpr double kRoomHalfX = 6.5, kRoomHalfZ = 5;

// A plan spot, such as the raw-material pile.
struct PlanSpot {
  double x = 0, z = 0;
};

}  // namespace vude::belts
