#pragma once
#include <algorithm>
#include <unordered_map>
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
  // Plan bounds [x min, x max, z min, z max] of each belt, beside it.
  const std::vector<layout::Rect>& beltBounds() const { return bounds_; }
  std::vector<BeltSegment> takeBelts();

  // Calls `f(k)` once for every belt k whose plan bounds may meet the box
  // [x0, x1] × [z0, z1] (a superset; in no particular order): a grid of
  // plan cells keeps the scoring from reading every belt of a long plant.
  template <class F>
  void forBeltsNear(double x0, double x1, double z0, double z1, F f) const;

 private:
  static constexpr double kCellM = 10;  // [m] grid cell
  static constexpr long kMaxCells = 64;  // per axis; a wider box scans every belt
  static bool cellRange(double lo, double hi, long& a, long& b);
  static long long cellKey(long ix, long iz) { return (static_cast<long long>(ix) << 32) ^ (iz & 0xffffffffLL); }

  std::vector<BeltSegment> belts_;  // belts added so far
  std::vector<layout::Rect> bounds_;
  std::unordered_map<long long, std::vector<int>> cells_;
  std::vector<int> everywhere_;  // belts too wide (or not finite) for the grid
  mutable std::vector<unsigned> seen_;
  mutable unsigned stamp_ = 0;
};

template <class F>
void Site::forBeltsNear(double x0, double x1, double z0, double z1, F f) const {
  long ax, bx, az, bz;
  if (!cellRange(x0, x1, ax, bx) || !cellRange(z0, z1, az, bz)) {
    for (std::size_t k = 0; k < belts_.size(); ++k) f(k);
    return;
  }
  if (++stamp_ == 0) {  // wrapped: forget every mark
    std::fill(seen_.begin(), seen_.end(), 0u);
    stamp_ = 1;
  }
  for (int k : everywhere_) f(static_cast<std::size_t>(k));
  for (long ix = ax; ix <= bx; ++ix)
    for (long iz = az; iz <= bz; ++iz) {
      auto it = cells_.find(cellKey(ix, iz));
      if (it == cells_.end()) continue;
      for (int k : it->second) {
        if (seen_[k] == stamp_) continue;
        seen_[k] = stamp_;
        f(static_cast<std::size_t>(k));
      }
    }
}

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
