#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "belts/RouteBelts.h"

namespace vude::belts {
namespace {

// [m] clear ground between the plant's downstream end and the building.
constexpr double kGap = 3;

// Nearest half metre, halves upwards.
double roundHalf(double v) { return std::floor(v * 2 + 0.5) / 2; }

}  // namespace

// The building stands beyond the plant's downstream end (+x), its front in
// line with the plant's front (+z). Every view of the plant looks from the
// front left (the overview, the close views of machines) or is chosen clear
// of the building (the video), so from there the building stands beside or
// behind what it could otherwise hide; a spot in front of the plant would
// stand between the camera and the machines.
std::optional<Room> placeRoom(const scheme::Scheme& s, const layout::Layout& y, const std::vector<BeltSegment>& B,
                              const std::vector<Pile>& piles) {
  if (s.steps.empty()) return std::nullopt;
  const int turn = s.room && s.room->r ? *s.room->r : 0;
  if (s.room && s.room->off) return std::nullopt;
  if (s.room && s.room->x) return Room{*s.room->x, s.room->z.value_or(0), turn};

  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, z0 = x0, z1 = -x0;
  auto grow = [&](double xa, double xb, double za, double zb) {
    x0 = std::min(x0, xa);
    x1 = std::max(x1, xb);
    z0 = std::min(z0, za);
    z1 = std::max(z1, zb);
  };
  const int n = static_cast<int>(s.steps.size());
  for (int i = 0; i < n && i < static_cast<int>(y.geo.size()); ++i) {
    const layout::Rect r = layout::rectOf(y, i);
    grow(r[0], r[1], r[2], r[3]);
  }
  for (const BeltSegment& b : B) {
    grow(std::min(b.a.x, b.b.x), std::max(b.a.x, b.b.x), std::min(b.a.z, b.b.z), std::max(b.a.z, b.b.z));
  }
  // A pile beyond the last machine would stand behind the building.
  for (const Pile& p : piles) grow(p.x - p.r, p.x + p.r, p.z - p.r, p.z + p.r);
  if (!(x0 <= x1) || !(z0 <= z1)) return std::nullopt;

  // The spot is the same whatever the turn (the user turns the building
  // where it stands); the unturned footprint is the wider one along x.
  const double z = z1 - z0 >= 2 * kRoomHalfZ ? z1 - kRoomHalfZ : (z0 + z1) / 2;
  return Room{roundHalf(x1 + kGap + kRoomHalfX), roundHalf(z), turn};
}

}  // namespace vude::belts
