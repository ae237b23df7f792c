/*
 * Runs evaluatePlant on small hand-made schemes and on the ready-made ones, and checks the
 * resulting belts, piles, raw-feed point, control room, totals and JSON text. The helpers fill a
 * new scheme with catalogue machines; a test then overrides the outlets, positions or room it is
 * about, and must do so before evaluating. The parameterised tests at the end state rules that
 * hold whichever preset is laid out, such as slope limits, one pile per product and totals that
 * match their parts.
 */
#include "plant/EvaluatePlant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "belts/Route.h"
#include "catalog/Catalog.h"
#include "scheme/Presets.h"

namespace vude::plant {
namespace {

// Takes the first match in catalogue order, so the model can change with the catalogue and tests
// should not count on its dimensions. Returns an empty name when no model has the kind.
std::string firstModel(catalog::Kind kind) {
  for (const catalog::Record* r : catalog::allModels())
    if (r->kind == kind) return r->m;
  return {};
}

// Outlets stay as newStep sets them; the pile tests rely on a lone feeder sending its flow to a
// product pile.
scheme::Scheme single(catalog::Kind kind, double tph) {
  scheme::Scheme s = scheme::newScheme();
  s.tph = tph;
  scheme::Step st;
  st.id = "k0";
  s.steps.push_back(scheme::newStep(firstModel(kind), st));
  return s;
}

double planLength(const belts::BeltSegment& b) { return std::hypot(b.b.x - b.a.x, b.b.z - b.a.z); }

TEST(EvaluatePlant, EmptySchemeHasNothingToLayOut) {
  const Evaluation e = evaluatePlant(scheme::newScheme());
  EXPECT_TRUE(e.R.B.empty());
  EXPECT_TRUE(e.R.piles.empty());
  EXPECT_TRUE(e.R.shared.empty());
  EXPECT_FALSE(e.R.room);
  EXPECT_FALSE(e.R.raw);
  EXPECT_EQ(e.n, 0);
  EXPECT_EQ(e.kw, 0);
  EXPECT_EQ(e.bkw, 0);
  ASSERT_EQ(e.T.rows.size(), 1u);
  EXPECT_EQ(e.T.rows[0].detail, "0 条");
  const api::Json j = toJson(e);
  // j is const, so the lookup cannot add the key: room has to be present and null.
  EXPECT_TRUE(j["Y"]["room"].is_null());
  EXPECT_TRUE(j["Y"]["B"].empty());
}

TEST(EvaluatePlant, RawMaterialBeltOnlyWhenNoFeederOrMobileStationStarts) {
  {
    const Evaluation e = evaluatePlant(single(catalog::Kind::screen, 300));
    ASSERT_FALSE(e.R.B.empty());
    const belts::BeltSegment& raw = e.R.B[0];
    const layout::Point3 in = layout::worldInlet(e.Y, 0);
    EXPECT_EQ(raw.i, -1);
    EXPECT_EQ(raw.t, 0);
    EXPECT_EQ(raw.key, "raw");
    EXPECT_DOUBLE_EQ(raw.q, 300);
    EXPECT_DOUBLE_EQ(raw.size, 0.16);
    EXPECT_DOUBLE_EQ(raw.a.y, 1);
    // The belt climbs at 0.29 from 1 m up to the inlet, with 1 m of extra run: an inlet at 6.8 m
    // needs 5.8 / 0.29 + 1 = 21 m.
    EXPECT_NEAR(raw.a.x, in.x - ((in.y - 1) / 0.29 + 1), 1e-9);
    EXPECT_DOUBLE_EQ(raw.a.z, in.z);
    EXPECT_DOUBLE_EQ(raw.b.x, in.x) << "no pull-back at the inlet";
    EXPECT_DOUBLE_EQ(raw.b.y, in.y);
    ASSERT_TRUE(e.R.raw);
    EXPECT_DOUBLE_EQ(e.R.raw->x, raw.a.x - 0.5);
    EXPECT_DOUBLE_EQ(e.R.raw->z, raw.a.z);
  }
  for (catalog::Kind k : {catalog::Kind::feeder, catalog::Kind::mobile}) {
    const Evaluation e = evaluatePlant(single(k, 300));
    EXPECT_FALSE(e.R.raw) << catalog::kindKey(k);
    for (const belts::BeltSegment& b : e.R.B) EXPECT_GE(b.i, 0) << catalog::kindKey(k);
  }
}

TEST(EvaluatePlant, PrimaryPairHasNoRawBeltAndItsFirstBeltLeavesAlongX) {
  // The jaw's output goes once to a pile and once to the screen, as the first belt has to leave
  // along x in both cases.
  for (const char* next : {"P", "k2"}) {
    scheme::Scheme s = scheme::newScheme();
    s.tph = 300;
    const char* models[] = {"RGV-600×180", "JKQ-1200×1500II", "2CSQ-2470"};
    for (int i = 0; i < 3; ++i) {
      scheme::Step st;
      st.id = "k" + std::to_string(i);
      s.steps.push_back(scheme::newStep(models[i], st));
    }
    s.steps[0].to = {"k1"};
    s.steps[1].to = {next};
    s.steps[2].to = {"P", "P", "P"};
    const Evaluation e = evaluatePlant(s);
    ASSERT_TRUE(e.Y.prim) << next;
    EXPECT_FALSE(e.R.raw) << next;
    ASSERT_FALSE(e.R.B.empty()) << next;
    const belts::BeltSegment& first = e.R.B[0];
    EXPECT_EQ(first.i, 1) << next << ": the feeder hands straight to the jaw";
    EXPECT_EQ(first.seg, 0);
    EXPECT_GT(first.b.x - first.a.x, 1) << next;
    EXPECT_NEAR(first.a.z, 0, 1e-9) << next;
    EXPECT_NEAR(first.b.z, 0, 1e-9) << next;
    for (const belts::BeltSegment& b : e.R.B) EXPECT_GE(b.i, 1) << next << " " << b.ft;
  }
}

TEST(EvaluatePlant, PileSizeFollowsTheProductFlow) {
  // The middle rows fit h = 4.2 + 0.2·√tph: 100 gives 6.2 and 400 gives 8.2. At 0.5 that would be
  // 4.34, held up to 4.8, and at 600 it would be 9.10, held down to 9. Exactly 0.5 t/h still gets
  // a pile.
  struct Case {
    double tph;
    double h;  // 0: no pile and no belt
  } cases[] = {{0.4, 0}, {0.5, 4.8}, {100, 6.2}, {400, 8.2}, {600, 9}};
  for (const Case& c : cases) {
    const Evaluation e = evaluatePlant(single(catalog::Kind::feeder, c.tph));
    if (c.h == 0) {
      EXPECT_TRUE(e.R.piles.empty()) << c.tph;
      EXPECT_TRUE(e.R.B.empty()) << c.tph;
      continue;
    }
    ASSERT_EQ(e.R.piles.size(), 1u) << c.tph;
    const belts::Pile& p = e.R.piles[0];
    EXPECT_NEAR(p.h, c.h, 1e-9) << c.tph;
    EXPECT_NEAR(p.r, 1.28 * c.h, 1e-9) << c.tph;
    EXPECT_NEAR(e.R.B.back().b.y, c.h + 2.3, 1e-9) << "belt head above the pile top";
    // pr indexes F.prods, so a negative value has to stop the test before the lookup.
    ASSERT_GE(p.pr, 0);
    EXPECT_DOUBLE_EQ(p.q, e.F.prods[p.pr].q);
  }
}

TEST(EvaluatePlant, ManualPileCentreIsKeptAndTheBeltStopsShortOfIt) {
  scheme::Scheme s = single(catalog::Kind::feeder, 200);
  s.steps[0].pp[0] = {18, 25};
  const Evaluation e = evaluatePlant(s);
  ASSERT_EQ(e.R.piles.size(), 1u);
  EXPECT_EQ(e.R.piles[0].x, 18);
  EXPECT_EQ(e.R.piles[0].z, 25);
  const belts::BeltSegment& head = e.R.B.back();
  // 1.1 m short of the centre, and the head pulled back 0.25 m on top.
  EXPECT_NEAR(std::hypot(18 - head.b.x, 25 - head.b.z), 1.1 + 0.25, 1e-9);
}

TEST(EvaluatePlant, StoredRoomIsUsedAsStored) {
  const scheme::Scheme base = single(catalog::Kind::screen, 200);
  const Evaluation automatic = evaluatePlant(base);
  ASSERT_TRUE(automatic.R.room);
  // Doubling turns half-metre steps into whole numbers: 12.5 gives 25 with no remainder, 12.3
  // gives 24.6 and fails.
  EXPECT_EQ(std::fmod(automatic.R.room->x * 2, 1.0), 0) << "half-metre grid";

  scheme::Scheme turned = base;
  // Only r is set on this room, so its position still has to come from the search.
  turned.room = scheme::Room{};
  turned.room->r = 3;
  const Evaluation t = evaluatePlant(turned);
  ASSERT_TRUE(t.R.room);
  EXPECT_EQ(t.R.room->x, automatic.R.room->x) << "turning does not move the search's spot";
  EXPECT_EQ(t.R.room->z, automatic.R.room->z);
  EXPECT_EQ(t.R.room->r, 3);

  scheme::Scheme placed = base;
  placed.room = scheme::Room{};
  // 7.3 lies off the half-metre grid, so a stored position that got snapped would show.
  placed.room->x = 7.3;
  placed.room->z = -41;
  const Evaluation p = evaluatePlant(placed);
  ASSERT_TRUE(p.R.room);
  EXPECT_EQ(p.R.room->x, 7.3);
  EXPECT_EQ(p.R.room->z, -41);
  EXPECT_EQ(p.R.room->r, 0);

  // Copied from the placed room, which shows that off wins over a stored position.
  scheme::Scheme off = placed;
  off.room->off = true;
  EXPECT_FALSE(evaluatePlant(off).R.room);
}

TEST(EvaluatePlant, FarFlungManualPositionsStillEvaluate) {
  // A dragged pile or machine stored kilometres (or absurdly far) away must
  // neither stall the control-room search nor overflow a belt's length.
  struct Case {
    const char* what;
    double x, z;
    bool pile;  // the pile is moved; otherwise a second machine is
  } cases[] = {{"pile 1e12", 1e12, 0, true},   {"pile 1e300", 1e300, -1e300, true},
               {"machine 1e12", 1e12, 0, false}, {"machine -1e300", -1e300, 5, false}};
  for (const Case& c : cases) {
    scheme::Scheme s = single(catalog::Kind::feeder, 200);
    if (c.pile) {
      s.steps[0].pp[0] = {c.x, c.z};
    } else {
      scheme::Step st;
      st.id = "k1";
      s.steps.push_back(scheme::newStep(firstModel(catalog::Kind::screen), st));
      s.steps[0].to = {"k1"};
      s.steps[1].x = c.x;
      s.steps[1].z = c.z;
    }
    const Evaluation e = evaluatePlant(s);
    ASSERT_TRUE(e.R.room) << c.what;
    EXPECT_TRUE(std::isfinite(e.R.room->x) && std::isfinite(e.R.room->z)) << c.what;
    // A NaN length fails here too, since a comparison with NaN is false.
    for (const belts::BeltSegment& b : e.R.B) EXPECT_GE(b.L, 0) << c.what << " " << b.id;
    // The record the page reads holds numbers, never null, where positions were absurd.
    const api::Json j = api::Json::parse(toJson(e).dump());
    // The round trip through text matters: NaN or infinity still counts as a number in memory and
    // becomes null only when dumped.
    EXPECT_TRUE(j["Y"]["room"]["x"].is_number() && j["Y"]["room"]["z"].is_number()) << c.what;
    for (const api::Json& b : j["Y"]["B"]) EXPECT_TRUE(b["L"].is_number()) << c.what;
  }
}

// Every ready-made scheme, in library order.
class Presets : public ::testing::TestWithParam<int> {};

TEST_P(Presets, EvaluatesDeterministically) {
  const std::string a = toJson(evaluatePlant(scheme::buildPreset(GetParam()))).dump();
  const std::string b = toJson(evaluatePlant(scheme::buildPreset(GetParam()))).dump();
  EXPECT_EQ(a, b);
}

TEST_P(Presets, BeltsKeepWithinTheirSlopeLimits) {
  const Evaluation e = evaluatePlant(scheme::buildPreset(GetParam()));
  ASSERT_FALSE(e.R.B.empty());
  for (const belts::BeltSegment& b : e.R.B) {
    // Product belts joining another product belt may climb steeper.
    const double limit = b.jn && b.t < 0 ? belts::kProductJoinSlopeLoose : belts::kStraightSlope;
    // The head is pulled back from its target, so the plan length is short by kHeadPullBack;
    // adding it restores the full run. The raw belt (i < 0) has no pull-back.
    const double run = planLength(b) + (b.i < 0 ? 0 : belts::kHeadPullBack);
    EXPECT_LE(b.H / std::max(0.1, run), limit + 1e-9) << b.id << " " << b.ft;
  }
}

TEST_P(Presets, EveryProductAboveHalfATonneHasAPile) {
  const Evaluation e = evaluatePlant(scheme::buildPreset(GetParam()));
  for (std::size_t n = 0; n < e.F.prods.size(); ++n) {
    if (e.F.prods[n].q <= 0.5) continue;
    int piles = 0;
    // Each match adds 1, so a product with no pile and one with two both fail.
    for (const belts::Pile& p : e.R.piles) piles += p.pr == static_cast<int>(n);
    EXPECT_EQ(piles, 1) << e.F.prods[n].s << ":" << e.F.prods[n].j;
  }
}

TEST_P(Presets, TotalsAddUp) {
  const Evaluation e = evaluatePlant(scheme::buildPreset(GetParam()));
  int units = 0;
  for (const scheme::Step& st : e.S.steps) units += st.n;
  EXPECT_EQ(e.n, units);
  EXPECT_GT(e.kw, 0);
  double bkw = 0, steel = 0;
  for (const belts::BeltSegment& b : e.R.B) {
    bkw += b.kw;
    EXPECT_GE(b.qq, b.q);
    EXPECT_GE(b.L, 1);
    EXPECT_GT(b.kw, 0);
  }
  // The sum runs in belt order; floating-point totals depend on the order, and EXPECT_DOUBLE_EQ
  // tolerates only a difference of 4 units in the last place.
  EXPECT_DOUBLE_EQ(e.bkw, bkw);
  for (const SteelRow& r : e.T.rows) steel += r.t;
  EXPECT_DOUBLE_EQ(e.T.total, steel);
  EXPECT_GT(e.T.total, 0);
  for (std::size_t n = 0; n < e.R.B.size(); ++n) EXPECT_EQ(e.R.B[n].id, std::to_string(n + 1) + "#");
}

// Range leaves out its end, so presets 0 to 6 run; an eighth scheme is covered only once the 7 is
// raised.
INSTANTIATE_TEST_SUITE_P(Library, Presets, ::testing::Range(0, 7));

}  // namespace
}  // namespace vude::plant
