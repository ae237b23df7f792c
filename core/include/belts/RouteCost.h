#pragma once
#include <vector>

#include "belts/BeltSegment.h"
#include "belts/Pile.h"
#include "belts/Route.h"
#include "layout/Geometry.h"

// Penalty score of a candidate route against what is already on the site.
namespace vude::belts {

// What candidate routes are scored against.
struct Site {
  std::vector<layout::Rect> rect;  // per step: plan rectangle at its position
  std::vector<double> top;         // per step: height of the station's highest part [m]
  std::vector<Pile> piles;         // piles added so far

  void addBelt(BeltSegment b);
  const std::vector<BeltSegment>& belts() const { return belts_; }
  // Plan bounds [x min, x max, z min, z max] of each belt, beside it: the
  // scoring scans this compact list and reads a belt only where it may count.
  const std::vector<layout::Rect>& beltBounds() const { return bounds_; }
  std::vector<BeltSegment> takeBelts();

 private:
  std::vector<BeltSegment> belts_;  // belts added so far
  std::vector<layout::Rect> bounds_;
};

// A stockpile a candidate route would end on.
struct PileSpot {
  double x = 0, z = 0, r = 0, h = 0;
};

// Lower is better: plan length, crossings of existing belts at nearly the
// same height, passing through stations (other than `own`) and piles, and,
// with a candidate pile, its crowding of stations, piles and belts.
double routeCost(const Route& route, const std::vector<int>& own, const PileSpot* pile, const Site& site);

// Plan distance from (x, z) to a rectangle (0 inside).
double distanceToRect(const layout::Rect& r, double x, double z);

}  // namespace vude::belts
