#include "belts/RouteCost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vude::belts {
namespace {

constexpr double kCrossing = 60;       // per crossing of a belt at nearly the same height
constexpr double kCrossingClearM = 1.9;
constexpr int kSamples = 15;           // along every segment, both ends included
constexpr double kThroughStation = 14; // per sample inside another station, below its top + 1
constexpr double kThroughOwn = 2;      // per sample after the fifth inside the own station
constexpr double kThroughPile = 20;    // per sample inside a pile, below its height + 1
constexpr double kPileOnStation = 160;
constexpr double kPileOnPile = 200;
constexpr int kBeltSamples = 11;
constexpr double kPileOnBelt = 12;

bool inside(const layout::Rect& r, double x, double z) {
  return x >= r[0] && x <= r[1] && z >= r[2] && z <= r[3];
}

double cross(double ax, double az, double bx, double bz) { return ax * bz - az * bx; }

// Parameters (s along p, u along q) of a proper plan crossing of p0→p1 and
// q0→q1, or false when they only touch or miss.
bool crossing(const Point3& p0, const Point3& p1, const Point3& q0, const Point3& q1, double& s, double& u) {
  const double rx = p1.x - p0.x, rz = p1.z - p0.z;
  const double sx = q1.x - q0.x, sz = q1.z - q0.z;
  const double d1 = cross(rx, rz, q0.x - p0.x, q0.z - p0.z);
  const double d2 = cross(rx, rz, q1.x - p0.x, q1.z - p0.z);
  const double d3 = cross(sx, sz, p0.x - q0.x, p0.z - q0.z);
  const double d4 = cross(sx, sz, p1.x - q0.x, p1.z - q0.z);
  if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
    return false;
  s = d3 / (d3 - d4);
  u = d1 / (d1 - d2);
  return true;
}

double sq(double v) { return v * v; }

bool isOwn(const std::vector<int>& own, int i) {
  for (int o : own)
    if (o == i) return true;
  return false;
}

}  // namespace

unsigned Site::nextStamp(std::vector<unsigned>& seen, unsigned& stamp) {
  if (++stamp == 0) {  // wrapped: forget every mark
    std::fill(seen.begin(), seen.end(), 0u);
    stamp = 1;
  }
  return stamp;
}

void Site::indexStations() {
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, z0 = x0, z1 = -x0;
  for (const layout::Rect& r : rect) {
    if (!finite(r)) continue;
    x0 = std::min(x0, r[0]);
    x1 = std::max(x1, r[1]);
    z0 = std::min(z0, r[2]);
    z1 = std::max(z1, r[3]);
  }
  if (!(x0 <= x1 && z0 <= z1)) x0 = x1 = z0 = z1 = 0;
  gx0_ = x0 - kMarginM;
  gz0_ = z0 - kMarginM;
  const double wx = x1 + kMarginM - gx0_, wz = z1 + kMarginM - gz0_;
  cell_ = std::max({kCellM, wx / kMaxCells, wz / kMaxCells});
  if (!std::isfinite(cell_)) {  // a plant too far-flung for doubles: no grid
    nx_ = nz_ = 0;
    return;
  }
  nx_ = std::clamp(static_cast<int>(std::ceil(wx / cell_)), 1, kMaxCells);
  nz_ = std::clamp(static_cast<int>(std::ceil(wz / cell_)), 1, kMaxCells);
  beltCells_.assign(static_cast<std::size_t>(nx_) * nz_, {});
  stationCells_.assign(static_cast<std::size_t>(nx_) * nz_, {});
  stationsAnywhere_.clear();
  for (std::size_t i = 0; i < rect.size(); ++i) {
    const layout::Rect& r = rect[i];
    if (!finite(r)) {
      stationsAnywhere_.push_back(static_cast<int>(i));
      continue;
    }
    forCells(r[0], r[1], r[2], r[3], [&](std::size_t cell) { stationCells_[cell].push_back(static_cast<int>(i)); });
  }
  seenStation_.assign(rect.size(), 0);
  indexed_ = rect.size();
}

void Site::addBelt(BeltSegment b) {
  const layout::Rect r{std::min(b.a.x, b.b.x), std::max(b.a.x, b.b.x), std::min(b.a.z, b.b.z), std::max(b.a.z, b.b.z)};
  const int k = static_cast<int>(belts_.size());
  if (gridded() && finite(r)) {
    forCells(r[0], r[1], r[2], r[3], [&](std::size_t cell) { beltCells_[cell].push_back(k); });
  } else {
    everywhere_.push_back(k);
  }
  bounds_.push_back(r);
  seen_.push_back(0);
  belts_.push_back(std::move(b));
}

std::vector<BeltSegment> Site::takeBelts() {
  bounds_.clear();
  beltCells_.clear();
  stationCells_.clear();
  everywhere_.clear();
  seen_.clear();
  nx_ = nz_ = 0;
  indexed_ = 0;
  return std::move(belts_);
}

double distanceToRect(const layout::Rect& r, double x, double z) {
  const double dx = std::max({r[0] - x, 0.0, x - r[1]});
  const double dz = std::max({r[2] - z, 0.0, z - r[3]});
  return std::hypot(dx, dz);
}

