/*
 * Checks routeCost against sums worked out by hand: the plan length of the route plus fixed
 * surcharges for what it meets on the site. Each test fills a Site with just the belts, stations
 * or piles it needs, so a surcharge can be traced to one cause. The last test also passes a
 * PileSpot, which is charged for what stands close to it.
 */
#include "belts/RouteCost.h"

#include <gtest/gtest.h>

namespace vude::belts {
namespace {

BeltSegment belt(Point3 a, Point3 b) {
  BeltSegment s;
  s.a = a;
  s.b = b;
  return s;
}

TEST(RouteCost, EmptySiteCostsThePlanLength) {
  Site site;
  EXPECT_DOUBLE_EQ(routeCost({{{0, 1, 0}, {3, 2, 4}}}, {}, nullptr, site), 5);
}

TEST(RouteCost, CrossingPaysOnlyNearTheSameHeight) {
  // The route lies at 1 m, so the height gaps are 0.5, 2.0, 1.9 and 0.8 m: the first and last pay
  // 60, the other two nothing.
  struct Case {
    double otherY;
    double extra;
  } cases[] = {{1.5, 60}, {3.0, 0}, {2.9, 0}, {0.2, 60}};
  for (const Case& c : cases) {
    Site site;
    site.addBelt(belt({5, c.otherY, -5}, {5, c.otherY, 5}));
    EXPECT_DOUBLE_EQ(routeCost({{{0, 1, 0}, {10, 1, 0}}}, {}, nullptr, site), 10 + c.extra) << c.otherY;
  }
}

TEST(RouteCost, TouchingABeltEndIsNoCrossing) {
  Site site;
  site.addBelt(belt({10, 1, 0}, {10, 1, 5}));
  EXPECT_DOUBLE_EQ(routeCost({{{0, 1, 0}, {10, 1, 0}}}, {}, nullptr, site), 10);
}

TEST(RouteCost, SamplesThroughStationsAndPiles) {
  Site site;
  site.rect = {{4.5, 7.5, -1, 1}};  // holds 3 of the 15 samples of a 14 m run
  site.top = {3};
  const Route r{{{0, 1, 0}, {14, 1, 0}}};
  EXPECT_DOUBLE_EQ(routeCost(r, {}, nullptr, site), 14 + 3 * 14);
  EXPECT_DOUBLE_EQ(routeCost(r, {0, 1}, nullptr, site), 14) << "own steps are left out";
  EXPECT_DOUBLE_EQ(routeCost(r, {0}, nullptr, site), 14 + 3 * 2) << "a single own step: samples after the fifth";
  site.top = {-0.5};
  EXPECT_DOUBLE_EQ(routeCost(r, {}, nullptr, site), 14) << "passes over a low station";

  Site piles;
  Pile p;
  p.x = 14;
  p.z = 0;
  p.r = 2.5;
  p.h = 5;
  piles.piles.push_back(p);
  // Samples lie 1 m apart, so those at x = 12, 13 and 14 fall within 2.5 m of the pile's centre.
  EXPECT_DOUBLE_EQ(routeCost(r, {}, nullptr, piles), 14 + 3 * 20);
}

TEST(RouteCost, CandidatePileCrowdingStationsPilesAndBelts) {
  Site site;
  site.rect = {{0, 4, -2, 2}};
  site.top = {5};
  Pile p;
  p.x = 20;
  p.z = 0;
  p.r = 6;
  p.h = 4.8;
  site.piles.push_back(p);
  site.addBelt(belt({40, 1, -10}, {40, 1, 10}));
  // A 1 m route far from everything, so the rest of the cost comes from the pile spot alone.
  const Route r{{{100, 1, 100}, {101, 1, 100}}};
  const PileSpot near{10, 0, 6.5, 5};  // 6 m from the station, 10 m from the pile
  EXPECT_DOUBLE_EQ(routeCost(r, {}, &near, site), 1 + 160 + 200);
  const PileSpot byBelt{42, 0, 6, 5};  // belt samples every 2 m: z = −6 … 6 lie within 7.2 m
  EXPECT_DOUBLE_EQ(routeCost(r, {}, &byBelt, site), 1 + 7 * 12);
}

}  // namespace
}  // namespace vude::belts
