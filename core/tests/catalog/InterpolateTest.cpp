/*
 * Pins two piecewise-linear readers. curveAt rises from the origin and jumps to 1 past its last
 * point, while tableAt holds the first or last row outside its table; both give 0 for empty input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catalog/Interpolate.h"

using namespace vude::catalog;

TEST(CurveAt, LineFromOriginInterpolationAndOneBeyondTheEnd) {
  const std::vector<CurvePoint> curve{{10, 0.2}, {20, 0.6}, {40, 0.9}};
  struct Case {
    double x;
    double y;
  };
  const Case cases[] = {
      {-5, 0},     // below the origin nothing passes
      {0, 0},
      {5, 0.1},    // half the first x gives half the first y
      {10, 0.2},
      {15, 0.4},
      {20, 0.6},
      {30, 0.75},
      {40, 0.9},   // the last point itself keeps its y
      {40.01, 1},  // beyond it everything passes
      {1000, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(curveAt(curve, c.x), c.y, 1e-12) << "x=" << c.x;
}

TEST(CurveAt, DegenerateCurves) {
  EXPECT_EQ(curveAt({}, 5), 0);
  const std::vector<CurvePoint> fromZero{{0, 0.3}, {10, 0.8}};
  EXPECT_EQ(curveAt(fromZero, 0), 0.3);  // no division by a zero first x
  EXPECT_EQ(curveAt(fromZero, -1), 0);
  // Two points share x = 5, so the span between them is zero and must not be divided by. At 7.5,
  // halfway from 0.4 to 0.8, the result is 0.6.
  const std::vector<CurvePoint> repeated{{5, 0.2}, {5, 0.4}, {10, 0.8}};
  EXPECT_FALSE(std::isnan(curveAt(repeated, 5)));
  EXPECT_NEAR(curveAt(repeated, 7.5), 0.6, 1e-12);
}

TEST(TableAt, ClampedAtBothEndsAndLinearBetween) {
  const std::vector<CapacityRow> t{{10, 117, 117}, {13, 127, 232}, {16, 137, 251}};
  struct Case {
    double x;
    double low;
    double high;
  };
  // For example, 11.5 lies halfway between the rows 10 and 13, giving 122 from 117 and 127, and
  // 174.5 from 117 and 232.
  const Case cases[] = {
      {0, 117, 117},  {10, 117, 117}, {11.5, 122, 174.5}, {13, 127, 232},
      {14.5, 132, 241.5}, {16, 137, 251}, {99, 137, 251},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(tableAt(t, c.x, CapacityColumn::low), c.low, 1e-9) << "x=" << c.x;
    EXPECT_NEAR(tableAt(t, c.x, CapacityColumn::high), c.high, 1e-9) << "x=" << c.x;
  }
  EXPECT_EQ(tableAt(std::vector<CapacityRow>{}, 5, CapacityColumn::low), 0);
  // NaN compares false with every number, yet must still yield the first row.
  EXPECT_EQ(tableAt(t, NAN, CapacityColumn::high), 117);
}

TEST(TableAt, UntypedRowsPickTheColumn) {
  // Column 0 holds x, so the last argument counts from 1 for the values.
  const std::vector<std::vector<double>> rows{{1, 10, 100}, {3, 30, 300}};
  EXPECT_EQ(tableAt(rows, 0, 1), 10);
  EXPECT_EQ(tableAt(rows, 2, 1), 20);
  EXPECT_EQ(tableAt(rows, 2, 2), 200);
  EXPECT_EQ(tableAt(rows, 9, 2), 300);
}