double routeCost(const Route& route, const std::vector<int>& own, const PileSpot* pile, const Site& site,
                 double limit) {
  constexpr double kGaveUp = std::numeric_limits<double>::infinity();
  double cost = 0;
  const int ownOnly = own.size() == 1 ? own[0] : -1;
  const std::vector<BeltSegment>& belts = site.belts();
  const std::vector<layout::Rect>& bounds = site.beltBounds();
  // The plan lengths alone, summed in the same order, are already a floor
  // of the whole sum: a detour that long is given up before any search.
  constexpr std::size_t kKeptLengths = 8;
  double lengths[kKeptLengths];
  if (limit < kGaveUp) {
    double floor = 0;
    for (std::size_t k = 0; k < route.size(); ++k) {
      const double len = planLength(route[k]);
      if (k < kKeptLengths) lengths[k] = len;
      floor += len;
    }
    if (floor >= limit) return kGaveUp;
  }
  for (std::size_t legNo = 0; legNo < route.size(); ++legNo) {
    const Leg& leg = route[legNo];
    cost += limit < kGaveUp && legNo < kKeptLengths ? lengths[legNo] : planLength(leg);
    // Plan bounds of the leg: whatever lies outside them cannot be crossed or sampled.
    const double lx0 = std::min(leg.a.x, leg.b.x), lx1 = std::max(leg.a.x, leg.b.x);
    const double lz0 = std::min(leg.a.z, leg.b.z), lz1 = std::max(leg.a.z, leg.b.z);
    // Every crossing adds the same amount, so the order the belts come in
    // does not change the sum.
    site.forBeltsNear(lx0, lx1, lz0, lz1, [&](std::size_t k) {
      const layout::Rect& bb = bounds[k];
      if (bb[1] < lx0 || bb[0] > lx1 || bb[3] < lz0 || bb[2] > lz1) return;
      const BeltSegment& b = belts[k];
      double s, u;
      if (!crossing(leg.a, leg.b, b.a, b.b, s, u)) return;
      const double y1 = leg.a.y + (leg.b.y - leg.a.y) * s;
      const double y2 = b.a.y + (b.b.y - b.a.y) * u;
      if (std::fabs(y1 - y2) < kCrossingClearM) cost += kCrossing;
    });
    if (cost >= limit) return kGaveUp;
    auto sampleAt = [&](int k, double& x, double& y, double& z) {
      const double f = static_cast<double>(k) / (kSamples - 1);
      x = leg.a.x + (leg.b.x - leg.a.x) * f;
      y = leg.a.y + (leg.b.y - leg.a.y) * f;
      z = leg.a.z + (leg.b.z - leg.a.z) * f;
    };
    site.forStationsNear(lx0, lx1, lz0, lz1, [&](int i) {
      const layout::Rect& r = site.rect[i];
      if (r[1] < lx0 || r[0] > lx1 || r[3] < lz0 || r[2] > lz1) return;
      const bool mine = i == ownOnly;
      if (!mine && isOwn(own, i)) return;
      for (int k = mine ? 5 : 0; k < kSamples; ++k) {
        double x, y, z;
        sampleAt(k, x, y, z);
        if (!inside(r, x, z)) continue;
        if (mine)
          cost += kThroughOwn;
        else if (y < site.top[i] + 1)
          cost += kThroughStation;
      }
    });
    if (cost >= limit) return kGaveUp;
    for (const Pile& p : site.piles) {
      if (p.x + p.r < lx0 || p.x - p.r > lx1 || p.z + p.r < lz0 || p.z - p.r > lz1) continue;
      for (int k = 0; k < kSamples; ++k) {
        double x, y, z;
        sampleAt(k, x, y, z);
        if (sq(x - p.x) + sq(z - p.z) < sq(p.r) && y < p.h + 1) cost += kThroughPile;
      }
    }
    if (cost >= limit) return kGaveUp;
  }
  if (pile) {
    const double near = pile->r + 1;
    site.forStationsNear(pile->x - near, pile->x + near, pile->z - near, pile->z + near, [&](int i) {
      // A station farther than `near` along x or z alone is farther in plan
      // too: the distance is worked out only for the few that may be near.
      const layout::Rect& r = site.rect[i];
      if (r[0] - pile->x >= near || pile->x - r[1] >= near || r[2] - pile->z >= near || pile->z - r[3] >= near)
        return;
      if (distanceToRect(r, pile->x, pile->z) < near) cost += kPileOnStation;
    });
    for (const Pile& p : site.piles)
      if (sq(p.x - pile->x) + sq(p.z - pile->z) < sq(p.r + pile->r + 1)) cost += kPileOnPile;
    if (cost >= limit) return kGaveUp;
    const double reach = pile->r + 1.2;
    site.forBeltsNear(pile->x - reach, pile->x + reach, pile->z - reach, pile->z + reach, [&](std::size_t k) {
      const layout::Rect& bb = bounds[k];
      if (bb[1] < pile->x - reach || bb[0] > pile->x + reach || bb[3] < pile->z - reach || bb[2] > pile->z + reach)
        return;
      const BeltSegment& b = belts[k];
      for (int m = 0; m < kBeltSamples; ++m) {
        const double f = static_cast<double>(m) / (kBeltSamples - 1);
        const double x = b.a.x + (b.b.x - b.a.x) * f;
        const double z = b.a.z + (b.b.z - b.a.z) * f;
        if (sq(x - pile->x) + sq(z - pile->z) < sq(reach)) cost += kPileOnBelt;
      }
    });
  }
  return cost;
}

}  // namespace vude::belts
