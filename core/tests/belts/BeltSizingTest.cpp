#include "belts/BeltSizing.h"

#include <gtest/gtest.h>

namespace vude::belts {
namespace {

TEST(BeltWidthFor, ThresholdLoadsKeepTheNarrowerBelt) {
  struct Case {
    double tph;
    int mm;
  } cases[] = {{0, 650},     {110, 650},     {110.01, 800}, {290, 800},    {290.01, 1000}, {450, 1000},
               {450.5, 1200}, {700, 1200},   {701, 1400},   {1550, 1400},  {1550.01, 1600}, {9000, 1600}};
  for (const Case& c : cases) EXPECT_EQ(beltWidthFor(c.tph), c.mm) << c.tph << " t/h";
}

TEST(BeltMotorKw, PicksTheFirstLadderSizeAboveTheNeed) {
  struct Case {
    int w;
    double L, H, q, kw;
  } cases[] = {
      {800, 50, 10, 200, 15},     // drive 9.64 kW, need 13.4 kW
      // Either side of the 15 kW rung: the need is drive / 0.9 × 1.25.
      {800, 50, 12.0, 200, 15},   // drive 10.734 kW, need 14.91 kW
      {800, 50, 12.7, 200, 18.5}, // drive 11.116 kW, need 15.44 kW
      {650, 5, 0, 0, 4},          // smallest motor for an idle short belt
      {1600, 3000, 200, 5000, 250},  // beyond the ladder
  };
  for (const Case& c : cases) EXPECT_EQ(beltMotorKw(c.w, c.L, c.H, c.q), c.kw) << c.w << "/" << c.L << "/" << c.H;
}

TEST(BeltMotorKw, DownhillBeltCountsNoLift) {
  EXPECT_EQ(beltMotorKw(1000, 120, -20, 420), beltMotorKw(1000, 120, 0, 420));
  EXPECT_GT(beltMotorKw(1000, 120, 20, 420), beltMotorKw(1000, 120, 0, 420));
}

TEST(SupportCount, OneUnderTenMetresThenOnePerFifteen) {
  struct Case {
    double L;
    int n;
  } cases[] = {{0, 1}, {9, 1}, {9.99, 1}, {10, 2}, {37, 2}, {38, 3}, {60, 4}};
  for (const Case& c : cases) EXPECT_EQ(supportCount(c.L), c.n) << c.L << " m";
  // Absurd lengths (from far-flung manual positions) still count upwards.
  EXPECT_GE(supportCount(1e12), supportCount(60));
  EXPECT_GE(supportCount(1e300), supportCount(1e12));
}

}  // namespace
}  // namespace vude::belts
