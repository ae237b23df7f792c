// The video's close views keep the control-room building out of the picture:
// a building on the sight line of the usual angle makes the camera take
// another one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layout/Layout.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"
#include "video/VideoScript.h"

namespace vude::video {
namespace {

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

}  // namespace
}  // namespace vude::video
