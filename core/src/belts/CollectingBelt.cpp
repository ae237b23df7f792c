/*
 * Proposes straight belts that each pass all the given ports in one run. The x axis, the z axis
 * and the line between the two farthest ports are tried as directions; one is dropped if a port
 * stands too far off the line or a fixed port does not fit it. What remains is tried in both
 * senses, and each belt takes its step and j from the port it starts at.
 */
#include "belts/CollectingBelt.h"

#include <algorithm>
#include <cmath>

namespace vude::belts {
namespace {

constexpr double kDiagonalPenalty = 25;
constexpr double kAxisTolerance = 0.999;  // a fixed line must lie along the collecting direction
constexpr double kAlongTolerance = 0.9;   // a line "runs along" the direction
constexpr double kOffLineM = 0.8;         // ports may stand this far off the collecting line

struct Dir {
  double x, z;
};

Dir axisOf(const layout::OutPort& p) {
  return p.ax == layout::Axis::X ? Dir{1, 0} : Dir{0, 1};
}

bool runsAlong(const layout::OutPort& p, Dir e) {
  if (p.t != layout::PortType::Line) return false;
  const Dir a = axisOf(p);
  return std::fabs(a.x * e.x + a.z * e.z) >= kAlongTolerance;
}

}  // namespace

std::vector<CollectingBelt> collectingBelts(const std::vector<CollectPort>& ports) {
  std::vector<CollectingBelt> out;
  if (ports.empty()) return out;
  const int n = static_cast<int>(ports.size());

  std::vector<Dir> dirs{{1, 0}, {0, 1}};
  double far = -1;
  int fa = 0, fb = 0;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      const double d = std::hypot(ports[b].port.x - ports[a].port.x, ports[b].port.z - ports[a].port.z);
      if (d > far) {
        far = d;
        fa = a;
        fb = b;
      }
    }
  // Ports within 1 m of each other add no third direction. For ports at (0, 0) and (3, 4), far is
  // 5 and the direction is (0.6, 0.8).
  if (far > 1) {
    const double dx = ports[fb].port.x - ports[fa].port.x, dz = ports[fb].port.z - ports[fa].port.z;
    dirs.push_back({dx / far, dz / far});
  }

  double cx = 0, cz = 0, lowY = ports[0].port.y;
  for (const CollectPort& p : ports) {
    cx += p.port.x / n;
    cz += p.port.z / n;
    lowY = std::min(lowY, p.port.y);
  }

  for (std::size_t di = 0; di < dirs.size(); ++di) {
    const Dir d = dirs[di];
    bool usable = true;
    for (const CollectPort& p : ports) {
      if (!p.free) {
        if (p.port.t != layout::PortType::Line) {
          usable = false;
        } else {
          const Dir a = axisOf(p.port);
          if (std::fabs(a.x * d.x + a.z * d.z) < kAxisTolerance) usable = false;
        }
      }
      // The cross product with the unit vector d is the distance from the line through the ports'
      // mean point; along x it is simply |z − cz|.
      const double off = std::fabs((p.port.x - cx) * d.z - (p.port.z - cz) * d.x);
      if (off > kOffLineM) usable = false;
      if (!usable) break;
    }
    if (!usable) continue;
    for (double sense : {1.0, -1.0}) {
      const Dir e{d.x * sense, d.z * sense};
      std::vector<std::pair<double, int>> order;
      order.reserve(n);
      for (int k = 0; k < n; ++k)
        order.push_back({(ports[k].port.x - cx) * e.x + (ports[k].port.z - cz) * e.z, k});
      std::stable_sort(order.begin(), order.end(),
                       [](const auto& l, const auto& r) { return l.first < r.first; });
      const CollectPort& O = ports[order.front().second];
      const CollectPort& Q = ports[order.back().second];
      // A primary port must be the one the belt starts at, so two primary ports rule out every
      // candidate.
      bool primaryElsewhere = false;
      for (const CollectPort& p : ports)
        if (p.primary && &p != &O) primaryElsewhere = true;
      if (primaryElsewhere) continue;
      // With a primary port only the positive sense is tried, so a direction that has it last
      // gives no belt.
      if (sense < 0 && std::any_of(ports.begin(), ports.end(), [](const CollectPort& p) { return p.primary; }))
        continue;
      const double allowO = runsAlong(O.port, e) ? O.port.half : 1.8;
      double w;
      if (runsAlong(Q.port, e)) {
        w = Q.port.ext ? std::max(Q.port.half, *Q.port.ext) : Q.port.half;
      } else {
        // How far Q's station reaches beyond its origin along the run.
        w = std::max({1.5, (e.x >= 0 ? Q.box[1] : -Q.box[0]) * std::fabs(e.x),
                      (e.z >= 0 ? Q.box[3] : -Q.box[2]) * std::fabs(e.z)});
      }
      // From just behind the first port to beyond the last one, each end
      // taken at its own port (they may stand a little off the line).
      const double reach = w + 2.4;
      CollectingBelt c;
      // Example: level ports at x = 0 and 10, neither a line port, with a small box at the last,
      // give w = 1.5 and a belt from x = −1.8 to 13.9.
      c.belt.a = {O.port.x - e.x * allowO, lowY, O.port.z - e.z * allowO};
      c.belt.b = {Q.port.x + e.x * reach, lowY + 0.9, Q.port.z + e.z * reach};
      // Index 2 is the farthest-pair direction, so the two axes must stay first in dirs.
      c.extra = di == 2 ? kDiagonalPenalty : 0;
      c.step = O.step;
      c.j = O.j;
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace vude::belts
