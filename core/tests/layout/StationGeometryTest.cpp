/*
 * Checks the dimensions worked out from a catalogue record: scaleFactor and feederFactor turn
 * mass, power, diameter or capacity into a size factor, and stationGeometry turns the record plus
 * a StationSpec into a Geo with box, heights, inlet and outlets. The helpers build sparse records
 * and specs, so a field left unset exercises its fallback. The crusher station tests use masses
 * that give a factor of 1, which leaves the unscaled dimensions visible in the expected values.
 * Lengths are in metres.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layout/ScaleFactor.h"
#include "layout/StationGeometry.h"

namespace vude::layout {
namespace {

using catalog::Kind;
using catalog::Record;

// Mass stays unset and power empty unless given, which sends scaleFactor to its fallbacks. The
// name is the same for each record, so a test that depends on the name must overwrite r.m, as the
// washer cases do.
Record model(Kind kind, std::optional<double> w = std::nullopt, std::string power = "") {
  Record r;
  r.m = "测试型号";
  r.kind = kind;
  r.w = w;
  r.p = std::move(power);
  return r;
}

// Mass that gives a cone a size factor of exactly 1.
double coneMassForUnitFactor() { return 15.5 * std::pow(1 / 1.12, 1 / 0.3); }

TEST(ScaleFactor, FromMassPowerOrFixedDefaults) {
  Record hpgr = model(Kind::hpgr);
  Record hpgrBig = hpgr;
  hpgrBig.dia = 1600;
  struct Case {
    const char* what;
    Record r;
    double k;
  };
  // A missing or zero mass falls back to power. A jaw takes ∛(mass / 17.9): 2×44.75 is 89.5 kW, ÷
  // 5 makes 17.9 t, so the factor is 1. The vsi row has 400 kW and still counts 14 t, so its power
  // plays no part. Impact reaches 1 at 189 / 9 = 21 t and is held between 0.7 and 2.1.
  const Case cases[] = {
      {"jaw by mass", model(Kind::jaw, 17.9), 1},
      {"jaw by power ÷ 5", model(Kind::jaw, std::nullopt, "2×44.75"), std::cbrt(17.9 / 17.9)},
      {"jaw without power counts 100 kW", model(Kind::jaw), std::cbrt(20 / 17.9)},
      {"zero mass is no mass", model(Kind::jaw, 0.0, "89.5"), 1},
      {"cone by mass", model(Kind::cone, coneMassForUnitFactor()), 1},
      {"cone by power ÷ 13", model(Kind::cone, std::nullopt, "155"), 1.12 * std::pow(155.0 / 13 / 15.5, 0.3)},
      {"vsi without mass takes 14 t", model(Kind::vsi, std::nullopt, "2×200"), 1.1 * std::cbrt(14 / 16.5)},
      {"impact held at 0.7", model(Kind::impact, 1.0), 0.7},
      {"impact held at 2.1", model(Kind::impact, 500.0), 2.1},
      {"impact by power ÷ 9", model(Kind::impact, std::nullopt, "189"), 1},
      {"hpgr without diameter", hpgr, 1},
      {"hpgr by diameter", hpgrBig, std::pow(2.0, 0.7)},
      {"screen is not scaled", model(Kind::screen, 30.0), 1},
      {"feeder is not scaled", model(Kind::feeder, 30.0), 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(scaleFactor(c.r), c.k, 1e-9) << c.what;
}

TEST(FeederGeometry, FactorFollowsCapacityAndLook) {
  struct Case {
    const char* look;
    double qmax, fk;
  };
  // The rows without a look follow 0.62 + 0.7·√(qmax / 1000), held to 0.75–1.4: 10 gives 0.69 and
  // is lifted to 0.75, 4000 gives 2.02 and is cut to 1.4. The apron row uses 400 / 1000 without
  // the root.
  const Case cases[] = {
      {"", 1000, 1.32},        // 0.62 + 0.7
      {"", 250, 0.97},         // 0.62 + 0.7 × 0.5
      {"", 10, 0.75},          // held at the lower end
      {"", 4000, 1.4},         // held at the upper end
      {"apron", 400, 1.3},     // 1.2 + 0.25 × 0.4
  };
  for (const Case& c : cases) {
    Record r = model(Kind::feeder);
    r.look = c.look;
    // The factor must follow the upper end of the range; reading the lower end, half as large,
    // would miss each row that is not held at a limit.
    r.q = catalog::Range{c.qmax / 2, c.qmax};
    EXPECT_NEAR(feederFactor(r), c.fk, 1e-9) << c.look << ' ' << c.qmax;
  }
  Record r = model(Kind::feeder);
  r.q = catalog::Range{500, 1000};
  Geo g = stationGeometry(r, {});
  EXPECT_EQ(g.shape, Shape::Feeder);
  EXPECT_NEAR(g.box[XMin], -9 * 1.32, 1e-9);
  EXPECT_DOUBLE_EQ(g.inlet.y, 8);
  ASSERT_EQ(g.outs.size(), 1u);
  EXPECT_EQ(g.outs[0].t, PortType::Point);
  EXPECT_DOUBLE_EQ(g.outs[0].back, 1.2);
}

// The crusher stations the numbers are known for by hand.
TEST(CrusherStation, JawWithUnitFactorAndFourCones) {
  struct Case {
    const char* what;
    Record r;
    int n;
    double w, d, yp, yb, yt, inletY, half, ext;
    bool single;
    Rect box;
  };
  // In both rows yt lies 2.6 above yb and the inlet 1.1 above yt: 8.25, 10.85 and 11.95 for the
  // jaw. Four cones have three pitches of 4.5 between them, so w = 13.5 + 3.6 + 1.6 = 18.7. The
  // jaw's box is lopsided in x because the unit reaches 4.2 m one way and 1.5 m the other, each
  // plus 1.2.
  const Case cases[] = {
      {"jaw, k = 1, one unit", model(Kind::jaw, 17.9), 1, 7.3, 4.6, 4.2, 8.25, 10.85, 11.95, 1.6, 2.3, true,
       {-5.4, 2.7, -2.8, 2.8}},
      // Computed platform height 6.97 > 6.3: low platform, hand-over line.
      {"four cones, k = 1", model(Kind::cone, coneMassForUnitFactor()), 4, 3 * 4.5 + 3.6 + 1.6, 5.2, 4.4,
       4.4 + 0.38 + 3.18 + 0.75, 4.4 + 0.38 + 3.18 + 0.75 + 2.6, 4.4 + 0.38 + 3.18 + 0.75 + 3.7, 8.35, 9.65, false,
       {-(3 * 4.5 + 5.2) / 2 + 0.3 - 0.4, (3 * 4.5 + 5.2) / 2 + 0.3 + 0.4, -3.4, 3.4}},
  };
  for (const Case& c : cases) {
    StationSpec spec;
    spec.n = c.n;
    Geo g = stationGeometry(c.r, spec);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(g.shape, Shape::Station);
    EXPECT_NEAR(g.w, c.w, 1e-9);
    EXPECT_NEAR(g.d, c.d, 1e-9);
    EXPECT_NEAR(g.yp, c.yp, 1e-9);
    EXPECT_NEAR(g.yb, c.yb, 1e-9);
    EXPECT_NEAR(g.yt, c.yt, 1e-9);
    EXPECT_NEAR(g.inlet.y, c.inletY, 1e-9);
    EXPECT_NEAR(g.top, c.yt + 1, 1e-9);
    ASSERT_EQ(g.outs.size(), 1u);
    const OutPort& o = g.outs[0];
    EXPECT_EQ(o.t, PortType::Line);
    EXPECT_EQ(o.ax, Axis::X);
    EXPECT_NEAR(o.half, c.half, 1e-9);
    ASSERT_TRUE(o.ext.has_value());
    EXPECT_NEAR(*o.ext, c.ext, 1e-9);
    EXPECT_EQ(o.isSingle(), c.single);
    for (int s = 0; s < 4; ++s) EXPECT_NEAR(g.box[s], c.box[s], 1e-9) << "box side " << s;
    EXPECT_EQ(static_cast<int>(g.us.size()), c.n);
  }
}

TEST(CrusherStation, UnitCentresAndBinFollowThePitch) {
  StationSpec spec;
  spec.n = 3;
  Geo g = stationGeometry(model(Kind::jaw, 17.9), spec);
  // Pitch 6.6 m: centres at −6.6, 0, 6.6; bin spans them plus 4.2 m.
  ASSERT_EQ(g.us.size(), 3u);
  // Centres start at −(n − 1) / 2 pitches, here −1 × 6.6, so the row stays centred on 0 and us
  // runs from low to high.
  EXPECT_NEAR(g.us[0], -6.6, 1e-9);
  EXPECT_NEAR(g.us[1], 0, 1e-9);
  EXPECT_NEAR(g.us[2], 6.6, 1e-9);
  EXPECT_NEAR(g.lx, 13.2 + 4.2, 1e-9);
  EXPECT_NEAR(g.zl, 1.6 + 0.5, 1e-9);
}

TEST(CrusherStation, UnitTurnedAcrossTheRowSwapsItsFootprint) {
  StationSpec spec;
  spec.rel = 1;
  Geo g = stationGeometry(model(Kind::jaw, 17.9), spec);
  // Turned unit: c = [−1.6, 1.6, −1.5, 4.2]; width 3.2, depth 5.7.
  EXPECT_EQ(g.rel, 1);
  EXPECT_NEAR(g.w, 3.2 + 1.6, 1e-9);
  EXPECT_NEAR(g.d, 5.7 + 1.4, 1e-9);
  EXPECT_NEAR(g.zc, 1.35, 1e-9);
  // The turned unit reaches 4.2 m to one side of z = 0 and 1.5 m to the other, hence zc = (4.2 −
  // 1.5) / 2. The box takes the longer reach on both sides, so it stays symmetric at ±5.4.
  EXPECT_NEAR(g.box[ZMax], 4.2 + 1.2, 1e-9);
  EXPECT_NEAR(g.box[ZMin], -4.2 - 1.2, 1e-9);
}

Record screenModel(double W, double l, int decks, std::string look = "") {
  Record r = model(Kind::screen);
  r.W = W;
  r.l = l;
  r.k = decks;
  r.look = std::move(look);
  return r;
}

StationSpec screenSpec(int n, std::vector<bool> joinNext, bool inlineScreen = false) {
  StationSpec s;
  s.n = n;
  // Must come before joinNext is moved from, as its size cannot be relied on afterwards. Taking
  // the count from the vector keeps one flag per outlet, decks first and the undersize last.
  s.outlets = static_cast<int>(joinNext.size());
  s.joinNext = std::move(joinNext);
  s.inlineScreen = inlineScreen;
  return s;
}

TEST(ScreenGeometry, UndersizeIsAPointUpToTwoUnitsThenALine) {
  struct Case {
    int n;
    PortType undersize;
    double half;
  };
  // W 2.4: pitch 3.5, half = zm + 1.2 + 0.25.
  const Case cases[] = {{1, PortType::Point, 1.45}, {2, PortType::Point, 1.75 + 1.45}, {3, PortType::Line, 3.5 + 1.45}};
  for (const Case& c : cases) {
    // Two decks plus the undersize make three outlets, so the undersize is outs[2]. With zm at 0,
    // 1.75 and 3.5 for one, two and three units, half comes to 1.45, 3.2 and 4.95.
    Geo g = stationGeometry(screenModel(2.4, 7, 2), screenSpec(c.n, {false, false, false}));
    ASSERT_EQ(g.outs.size(), 3u);
    const OutPort& u = g.outs[2];
    EXPECT_EQ(u.t, c.undersize) << c.n;
    EXPECT_NEAR(u.x, 0.41 * 7, 1e-9);
    EXPECT_NEAR(g.half, c.half, 1e-9) << c.n;
    if (u.t == PortType::Line) {
      EXPECT_EQ(u.ax, Axis::Z);
      EXPECT_NEAR(u.half, g.half, 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(u.back, 1.7);
    }
  }
}

TEST(ScreenGeometry, JoinedDecksShareASideLineOrFallIntoTheUndersize) {
  const double lp = 6 * std::cos(20 * std::acos(-1) / 180);
  struct Case {
    const char* what;
    std::vector<bool> joinNext;        // decks 0..2, then the undersize
    std::vector<int> deckLine;         // per deck: side group number, −1 none
    std::vector<std::vector<int>> gr;  // decks of each side group
  };
  // Side groups are numbered from the lowest deck up, 0 being nearest the screen. A join flag
  // points to the next outlet and chains: in the last row deck 1 joins deck 2, which joins the
  // undersize, so both lose their side line and deck 0 moves in to group 0.
  const Case cases[] = {
      {"every deck its own side", {false, false, false, false}, {2, 1, 0}, {{2}, {1}, {0}}},
      {"middle deck joins the lowest", {false, true, false, false}, {1, 0, 0}, {{2, 1}, {0}}},
      {"lowest deck falls into the undersize", {false, false, true, false}, {1, 0, -1}, {{1}, {0}}},
      {"two lowest decks fall through", {false, true, true, false}, {0, -1, -1}, {{0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geo g = stationGeometry(screenModel(2.4, 6, 3), screenSpec(1, c.joinNext));
    ASSERT_EQ(g.gr.size(), c.gr.size());
    for (std::size_t k = 0; k < c.gr.size(); ++k) {
      EXPECT_EQ(g.gr[k].decks, c.gr[k]);
      EXPECT_EQ(g.gr[k].j, c.gr[k].front());
    }
    for (int d = 0; d < 3; ++d) {
      if (c.deckLine[d] < 0) {
        EXPECT_EQ(g.outs[d].t, PortType::None) << d;
      } else {
        EXPECT_EQ(g.outs[d].t, PortType::Line) << d;
        EXPECT_EQ(g.outs[d].ax, Axis::Z);
        // With lp ≈ 5.64, groups 0, 1 and 2 lie at x ≈ 6.79, 8.69 and 10.59.
        EXPECT_NEAR(g.outs[d].x, lp + 1.15 + 1.9 * c.deckLine[d], 1e-9) << d;
      }
    }
    const double groups = static_cast<double>(c.gr.size());
    // The box ends 0.75 m beyond the outermost side line: 1.15 + 0.75 = 1.9, plus 1.9 for each
    // further group.
    EXPECT_NEAR(g.box[XMax], lp + 1.9 + 1.9 * std::max(0.0, groups - 1), 1e-9);
  }
}

TEST(ScreenGeometry, HeightsClearTheChutesAndInlineSideBeltsRise) {
  const double rad = 20 * std::acos(-1) / 180;
  Geo g = stationGeometry(screenModel(2.4, 6, 1), screenSpec(1, {false, false}));
  const double lp = 6 * std::cos(rad), X = lp + 1.15;
  // Single deck, side belt at 2.2 m: the chute rule decides the feed end.
  const double chute = 2.2 + 1.45 * 0.2 + 0.95 + std::max(0.2, (X - lp - 0.4) * 0.3);
  // The higher of two demands wins, both including the 6·sin 20° ≈ 2.05 m rise of the deck. With
  // the belt at 2.2 m the first gives about 7.00 and the chute 3.67 + 2.05 = 5.72.
  const double yF = std::max(2.15 + 6 * std::sin(rad) + 0.5 + 2.3, chute + 6 * std::sin(rad));
  EXPECT_NEAR(g.outs[0].y, 2.2, 1e-9);
  EXPECT_NEAR(g.yF, yF, 1e-9);
  EXPECT_NEAR(g.yE, yF + 0.75, 1e-9);
  EXPECT_NEAR(g.yT, yF + 0.75 + 0.95 + 0.5, 1e-9);
  EXPECT_NEAR(g.inlet.y, g.yT + 0.35, 1e-9);
  EXPECT_NEAR(g.top, g.yT + 1, 1e-9);

  Geo in = stationGeometry(screenModel(2.4, 6, 1), screenSpec(1, {false, false}, true));
  // The inline belt climbs at 0.29 from 1.7 m behind the undersize point (0.41 × 6) to X, a run of
  // about 6.03 m, which puts it at 4.30 instead of 2.2. The chute expression above then gives
  // about 7.82, more than 7.00, hence the higher yF.
  EXPECT_NEAR(in.outs[0].y, 1 + (X - 0.41 * 6 + 1.7) * 0.29 + 1.55, 1e-9);
  EXPECT_GT(in.yF, g.yF);

  Geo linear = stationGeometry(screenModel(2.4, 6, 1, "linear"), screenSpec(1, {false, false}));
  EXPECT_DOUBLE_EQ(linear.ang, 6);
  EXPECT_DOUBLE_EQ(g.ang, 20);
}

TEST(WasherAndBin, SizesFollowTheModelNameAndVolume) {
  struct WasherCase {
    const char* m;
    double W, l;
  };
  // Width and length must come from the name, as the records differ in nothing else.
  const WasherCase washers[] = {{"WSQ-915", 1.7, 7.6}, {"2WSQ-1115", 2.9, 9.8}, {"WSQ-1530", 1.7, 10.4}};
  for (const WasherCase& c : washers) {
    Record r = model(Kind::washer);
    r.m = c.m;
    Geo g = stationGeometry(r, {});
    EXPECT_DOUBLE_EQ(g.W, c.W) << c.m;
    EXPECT_DOUBLE_EQ(g.l, c.l) << c.m;
    EXPECT_NEAR(g.outs[0].x, c.l + 0.75, 1e-9) << c.m;
    EXPECT_EQ(g.outs[0].ax, Axis::Z);
    EXPECT_NEAR(g.box[XMax], c.l + 1.5, 1e-9) << c.m;
  }

  struct BinCase {
    double vol;
    int outlets;
    double side;
  };
  // The side is 1.25·∛vol with a lower limit: 20 would give 3.39 and takes 4, while 150 gives
  // 6.64.
  const BinCase bins[] = {{20, 1, 4}, {60, 2, 4.89}, {150, 3, std::cbrt(150.0) * 1.25}};
  for (const BinCase& c : bins) {
    Record r = model(Kind::mbin);
    r.vol = c.vol;
    Geo g = stationGeometry(r, {});
    SCOPED_TRACE(c.vol);
    ASSERT_EQ(static_cast<int>(g.us.size()), c.outlets);
    // The tolerance is wide because the table rounds 4.8936 to 4.89; the checks below use g.lx for
    // the same reason.
    EXPECT_NEAR(g.lx, c.side, 0.01);
    EXPECT_NEAR(g.us.front(), -(c.outlets - 1) / 2.0 * g.lx / c.outlets, 1e-9);
    EXPECT_NEAR(g.yt, 4.2 + c.vol / (g.lx * g.lx) + 0.6, 1e-9);
    EXPECT_EQ(g.outs[0].isSingle(), c.outlets == 1);
    EXPECT_NEAR(g.box[XMax], g.lx / 2 + 0.75, 1e-9);
  }
}

TEST(PrimaryCrusher, CoversItsFeederAndIsFedDirectly) {
  StationSpec spec;
  spec.primary = true;
  spec.feederFk = 1.32;
  Geo g = stationGeometry(model(Kind::jaw, 17.9), spec);
  EXPECT_EQ(g.shape, Shape::Primary);
  EXPECT_DOUBLE_EQ(g.inlet.y, 0);
  EXPECT_NEAR(g.yj, 2.35, 1e-9);
  // The box reaches back over the feeder, whose length is 9 · fk as in its own geometry: 0.35 +
  // 11.88 + 2 = 14.23.
  EXPECT_NEAR(g.box[XMin], -0.35 - 9 * 1.32 - 2, 1e-9);
  EXPECT_NEAR(g.box[XMax], 3, 1e-9);
  EXPECT_NEAR(g.top, 2.35 + 3.05 + 5 * 1.32, 1e-9);
  const OutPort& o = g.outs[0];
  EXPECT_TRUE(o.only);
  EXPECT_NEAR(o.x, 0.4, 1e-9);
  EXPECT_NEAR(o.half, 1.3, 1e-9);
  EXPECT_DOUBLE_EQ(o.y, 1.2);
}

}  // namespace
}  // namespace vude::layout
