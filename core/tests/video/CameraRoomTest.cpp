// The video's close views keep the control-room building out of the picture:
// a building on the sight line of the usual angle makes the camera take
// another one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layout/Layout.h"
#include "plant/EvaluatePlant.h"
#include "belts/RouteBelts.h"
#include "scheme/Presets.h"
#include "video/VideoScript.h"

namespace vude::video {
namespace {

using belts::BeltSegment;
using belts::Pile;

constexpr double kRad = std::numbers::pi / 180;

// Whether the sight line from the camera to the foot of what it looks at
// (1 m above the ground under the target) passes through the building's
// 13 m × 10 m block (up to 5.2 m).
bool throughRoom(const Keyframe& k, const belts::Room& r) {
  const double ux = std::sin(k.az * kRad) * std::cos(k.el * kRad), uy = std::sin(k.el * kRad);
  const double uz = std::cos(k.az * kRad) * std::cos(k.el * kRad);
  const double cx = k.target.x + ux * k.d, cy = k.target.y + uy * k.d, cz = k.target.z + uz * k.d;
  for (int n = 1; n <= 200; ++n) {
    const double f = static_cast<double>(n) / 200;
    const double x = k.target.x + (cx - k.target.x) * f, y = 1 + (cy - 1) * f, z = k.target.z + (cz - k.target.z) * f;
    if (std::abs(x - r.x) < 6.5 && std::abs(z - r.z) < 5 && y < 5.2) return true;
  }
  return false;
}

TEST(CameraPath, CloseViewsLookPastTheControlRoom) {
  const plant::Evaluation e = plant::evaluatePlant(scheme::buildPreset(0));
  const std::array<double, 4> box{-20, 120, -30, 40};
  int blocked = 0;
  for (int i = 2; i < static_cast<int>(e.S.steps.size()); ++i) {
    Segment g;
    g.kind = SegKind::Step;
    g.i = i;
    g.t0 = 0;
    g.t1 = 10;
    const Keyframe usual = cameraPath(e, {g}, false, box)[1];
    // The building put on that sight line, where the line runs lower than its roof.
    bool tried = false;
    for (double share : {0.25, 0.4, 0.55, 0.7}) {
      const double f = share * usual.d * std::cos(usual.el * kRad);
      scheme::Scheme s = e.S;
      s.room = scheme::Room{};
      s.room->x = usual.target.x + std::sin(usual.az * kRad) * f;
      s.room->z = usual.target.z + std::cos(usual.az * kRad) * f;
      const plant::Evaluation moved = plant::evaluatePlant(s);
      ASSERT_TRUE(moved.R.room);
      // Not standing on the machine itself, and in the way.
      const layout::Rect m = layout::rectOf(moved.Y, i);
      if (m[0] < s.room->x.value() + 6.5 && m[1] > s.room->x.value() - 6.5 && m[2] < s.room->z.value() + 5 &&
          m[3] > s.room->z.value() - 5)
        continue;
      if (!throughRoom(usual, *moved.R.room)) continue;
      tried = true;
      const Keyframe k = cameraPath(moved, {g}, false, box)[1];
      EXPECT_FALSE(throughRoom(k, *moved.R.room)) << "step " << i << " seen from " << k.az;
    }
    if (tried) ++blocked;
  }
  EXPECT_GT(blocked, 0) << "no step's usual angle could be blocked";
}

TEST(CameraPath, OpeningAndClosingFrameTheWholePlantLarge) {
  // Every station corner, belt end, pile and the control room of the
  // ready-made plants lies in the picture, and the plant spans most of its
  // width or height (the opening starts 6 % further out and closes in).
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::buildPreset(p));
    std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
    std::vector<Vec3> pts;
    for (std::size_t i = 0; i < e.Y.geo.size(); ++i) {
      const layout::Rect r = layout::rectOf(e.Y, static_cast<int>(i));
      for (double x : {r[0], r[1]})
        for (double z : {r[2], r[3]}) pts.push_back({x, std::max(3.0, e.Y.geo[i].top), z}), pts.push_back({x, 0, z});
    }
    for (const BeltSegment& b : e.R.B) pts.push_back({b.a.x, b.a.y, b.a.z}), pts.push_back({b.b.x, b.b.y, b.b.z});
    for (const Pile& q : e.R.piles) pts.push_back({q.x - q.r, 0, q.z}), pts.push_back({q.x + q.r, 0, q.z}), pts.push_back({q.x, q.h, q.z});
    if (e.R.room)
      for (double dx : {-6.5, 6.5})
        for (double dz : {-5.0, 5.0}) pts.push_back({e.R.room->x + dx, 5.2, e.R.room->z + dz});
    for (const Vec3& v : pts) box = {std::min(box[0], v.x), std::max(box[1], v.x), std::min(box[2], v.z), std::max(box[3], v.z)};
    for (bool vertical : {false, true}) {
      Segment intro, end;
      intro.kind = SegKind::Intro, intro.t0 = 0, intro.t1 = 6;
      end.kind = SegKind::End, end.t0 = 6, end.t1 = 12;
      const double a = vertical ? 9.0 / 16 : 16.0 / 9, t = std::tan(16 * kRad);
      for (const Keyframe& k : cameraPath(e, {intro, end}, vertical, box)) {
        const double sa = std::sin(k.az * kRad), ca = std::cos(k.az * kRad), se = std::sin(k.el * kRad), ce = std::cos(k.el * kRad);
        double most = 0;
        for (const Vec3& v : pts) {
          const double vx = v.x - k.target.x, vy = v.y - k.target.y, vz = v.z - k.target.z;
          const double F = k.d - sa * ce * vx - se * vy - ca * ce * vz;
          const double X = (ca * vx - sa * vz) / F / (t * a), Y = (-sa * se * vx + ce * vy - ca * se * vz) / F / t;
          EXPECT_LE(std::max(std::abs(X), std::abs(Y)), 1) << "preset " << p + 1 << " at " << k.t << " s";
          most = std::max({most, std::abs(X), std::abs(Y)});
        }
        EXPECT_GT(most, 0.75) << "preset " << p + 1 << " at " << k.t << " s: the plant is small";
      }
    }
  }
}

}  // namespace
}  // namespace vude::video
