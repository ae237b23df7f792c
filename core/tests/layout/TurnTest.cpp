/*
 * Checks quarter turns in plan, first on bare points and boxes, then on a whole Geo. turnPoint and
 * turnBox return new values, while turnGeo changes the record in place and notes the turn in rot,
 * so each case starts from a fresh copy.
 */
#include <gtest/gtest.h>

#include "layout/Turn.h"

namespace vude::layout {
namespace {

TEST(Turn, QuarterTurnsOfPointsAndBoxes) {
  struct Case {
    int turn;
    Plan p;
    Rect box;
  };
  // The point (2, 1) and the box [−1, 3, −2, 1] under each turn.
  const Case cases[] = {
      {0, {2, 1}, {-1, 3, -2, 1}},
      {1, {1, -2}, {-2, 1, -3, 1}},
      {2, {-2, -1}, {-3, 1, -1, 2}},
      {3, {-1, 2}, {-1, 2, -1, 3}},
      {5, {1, -2}, {-2, 1, -3, 1}},   // taken modulo 4
      {-1, {-1, 2}, {-1, 2, -1, 3}},
  };
  // One turn maps (x, z) to (z, −x), so box sides swap ends too: x from −1 to 3 becomes z from −3
  // to 1.
  for (const Case& c : cases) {
    Plan p = turnPoint(c.turn, {2, 1});
    EXPECT_DOUBLE_EQ(p.x, c.p.x) << c.turn;
    EXPECT_DOUBLE_EQ(p.z, c.p.z) << c.turn;
    EXPECT_EQ(turnBox(c.turn, {-1, 3, -2, 1}), c.box) << c.turn;
  }
}

TEST(Turn, WholeRecordTurnsPortsAxesAndBox) {
  Geo g;
  g.inlet = {1, 5, 0};
  OutPort line;
  line.t = PortType::Line;
  line.ax = Axis::X;
  line.x = 2;
  line.y = 1;
  OutPort point;
  point.t = PortType::Point;
  point.x = 0;
  point.z = 3;
  g.outs = {line, OutPort{}, point};
  g.box = {-4, 2, -1, 1};

  Geo odd = g;
  turnGeo(odd, 1);
  EXPECT_EQ(odd.rot, 1);
  EXPECT_DOUBLE_EQ(odd.inlet.x, 0);
  EXPECT_DOUBLE_EQ(odd.inlet.z, -1);
  EXPECT_DOUBLE_EQ(odd.inlet.y, 5);  // heights stay
  EXPECT_EQ(odd.outs[0].ax, Axis::Z);
  EXPECT_DOUBLE_EQ(odd.outs[0].z, -2);
  EXPECT_EQ(odd.outs[1].t, PortType::None);
  EXPECT_DOUBLE_EQ(odd.outs[2].x, 3);
  EXPECT_EQ(odd.box, (Rect{-1, 1, -2, 4}));

  Geo even = g;
  // Half a turn negates x but leaves the line along the same axis.
  turnGeo(even, 2);
  EXPECT_EQ(even.outs[0].ax, Axis::X);
  EXPECT_DOUBLE_EQ(even.outs[0].x, -2);

  Geo none = g;
  turnGeo(none, 0);
  EXPECT_EQ(none.rot, 0);
  EXPECT_EQ(none.box, g.box);
}

}  // namespace
}  // namespace vude::layout
