#pragma once
#include <vector>

#include "belts/Route.h"
#include "layout/Geometry.h"

// A collecting belt run under several outlet ports so that one belt carries
// what all of them discharge.
namespace vude::belts {

// One outlet port taking part (world frame).
struct CollectPort {
  layout::OutPort port;
  int step = -1;
  int j = 0;
  bool free = false;     // a point outlet (not of a primary crusher), or a one-unit platform line
  bool primary = false;  // the outlet of the primary crusher
  layout::Rect box{};    // the station's box relative to its origin
};

struct CollectingBelt {
  Leg belt;          // tail under the first port, head beyond the last, rising 0.9 m
  double extra = 0;  // added to its route cost (a diagonal run)
  int step = -1;     // the first port's step and outlet
  int j = 0;
};

// Candidates in a fixed order: +x, +z, then the direction between the two
// farthest-apart ports; each in the + sense, then the − sense.
std::vector<CollectingBelt> collectingBelts(const std::vector<CollectPort>& ports);

}  // namespace vude::belts
