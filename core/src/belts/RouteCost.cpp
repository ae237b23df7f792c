#include "belts/RouteCost.h"

#include <algorithm>
#include <cmath>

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

void Site::addBelt(BeltSegment b) {
  bounds_.push_back({std::min(b.a.x, b.b.x), std::max(b.a.x, b.b.x), std::min(b.a.z, b.b.z), std::max(b.a.z, b.b.z)});
  belts_.push_back(std::move(b));
}

std::vector<BeltSegment> Site::takeBelts() {
  bounds_.clear();
  return std::move(belts_);
}

double distanceToRect(const layout::Rect& r, double x, double z) {
  const double dx = std::max({r[0] - x, 0.0, x - r[1]});
  const double dz = std::max({r[2] - z, 0.0, z - r[3]});
  return std::hypot(dx, dz);
}

double routeCost(const Route& route, const std::vector<int>& own, const PileSpot* pile, const Site& site) {
  double cost = 0;
  const int steps = static_cast<int>(site.rect.size());
  const int ownOnly = own.size() == 1 ? own[0] : -1;
  const std::vector<BeltSegment>& belts = site.belts();
  const std::vector<layout::Rect>& bounds = site.beltBounds();
  for (const Leg& leg : route) {
    cost += planLength(leg);
    // Plan bounds of the leg: whatever lies outside them cannot be crossed or sampled.
    const double lx0 = std::min(leg.a.x, leg.b.x), lx1 = std::max(leg.a.x, leg.b.x);
    const double lz0 = std::min(leg.a.z, leg.b.z), lz1 = std::max(leg.a.z, leg.b.z);
    for (std::size_t k = 0; k < bounds.size(); ++k) {
      const layout::Rect& bb = bounds[k];
      if (bb[1] < lx0 || bb[0] > lx1 || bb[3] < lz0 || bb[2] > lz1) continue;
      const BeltSegment& b = belts[k];
      double s, u;
      if (!crossing(leg.a, leg.b, b.a, b.b, s, u)) continue;
      const double y1 = leg.a.y + (leg.b.y - leg.a.y) * s;
      const double y2 = b.a.y + (b.b.y - b.a.y) * u;
      if (std::fabs(y1 - y2) < kCrossingClearM) cost += kCrossing;
    }
    auto sampleAt = [&](int k, double& x, double& y, double& z) {
      const double f = static_cast<double>(k) / (kSamples - 1);
      x = leg.a.x + (leg.b.x - leg.a.x) * f;
      y = leg.a.y + (leg.b.y - leg.a.y) * f;
      z = leg.a.z + (leg.b.z - leg.a.z) * f;
    };
    for (int i = 0; i < steps; ++i) {
      const layout::Rect& r = site.rect[i];
      if (r[1] < lx0 || r[0] > lx1 || r[3] < lz0 || r[2] > lz1) continue;
      const bool mine = i == ownOnly;
      if (!mine && isOwn(own, i)) continue;
      for (int k = mine ? 5 : 0; k < kSamples; ++k) {
        double x, y, z;
        sampleAt(k, x, y, z);
        if (!inside(r, x, z)) continue;
        if (mine)
          cost += kThroughOwn;
        else if (y < site.top[i] + 1)
          cost += kThroughStation;
      }
    }
    for (const Pile& p : site.piles) {
      if (p.x + p.r < lx0 || p.x - p.r > lx1 || p.z + p.r < lz0 || p.z - p.r > lz1) continue;
      for (int k = 0; k < kSamples; ++k) {
        double x, y, z;
        sampleAt(k, x, y, z);
        if (sq(x - p.x) + sq(z - p.z) < sq(p.r) && y < p.h + 1) cost += kThroughPile;
      }
    }
  }
  if (pile) {
    const double near = pile->r + 1;
    for (int i = 0; i < steps; ++i) {
      // A station farther than `near` along x or z alone is farther in plan
      // too: the distance is worked out only for the few that may be near.
      const layout::Rect& r = site.rect[i];
      if (r[0] - pile->x >= near || pile->x - r[1] >= near || r[2] - pile->z >= near || pile->z - r[3] >= near)
        continue;
      if (distanceToRect(r, pile->x, pile->z) < near) cost += kPileOnStation;
    }
    for (const Pile& p : site.piles)
      if (sq(p.x - pile->x) + sq(p.z - pile->z) < sq(p.r + pile->r + 1)) cost += kPileOnPile;
    const double reach = pile->r + 1.2;
    for (std::size_t k = 0; k < bounds.size(); ++k) {
      const layout::Rect& bb = bounds[k];
      if (bb[1] < pile->x - reach || bb[0] > pile->x + reach || bb[3] < pile->z - reach || bb[2] > pile->z + reach)
        continue;
      const BeltSegment& b = belts[k];
      for (int k = 0; k < kBeltSamples; ++k) {
        const double f = static_cast<double>(k) / (kBeltSamples - 1);
        const double x = b.a.x + (b.b.x - b.a.x) * f;
        const double z = b.a.z + (b.b.z - b.a.z) * f;
        if (sq(x - pile->x) + sq(z - pile->z) < sq(reach)) cost += kPileOnBelt;
      }
    }
  }
  return cost;
}

}  // namespace vude::belts
