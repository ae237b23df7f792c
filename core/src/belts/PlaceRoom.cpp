#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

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

// The candidate columns each thing on the site can reach: a column looks only
// at what lies near it in x, in the things' own order, so that every spot
// adds up the same costs in the same order as a scan of everything would.
class ColumnIndex {
 public:
  ColumnIndex(double xStart, double pitch, int columns) : x0_(xStart), pitch_(pitch), at_(columns) {}

  // A thing that may count for spots with x in (lo, hi) (open interval).
  void add(int item, double lo, double hi) {
    int k0 = 0, k1 = static_cast<int>(at_.size()) - 1;
    if (pitch_ > 0) {
      // One column of slack on each side keeps rounding out of the question.
      const double a = std::floor((lo - x0_) / pitch_) - 1, b = std::ceil((hi - x0_) / pitch_) + 1;
      if (!(a <= k1) || !(b >= 0)) return;
      k0 = std::max(k0, static_cast<int>(std::max(a, -1.0)));
      k1 = std::min(k1, static_cast<int>(std::min(b, static_cast<double>(k1))));
    }
    for (int k = k0; k <= k1; ++k) at_[k].push_back(item);
  }
  const std::vector<int>& at(int column) const { return at_[column]; }

 private:
  double x0_, pitch_;
  std::vector<std::vector<int>> at_;
};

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
  int columns = 0;
  while (columns <= kMaxColumns && !(xStart + pitch * columns > xEnd + 1e-9) && !(columns > 0 && pitch == 0)) ++columns;
  ColumnIndex rectsNear(xStart, pitch, columns), pilesNear(xStart, pitch, columns), beltsNear(xStart, pitch, columns);
  for (std::size_t i = 0; i < rects.size(); ++i)
    rectsNear.add(static_cast<int>(i), rects[i][0] - kHalfX, rects[i][1] + kHalfX);
  for (std::size_t i = 0; i < piles.size(); ++i)
    pilesNear.add(static_cast<int>(i), piles[i].x - 6 - piles[i].r, piles[i].x + 6 + piles[i].r);
  for (std::size_t i = 0; i < bounds.size(); ++i)
    beltsNear.add(static_cast<int>(i), bounds[i][0] - kHalfX, bounds[i][1] + kHalfX);

  double bestCost = std::numeric_limits<double>::infinity(), bestX = xStart, bestZ = z1 + 8;
  for (int k = 0; k < columns; ++k) {
    const double x = xStart + pitch * k;
    for (double z : zs) {
      double cost = std::fabs(x - cx) * 0.06 + std::fabs(z) * 0.12 + (z < 0 ? 3 : 0);
      // Every overlap only adds: a spot whose sum reaches the bar cannot win.
      const double bar = bestCost - kTieCost;
      if (cost >= bar) continue;
      for (int i : rectsNear.at(k)) {
        const layout::Rect& r = rects[i];
        if (r[0] < x + kHalfX && r[1] > x - kHalfX && r[2] < z + kHalfZ && r[3] > z - kHalfZ) cost += kOverlap;
      }
      for (int i : pilesNear.at(k)) {
        const Pile& p = piles[i];
        if (std::fabs(p.x - x) < 6 + p.r && std::fabs(p.z - z) < 4.5 + p.r) cost += kOverlap;
      }
      if (cost >= bar) continue;
      for (int b : beltsNear.at(k)) {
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
