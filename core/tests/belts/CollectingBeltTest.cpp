#include "belts/CollectingBelt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vude::belts {
namespace {

CollectPort point(int step, double x, double z, double y) {
  CollectPort c;
  c.port.t = layout::PortType::Point;
  c.port.x = x;
  c.port.z = z;
  c.port.y = y;
  c.step = step;
  c.free = true;
  c.box = {-2, 3, -1, 1};
  return c;
}

CollectPort line(int step, layout::Axis ax, double x, double z, double half) {
  CollectPort c;
  c.port.t = layout::PortType::Line;
  c.port.ax = ax;
  c.port.x = x;
  c.port.z = z;
  c.port.y = 1;
  c.port.half = half;
  c.step = step;
  c.box = {-4, 4, -3, 3};
  return c;
}

void expectPoint(const Point3& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
  EXPECT_NEAR(p.z, z, 1e-9) << what;
}

TEST(CollectingBelts, RunFromBehindTheFirstPortToBeyondTheLast) {
  // Two points 10 m apart along x: +x and −x, and the same line again as the
  // direction between the farthest ports (with its penalty); +z is skipped
  // because the ports lie 5 m off a line along z.
  const std::vector<CollectingBelt> c = collectingBelts({point(4, 0, 0, 1), point(7, 10, 0, 1.2)});
  ASSERT_EQ(c.size(), 4u);
  // + sense: 1.8 m behind the first point, Q's box reach 3 m + 2.4 beyond the last.
  expectPoint(c[0].belt.a, -1.8, 1, 0, "tail +x");
  expectPoint(c[0].belt.b, 15.4, 1.9, 0, "head +x, lowest port height + 0.9");
  EXPECT_EQ(c[0].step, 4);
  EXPECT_EQ(c[0].extra, 0);
  // − sense: the far point leads; Q's box reaches 2 m towards −x.
  expectPoint(c[1].belt.a, 11.8, 1, 0, "tail −x");
  expectPoint(c[1].belt.b, -4.4, 1.9, 0, "head −x");
  EXPECT_EQ(c[1].step, 7);
  EXPECT_EQ(c[2].extra, 25);
  EXPECT_EQ(c[3].extra, 25);
}

TEST(CollectingBelts, EndsStandAtTheirOwnPortsWhenTheseStandOffTheLine) {
  const std::vector<CollectingBelt> c = collectingBelts({point(0, 0, 0, 1), point(1, 10, 0.6, 1)});
  ASSERT_FALSE(c.empty());
  expectPoint(c[0].belt.a, -1.8, 1, 0, "tail under the first port");
  expectPoint(c[0].belt.b, 15.4, 1.9, 0.6, "head beyond the last port");
}

TEST(CollectingBelts, DirectionsThatDoNotSuitEveryPortAreSkipped) {
  struct Case {
    const char* what;
    std::vector<CollectPort> ports;
    std::size_t count;
  } cases[] = {
      // A fixed line along z allows only the z direction (the diagonal is z too).
      {"fixed z line", {line(0, layout::Axis::Z, 0, 0, 3), point(1, 0, 8, 1)}, 4},
      // Ports more than 0.8 m off every direction's line.
      {"scattered", {point(0, 0, 0, 1), point(1, 10, 0, 1), point(2, 5, 6, 1)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(collectingBelts(c.ports).size(), c.count) << c.what;

  const std::vector<CollectingBelt> z = collectingBelts(cases[0].ports);
  for (const CollectingBelt& b : z) EXPECT_NEAR(b.belt.a.x, 0, 1e-9) << "runs along z";
  // The line runs along the direction: its tail allowance is the line's half.
  expectPoint(z[0].belt.a, 0, 1, -3, "tail of the line");
}

TEST(CollectingBelts, PrimaryCrusherLeadsForwardsOnly) {
  CollectPort primary = line(1, layout::Axis::X, 0, 0, 1.6);
  primary.primary = true;
  primary.port.only = true;
  // A port downstream of the primary: + sense only.
  const std::vector<CollectingBelt> c = collectingBelts({primary, point(2, 12, 0, 1)});
  ASSERT_EQ(c.size(), 2u) << "+x and the same line as the diagonal";
  EXPECT_EQ(c[0].step, 1);
  expectPoint(c[0].belt.a, -1.6, 1, 0, "tail behind the primary's line");
  for (const CollectingBelt& b : c) EXPECT_GT(b.belt.b.x, b.belt.a.x) << "never backwards";
}

}  // namespace
}  // namespace vude::belts
