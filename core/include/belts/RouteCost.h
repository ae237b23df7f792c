#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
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

  // Lays a grid of plan cells over the stations (call once `rect` holds
  // them, before the belts are added): the scoring then reads only the
  // stations and belts near a leg or a pile. Without it every one is read.
  void indexStations();

  void addBelt(BeltSegment b);
  const std::vector<BeltSegment>& belts() const { return belts_; }
  // Plan bounds [x min, x max, z min, z max] of each belt, beside it.
  const std::vector<layout::Rect>& beltBounds() const { return bounds_; }
  std::vector<BeltSegment> takeBelts();

  // Calls `f(k)` once for every belt k whose plan bounds may meet the box
  // [x0, x1] × [z0, z1] (a superset; in no particular order).
  template <class F>
  void forBeltsNear(double x0, double x1, double z0, double z1, F f) const;
  // Calls `f(i)` once for every station i whose rectangle may meet the box
  // (a superset), in ascending order of i: a route's cost adds different
  // amounts per station, and the sum must come out the same bit for bit.
  template <class F>
  void forStationsNear(double x0, double x1, double z0, double z1, F f) const;

 private:
  static constexpr double kCellM = 10;    // [m] grid cell, at least
  static constexpr double kMarginM = 40;  // [m] grid beyond the stations
  static constexpr int kMaxCells = 200;   // per axis; a wider plant gets wider cells

  bool gridded() const { return nx_ > 0; }
  // Cell column / row of a coordinate, clamped into the grid: two boxes that
  // meet share a cell even where they reach past the grid's edge.
  int cellX(double x) const { return clampCell((x - gx0_) / cell_, nx_); }
  int cellZ(double z) const { return clampCell((z - gz0_) / cell_, nz_); }
  static int clampCell(double f, int n) {
    if (!(f > 0)) return 0;  // also NaN (such boxes are not put in cells)
    return f < n - 1 ? static_cast<int>(f) : n - 1;  // truncation is the floor here
  }
  static bool finite(const layout::Rect& r) {
    return r[0] - r[0] == 0 && r[1] - r[1] == 0 && r[2] - r[2] == 0 && r[3] - r[3] == 0;
  }
  static bool queryable(double x0, double x1, double z0, double z1) {
    return !(x0 != x0 || x1 != x1 || z0 != z0 || z1 != z1);  // no NaN
  }
  // Calls `f(cell)` for every grid cell the box [x0, x1] × [z0, z1] touches.
  template <class F>
  void forCells(double x0, double x1, double z0, double z1, F f) const {
    const int ax = cellX(x0), bx = cellX(x1), az = cellZ(z0), bz = cellZ(z1);
    for (int ix = ax; ix <= bx; ++ix)
      for (int iz = az; iz <= bz; ++iz) f(static_cast<std::size_t>(ix) * nz_ + iz);
  }
  // A fresh mark for one query (marks per item say "already seen").
  static unsigned nextStamp(std::vector<unsigned>& seen, unsigned& stamp);

  std::vector<BeltSegment> belts_;  // belts added so far
  std::vector<layout::Rect> bounds_;
  double gx0_ = 0, gz0_ = 0, cell_ = kCellM;
  int nx_ = 0, nz_ = 0;
  std::vector<std::vector<int>> beltCells_, stationCells_;  // per cell (x major)
  std::vector<int> everywhere_;       // belts not in the grid (added before it, or not finite)
  std::vector<int> stationsAnywhere_; // stations not in the grid (not finite)
  std::size_t indexed_ = 0;           // stations in the grid
  mutable std::vector<unsigned> seen_, seenStation_;
  mutable unsigned stamp_ = 0, stationStamp_ = 0;
  mutable std::vector<int> near_;     // scratch: stations found near a box
};

template <class F>
void Site::forBeltsNear(double x0, double x1, double z0, double z1, F f) const {
  if (!gridded() || !queryable(x0, x1, z0, z1)) {
    for (std::size_t k = 0; k < belts_.size(); ++k) f(k);
    return;
  }
  const unsigned stamp = nextStamp(seen_, stamp_);
  for (int k : everywhere_) f(static_cast<std::size_t>(k));
  forCells(x0, x1, z0, z1, [&](std::size_t cell) {
    for (int k : beltCells_[cell]) {
      if (seen_[k] == stamp) continue;
      seen_[k] = stamp;
      f(static_cast<std::size_t>(k));
    }
  });
}

template <class F>
void Site::forStationsNear(double x0, double x1, double z0, double z1, F f) const {
  if (indexed_ != rect.size() || !gridded() || !queryable(x0, x1, z0, z1)) {
    for (std::size_t i = 0; i < rect.size(); ++i) f(static_cast<int>(i));
    return;
  }
  const unsigned stamp = nextStamp(seenStation_, stationStamp_);
  near_.assign(stationsAnywhere_.begin(), stationsAnywhere_.end());
  forCells(x0, x1, z0, z1, [&](std::size_t cell) {
    for (int i : stationCells_[cell]) {
      if (seenStation_[i] == stamp) continue;
      seenStation_[i] = stamp;
      near_.push_back(i);
    }
  });
  std::sort(near_.begin(), near_.end());
  for (int i : near_) f(i);
}

// A stockpile a candidate route would end on.
struct PileSpot {
  double x = 0, z = 0, r = 0, h = 0;
};

// Lower is better: plan length, crossings of existing belts at nearly the
// same height, passing through stations (other than `own`) and piles, and,
// with a candidate pile, its crowding of stations, piles and belts.
//
// With a `limit`, scoring stops as soon as the sum reaches it and the answer
// is +infinity: every part adds a non-negative amount, so such a route can
// only end at or above the limit (the caller's bar for a candidate that can
// still win).
double routeCost(const Route& route, const std::vector<int>& own, const PileSpot* pile, const Site& site,
                 double limit = std::numeric_limits<double>::infinity());

// The limit for routeCost below which a candidate whose total is
// `total(route cost)` may still beat `best` by more than `tie`: every route
// cost at or above it gives a total of at least best - tie (the rounding of
// `total` taken into account). +infinity while there is no best yet.
template <class Total>
double hopelessFrom(double best, double tie, Total total) {
  const double bar = best - tie;
  if (!std::isfinite(bar)) return std::numeric_limits<double>::infinity();
  const double offset = total(0.0);
  if (!std::isfinite(offset)) return std::numeric_limits<double>::infinity();
  double t = bar - offset;
  for (int k = 0; k < 64; ++k) {
    if (total(t) >= bar) return t;
    t = std::nextafter(t, std::numeric_limits<double>::infinity());
  }
  return std::numeric_limits<double>::infinity();
}

// Plan distance from (x, z) to a rectangle (0 inside).
double distanceToRect(const layout::Rect& r, double x, double z);

}  // namespace vude::belts
