// Where the automatic search puts the control-room building: beside the
// plant's downstream end, where no view of the plant from the front finds
// it between the camera and a machine, a belt or a stockpile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "layout/Layout.h"
#include "plant/EvaluatePlant.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"

namespace vude::belts {
namespace {

constexpr double kHalfX = 6.5, kHalfZ = 5;  // the building's 13 m × 10 m

void expectClear(const plant::Evaluation& e, const std::string& what) {
  ASSERT_TRUE(e.R.room) << what;
  const Room& r = *e.R.room;
  EXPECT_EQ(std::fmod(r.x * 2, 1.0), 0) << what << ": half-metre grid";
  double x1 = -1e300, z0 = 1e300, z1 = -1e300;
  for (std::size_t i = 0; i < e.Y.geo.size(); ++i) {
    const layout::Rect q = layout::rectOf(e.Y, static_cast<int>(i));
    x1 = std::max(x1, q[1]);
    z0 = std::min(z0, q[2]);
    z1 = std::max(z1, q[3]);
  }
  for (const BeltSegment& b : e.R.B) {
    x1 = std::max({x1, b.a.x, b.b.x});
    z0 = std::min({z0, b.a.z, b.b.z});
    z1 = std::max({z1, b.a.z, b.b.z});
  }
  for (const Pile& p : e.R.piles) {
    x1 = std::max(x1, p.x + p.r);
    z0 = std::min(z0, p.z - p.r);
    z1 = std::max(z1, p.z + p.r);
  }
  // Wholly beyond everything along x, and no nearer the front than the plant.
  EXPECT_GT(r.x - kHalfX, x1) << what;
  EXPECT_LT(r.x - kHalfX, x1 + 6) << what << ": not far off";
  EXPECT_LE(r.z + kHalfZ, std::max(z1, (z0 + z1) / 2 + kHalfZ) + 0.5) << what;
}

TEST(PlaceRoom, StandsBesideTheDownstreamEndOfEveryPlant) {
  for (int i = 0; i < static_cast<int>(scheme::presetList().size()); ++i) expectClear(plant::evaluatePlant(scheme::buildPreset(i)), "preset " + std::to_string(i + 1));
  for (int n : {4, 10, 40}) expectClear(plant::evaluatePlant(plant::samplePlant(n)), std::to_string(n) + " steps");
}

}  // namespace
}  // namespace vude::belts
