/*
 * Builds candidate belt routes, as lists of straight legs, from an outlet to a target point, and
 * leaves scoring to the caller. portRoutes hands a point port directly to straightOrBent, while a
 * line port usually first gets a belt along its axis that continueTo extends. straightOrBent gives
 * one straight leg, or two mirror-image routes of two legs when the climb is too steep.
 */
#include "belts/Route.h"

#include <algorithm>
#include <cmath>

namespace vude::belts {
namespace {

double planDist(const Point3& a, const Point3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

bool straightFits(const Point3& a, const Point3& b) {
  return (b.y - a.y) / std::max(0.1, planDist(a, b)) <= kStraightSlope;
}

// Where the next belt starts under a head: 1 m lower, never below 0.9 m.
Point3 dropFrom(const Point3& head) { return {head.x, std::max(0.9, head.y - 1), head.z}; }

}  // namespace

double planLength(const Leg& l) { return planDist(l.a, l.b); }

double legSlope(const Leg& l) {
  // The run is shortened by kHeadPullBack; with no run left, any rise gives 1e9 so that it exceeds
  // slope limits.
  const double run = planLength(l) - kHeadPullBack;
  const double rise = l.b.y - l.a.y;
  if (run <= 1e-9) return rise > 0 ? 1e9 : 0;
  return rise / run;
}

std::vector<Route> straightOrBent(const Point3& A, const Point3& B) {
  if (straightFits(A, B)) return {Route{{A, B}}};
  const double D = planDist(A, B);
  const double L = (B.y - A.y) / kMaxSlope * 1.03 + 2;
  // Two legs of plan length L / 2 meet this far off the midpoint: L = 50 and D = 30 give 20, and
  // hypot(15, 20) = 25. The floor of 9 keeps the offset at least 1.5 m.
  const double side = std::sqrt(std::max(9.0, L * L - D * D)) / 2;
  // Unit perpendicular to A→B in plan (left of travel first).
  double px = 0, pz = 1;
  if (D > 1e-9) {
    px = -(B.z - A.z) / D;
    pz = (B.x - A.x) / D;
  }
  const double mx = (A.x + B.x) / 2, mz = (A.z + B.z) / 2;
  // Both legs climb equally despite the 1 m drop at M: from 1 to 10, the first ends at 6 and the
  // second starts at 5.
  const double my = A.y + (B.y - A.y + 1) / 2;
  std::vector<Route> out;
  out.reserve(2);
  for (double s : {1.0, -1.0}) {
    Point3 M{mx + s * px * side, my, mz + s * pz * side};
    out.push_back(Route{{A, M}, {Point3{M.x, M.y - 1, M.z}, B}});
  }
  return out;
}

std::vector<Route> continueTo(const Route& r, const Point3& T) {
  std::vector<Route> out;
  out.reserve(2);
  for (Route& rest : straightOrBent(dropFrom(r.back().b), T)) {
    Route full;
    full.reserve(r.size() + rest.size());
    full.insert(full.end(), r.begin(), r.end());
    full.insert(full.end(), rest.begin(), rest.end());
    out.push_back(std::move(full));
  }
  return out;
}

std::vector<Route> portRoutes(const layout::OutPort& port, const Point3& T) {
  std::vector<Route> out;
  if (port.t == layout::PortType::Point) {
    double dx = port.x - T.x, dz = port.z - T.z;
    const double d = std::hypot(dx, dz);
    if (d > 1e-9) {
      dx /= d;
      dz /= d;
    } else {
      dx = -1;  // no direction to back away along: behind the point along x
      dz = 0;
    }
    // (dx, dz) points from T to the port, so the belt starts behind the port and passes under it.
    const Point3 tail{port.x + dx * port.back, port.y, port.z + dz * port.back};
    return straightOrBent(tail, T);
  }
  if (port.t != layout::PortType::Line) return out;
  out.reserve(4);
  const double ax = port.ax == layout::Axis::X ? 1 : 0;
  const double az = port.ax == layout::Axis::Z ? 1 : 0;
  for (double sg : {1.0, -1.0}) {
    if (port.only && sg < 0) break;
    const Point3 tail{port.x - sg * ax * port.half, port.y, port.z - sg * az * port.half};
    const double ahead = (T.x - tail.x) * sg * ax + (T.z - tail.z) * sg * az;
    // Distance of T sideways from the line's axis; ahead is measured along the travel direction
    // and is negative behind the tail.
    const double offAxis = std::fabs((T.x - port.x) * az - (T.z - port.z) * ax);
    if (offAxis <= 0.4 && ahead > 4 && port.isSingle() && straightFits(tail, T)) {
      out.push_back(Route{{tail, T}});
      continue;
    }
    const double reach = (port.ext ? std::max(port.half, *port.ext) : port.half) + 2.4;
    const Point3 head{port.x + sg * ax * reach, port.y + 0.9, port.z + sg * az * reach};
    for (Route& r : continueTo(Route{{tail, head}}, T)) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace vude::belts
