#include <array>
#include <cmath>
#include <limits>

#include "belts/RouteBelts.h"

namespace vude::belts {
namespace {

// Plan half extents of the building as searched (13 m × 10 m).
constexpr double kHalfX = 6.5, kHalfZ = 5;
constexpr double kStep = 3;         // [m] between candidate x positions
constexpr double kOverlap = 100;    // per station or pile under the building
constexpr double kBeltUnder = 60;   // per belt passing under it
constexpr int kBeltSamples = 13;
// Costs this close are a tie (the first spot wins): they differ only by
// rounding, which differs between the native and the WebAssembly maths.
constexpr double kTieCost = 1e-9;
// Spots tried along x at most; a plant wider than this many steps (3 km)
// is searched at a coarser pitch, so a far-flung manual position cannot
// stall the evaluation.
constexpr int kMaxColumns = 1000;

// Nearest half metre, halves upwards.
double roundHalf(double v) { return std::floor(v * 2 + 0.5) / 2; }

}  // namespace

std::optional<Room> placeRoom(const scheme::Scheme& s, const layout::Layout& y, const std::vector<BeltSegment>& B,
                              const std::vector<Pile>& piles) {
  if (s.steps.empty()) return std::nullopt;
  const int turn = s.room && s.room->r ? *s.room->r : 0;
  if (s.room && s.room->off) return std::nullopt;
  if (s.room && s.room->x) return Room{*s.room->x, s.room->z.value_or(0), turn};

  const int n = static_cast<int>(s.steps.size());
  std::vector<layout::Rect> rects;
  rects.reserve(n);
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, z0 = x0, z1 = -x0;
  auto grow = [&](double x, double z) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    z0 = std::min(z0, z);
    z1 = std::max(z1, z);
  };
  for (int i = 0; i < n && i < static_cast<int>(y.geo.size()); ++i) {
    rects.push_back(layout::rectOf(y, i));
    const layout::Rect& r = rects.back();
    grow(r[0], r[2]);
    grow(r[1], r[3]);
  }
  for (const BeltSegment& b : B) {
    grow(b.a.x, b.a.z);
    grow(b.b.x, b.b.z);
  }
  if (!(x0 <= x1)) return std::nullopt;

  // Belt samples, the same for every candidate spot.
  std::vector<std::array<double, 2>> samples;
  std::vector<layout::Rect> bounds;
  samples.reserve(B.size() * kBeltSamples);
  bounds.reserve(B.size());
  for (const BeltSegment& b : B) {
    bounds.push_back({std::min(b.a.x, b.b.x), std::max(b.a.x, b.b.x), std::min(b.a.z, b.b.z), std::max(b.a.z, b.b.z)});
    for (int m = 0; m < kBeltSamples; ++m) {
      const double f = static_cast<double>(m) / (kBeltSamples - 1);
      samples.push_back({b.a.x + (b.b.x - b.a.x) * f, b.a.z + (b.b.z - b.a.z) * f});
    }
  }

  const double cx = (x0 + x1) / 2;
  const double zs[] = {z1 + 8, z1 + 1, 20, 14, -14, -20, z0 - 1, z0 - 8};
  const double xStart = x0 + 10;
  const double xEnd = std::max(xStart, x1 - 6);
  double pitch = kStep;
  if (!((xEnd - xStart) / kStep <= kMaxColumns))
    pitch = std::isfinite(xEnd - xStart) ? (xEnd - xStart) / kMaxColumns : 0;
  double bestCost = std::numeric_limits<double>::infinity(), bestX = xStart, bestZ = z1 + 8;
  for (int k = 0; k <= kMaxColumns; ++k) {
    const double x = xStart + pitch * k;
    if (x > xEnd + 1e-9 || (k > 0 && pitch == 0)) break;
    for (double z : zs) {
      double cost = std::fabs(x - cx) * 0.06 + std::fabs(z) * 0.12 + (z < 0 ? 3 : 0);
      for (const layout::Rect& r : rects)
        if (r[0] < x + kHalfX && r[1] > x - kHalfX && r[2] < z + kHalfZ && r[3] > z - kHalfZ) cost += kOverlap;
      for (const Pile& p : piles)
        if (std::fabs(p.x - x) < 6 + p.r && std::fabs(p.z - z) < 4.5 + p.r) cost += kOverlap;
      for (std::size_t b = 0; b < B.size(); ++b) {
        const layout::Rect& r = bounds[b];
        if (r[1] <= x - kHalfX || r[0] >= x + kHalfX || r[3] <= z - kHalfZ || r[2] >= z + kHalfZ) continue;
        for (int m = 0; m < kBeltSamples; ++m) {
          const auto& p = samples[b * kBeltSamples + m];
          if (std::fabs(p[0] - x) < kHalfX && std::fabs(p[1] - z) < kHalfZ) {
            cost += kBeltUnder;
            break;
          }
        }
      }
      if (cost < bestCost - kTieCost) {
        bestCost = cost;
        bestX = x;
        bestZ = z;
      }
    }
  }
  return Room{roundHalf(bestX), roundHalf(bestZ), turn};
}

}  // namespace vude::belts
