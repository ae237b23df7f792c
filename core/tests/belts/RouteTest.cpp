/*
 * Checks the geometry of belt routes: how two points are joined by one belt or by two with a
 * transfer point, and where a belt starts at a line or point outlet. Expected coordinates are
 * computed in the tests from the rise, the plan distance and the port's own measures. A route is a
 * list of legs, and at a transfer the next leg starts below the head of the one before.
 */
#include "belts/Route.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vude::belts {
namespace {

double planDist(const Point3& a, const Point3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

TEST(StraightOrBent, AcceptsOneBeltUpToTheStraightLimit) {
  const Point3 A{0, 1, 0};
  auto routes = straightOrBent(A, {20, 1 + 20 * 0.3074, 0});
  ASSERT_EQ(routes.size(), 1u);
  ASSERT_EQ(routes[0].size(), 1u);
}

TEST(StraightOrBent, SteepClimbSplitsAtASideTransferPoint) {
  const Point3 A{0, 1, 0}, B{20, 9, 0};  // 0.4 rise per metre
  auto routes = straightOrBent(A, B);
  ASSERT_EQ(routes.size(), 2u);
  // L is the plan length wanted for both belts together, here about 30.41 m for a rise of 8 m. Two
  // equal halves over a distance of 20 m then put the transfer point about 11.46 m off the line.
  const double L = 8 / 0.29 * 1.03 + 2;
  const double side = std::sqrt(L * L - 400) / 2;
  double sides[2];
  for (int k = 0; k < 2; ++k) {
    const Route& r = routes[k];
    ASSERT_EQ(r.size(), 2u);
    const Point3 M = r[0].b;
    EXPECT_DOUBLE_EQ(M.x, 10);
    EXPECT_NEAR(std::fabs(M.z), side, 1e-9);
    EXPECT_DOUBLE_EQ(M.y, 1 + (8 + 1) / 2.0);
    // The first belt drops 1 m onto the second.
    EXPECT_DOUBLE_EQ(r[1].a.y, M.y - 1);
    EXPECT_DOUBLE_EQ(r[1].a.x, M.x);
    EXPECT_EQ(r[1].b.x, B.x);
    EXPECT_EQ(r[1].b.y, B.y);
    sides[k] = M.z;
    // Each half keeps within the straight limit.
    for (const Leg& l : r) EXPECT_LE((l.b.y - l.a.y) / planDist(l.a, l.b), kStraightSlope);
  }
  EXPECT_LT(sides[0] * sides[1], 0) << "one alternative to each side";
}

TEST(StraightOrBent, ShortSteepRiseStillBendsAtLeastThreeMetresAside) {
  // L is about 2.36 m, so L² − D² is about 5.46; it is raised to 9, and half its root gives the
  // 1.5 m.
  auto routes = straightOrBent({0, 1, 0}, {0.3, 1.1, 0});  // L² − D² is below 9
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_NEAR(std::fabs(routes[0][0].b.z), 1.5, 1e-12);
}

layout::OutPort xLine(double x, double half, bool single = true) {
  layout::OutPort p;
  p.t = layout::PortType::Line;
  p.ax = layout::Axis::X;
  p.x = x;
  p.y = 1;
  p.half = half;
  if (!single) p.single = false;
  return p;
}

TEST(PortRoutes, LineRunsStraightToATargetAheadOnItsAxis) {
  auto routes = portRoutes(xLine(0, 2), {30, 3, 0.3});
  ASSERT_FALSE(routes.empty());
  ASSERT_EQ(routes[0].size(), 1u);
  EXPECT_DOUBLE_EQ(routes[0][0].a.x, -2);  // tail at the back end of the line
  EXPECT_DOUBLE_EQ(routes[0][0].a.y, 1);
}

TEST(PortRoutes, LineThatCannotRunOnHandsOverAtItsHead) {
  // The port is not single, so even a target straight ahead on its axis gets at least two belts.
  layout::OutPort p = xLine(0, 2, false);
  p.ext = 3;
  auto routes = portRoutes(p, {30, 3, 0});
  ASSERT_FALSE(routes.empty());
  for (const Route& r : routes) {
    ASSERT_GE(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0].b.y, 1.9);                      // head 0.9 m above the line
    EXPECT_DOUBLE_EQ(std::fabs(r[0].b.x), 3 + 2.4);       // beyond the longer of half and ext
    EXPECT_DOUBLE_EQ(r[1].a.y, 0.9);                      // next belt under the head, at least 0.9 m
  }
}

TEST(PortRoutes, PointTailLiesBehindThePointAwayFromTheTarget) {
  layout::OutPort p;
  p.t = layout::PortType::Point;
  p.x = 5;
  p.z = 0;
  p.y = 1;
  p.back = 1.2;
  auto routes = portRoutes(p, {25, 4, 0});
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_DOUBLE_EQ(routes[0][0].a.x, 5 - 1.2);
}

TEST(LegSlope, MeasuresAgainstThePulledBackRun) {
  // The run is shortened by 0.25 m before dividing: 3 / (10.25 − 0.25) = 0.3.
  EXPECT_DOUBLE_EQ(legSlope({{0, 0, 0}, {10.25, 3, 0}}), 0.3);
}

}  // namespace
}  // namespace vude::belts
