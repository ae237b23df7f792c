#include <gtest/gtest.h>

#include <cmath>

#include "belts/Route.h"
#include "catalog/Catalog.h"
#include "plant/EvaluatePlant.h"

namespace vude::belts {
namespace {

const catalog::Record* firstOf(catalog::Kind kind, int decks = 0) {
  for (const catalog::Record* r : catalog::allModels())
    if (r->kind == kind && (decks == 0 || r->k.value_or(0) == decks)) return r;
  return nullptr;
}

scheme::Step step(const catalog::Record* r, int index, std::vector<std::string> to) {
  scheme::Step given;
  given.id = "k" + std::to_string(index);
  scheme::Step s = scheme::newStep(r->m, given);
  s.to = std::move(to);
  return s;
}

void place(scheme::Step& s, double x, double z) {
  s.x = x;
  s.z = z;
}

// A feeder, three cones asked to share one belt into a screen, the screen.
scheme::Scheme sharedIntoScreen(const double (&at)[3][2]) {
  scheme::Scheme s = scheme::newScheme();
  s.tph = 300;
  s.steps.push_back(step(firstOf(catalog::Kind::feeder), 0, {"k1"}));
  for (int c = 1; c <= 3; ++c) {
    s.steps.push_back(step(firstOf(catalog::Kind::cone), c, {"k4"}));
    s.steps.back().sh = {"k4"};
    place(s.steps.back(), at[c - 1][0], at[c - 1][1]);
  }
  s.steps.push_back(step(firstOf(catalog::Kind::screen, 1), 4, {"P", "P"}));
  place(s.steps.back(), 70, 10);
  return s;
}

TEST(SharedBelts, MachinesInARowGetOneCollectingBelt) {
  const double row[3][2] = {{0, 0}, {14, 0}, {28, 0}};
  const plant::Evaluation e = plant::evaluatePlant(sharedIntoScreen(row));
  ASSERT_EQ(e.R.shared.size(), 1u);
  EXPECT_EQ(e.R.shared[0].t, 4);
  EXPECT_EQ(e.R.shared[0].mem, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(e.R.shared[0].full);
  int collecting = 0, intoScreen = 0;
  for (const BeltSegment& b : e.R.B) {
    if (b.t != 4) continue;
    ++intoScreen;
    if (b.seg == 0) {
      ++collecting;
      EXPECT_EQ(b.mem, (std::vector<int>{1, 2, 3}));
      EXPECT_NEAR(b.b.y - b.a.y, 0.9, 1e-9) << "the collecting belt rises 0.9 m";
    }
  }
  EXPECT_EQ(collecting, 1);
  EXPECT_GE(intoScreen, 2) << "collecting belt plus transfer";
}

TEST(SharedBelts, ScatteredMachinesJoinTheFarthestOnesBelt) {
  const double scattered[3][2] = {{0, 0}, {0, 45}, {40, -30}};
  const plant::Evaluation e = plant::evaluatePlant(sharedIntoScreen(scattered));
  ASSERT_EQ(e.R.shared.size(), 1u);
  EXPECT_FALSE(e.R.shared[0].full);
  // Farthest port from the screen's inlet: the cone at (0, 45).
  int direct = 0, joins = 0;
  for (const BeltSegment& b : e.R.B) {
    if (b.t != 4 || !b.last) continue;
    if (b.jn) {
      ++joins;
      EXPECT_NE(b.i, 2);
    } else {
      ++direct;
      EXPECT_EQ(b.i, 2);
    }
  }
  EXPECT_EQ(direct, 1);
  EXPECT_EQ(joins, 2);
  // The joined belt carries its own load plus the joining ones.
  for (const BeltSegment& b : e.R.B)
    if (b.t == 4 && b.last && !b.jn) {
      double joined = 0;
      for (const BeltSegment& o : e.R.B)
        if (o.t == 4 && o.last && o.jn) joined += o.q;
      EXPECT_DOUBLE_EQ(b.qq, b.q + joined);
    }
}

TEST(SharedPiles, WithoutACollectingBeltTheOtherMemberJoinsTheLeadersProductBelt) {
  // A feeder onto a one-deck screen whose two outlets feed two-unit cones
  // that are asked to share one product pile; the cones stand apart.
  scheme::Scheme s = scheme::newScheme();
  s.tph = 400;
  s.steps.push_back(step(firstOf(catalog::Kind::feeder), 0, {"k1"}));
  s.steps.push_back(step(firstOf(catalog::Kind::screen, 1), 1, {"k2", "k3"}));
  for (int c = 2; c <= 3; ++c) {
    s.steps.push_back(step(firstOf(catalog::Kind::cone), c, {"P"}));
    s.steps.back().n = 2;
    s.steps.back().sh = {"P:k2"};
  }
  place(s.steps[2], 40, 0);
  place(s.steps[3], 75, 40);
  const plant::Evaluation e = plant::evaluatePlant(s);
  ASSERT_EQ(e.R.shared.size(), 1u);
  EXPECT_EQ(e.R.shared[0].t, -1);
  EXPECT_FALSE(e.R.shared[0].full);
  ASSERT_EQ(e.R.piles.size(), 1u) << "one pile for the group";
  EXPECT_EQ(e.R.piles[0].i, 2);
  int joins = 0;
  for (const BeltSegment& b : e.R.B) {
    if (b.i != 3) continue;
    EXPECT_TRUE(b.jn);
    EXPECT_EQ(b.kind, BeltKind::Out);
    ASSERT_GE(b.on, 0);
    EXPECT_EQ(e.R.B[b.on].i, 2) << "onto the leader's product belt";
    const double run = std::hypot(b.b.x - b.a.x, b.b.z - b.a.z) + kHeadPullBack;
    EXPECT_LE(b.H / run, kProductJoinSlopeLoose + 1e-9);
    if (b.last) {
      ++joins;
      EXPECT_NE(b.ft.find(" 的出料皮带"), std::string::npos) << b.ft;
      EXPECT_GE(e.R.B[b.on].qq, e.R.B[b.on].q + b.q - 1e-9);
    }
  }
  EXPECT_EQ(joins, 1);
}

TEST(ProductPiles, ACloseCallGoesToThePlusZSide) {
  // A lone 60 m³ bin: its product belt could run straight on along +x, or
  // turn one pile direction (15°) towards +z for a little more; a pile on the
  // +z side of its source counts 3 less, and that decides it. A cone's
  // straight run is cheaper by more than that and stays on the axis.
  struct Case {
    const char* m;
    double degrees;  // plan direction of the belt onto the pile, from +x towards +z
  };
  const Case cases[] = {{"中间料仓 60 方", 15}, {"QMV-560", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    scheme::Scheme s = scheme::newScheme();
    s.tph = 200;
    s.top = 300;
    s.steps.push_back(step(catalog::lookupModel(c.m), 0, {"P"}));
    const plant::Evaluation e = plant::evaluatePlant(s);
    ASSERT_EQ(e.R.piles.size(), 1u);
    const BeltSegment* last = nullptr;
    for (const BeltSegment& b : e.R.B)
      if (b.kind == BeltKind::Out && b.last) last = &b;
    ASSERT_NE(last, nullptr);
    const double degrees = std::atan2(last->b.z - last->a.z, last->b.x - last->a.x) * 180 / std::acos(-1.0);
    EXPECT_NEAR(degrees, c.degrees, 1e-6);
    EXPECT_EQ(e.R.piles[0].z > 0, c.degrees > 0);
  }
}

}  // namespace
}  // namespace vude::belts
