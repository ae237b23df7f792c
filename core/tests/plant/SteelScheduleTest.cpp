/*
 * Checks steelSchedule, which turns a scheme, its layout and its belts into named rows of steel
 * weight in tonnes. Most tests fill the layout by hand, so a row depends on just the shapes and
 * sizes set here, and compare the result with weights worked out beforehand. The belt row comes
 * first and step rows follow in step order, so the checks by index rely on that order. The last
 * test goes through evaluatePlant with the ready-made schemes instead, because unique row names
 * matter for real combinations of steps.
 */
#include "plant/SteelSchedule.h"

#include <gtest/gtest.h>

#include <set>

#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"

namespace vude::plant {
namespace {

// The belt runs along x from height ay to height by, so L is both the stated length and the
// horizontal distance between the ends. Fields not set here keep their defaults.
belts::BeltSegment belt(int w, int L, double ay, double by) {
  belts::BeltSegment b;
  b.w = w;
  b.L = L;
  b.a = {0, ay, 0};
  b.b = {static_cast<double>(L), by, 0};
  return b;
}

TEST(BeltSteel, FrameLegsAndWalkwayFromTheWidthTables) {
  // Hand-computed from the frame, leg and walkway formulas.
  struct Case {
    // The width w and length L are in different units: 800 goes with a belt of 18. The heights ay
    // and by are those of the two ends, and kg is the expected steel before any conversion to
    // tonnes.
    int w, L;
    double ay, by, kg;
  } cases[] = {
      {800, 18, 1, 5, 2621.382949617609},   // no walkway term yet, two trestles
      {800, 19, 1, 5, 3626.5837801519206},  // walkway term from 19 m
      {1200, 40, 1, 12, 9600.334044818384}, // heavy legs, three trestles
  };
  for (const Case& c : cases) EXPECT_NEAR(beltSteelKg(belt(c.w, c.L, c.ay, c.by)), c.kg, 1e-6) << c.w << "/" << c.L;
}

// With no belts the row is still there with zero weight. The other tests depend on this when they
// look for the first step row at index 1.
TEST(SteelSchedule, EmptySchemeStillListsTheBeltRow) {
  scheme::Scheme s;
  layout::Layout y;
  std::vector<belts::BeltSegment> B;
  const SteelRecord T = steelSchedule(s, y, B);
  ASSERT_EQ(T.rows.size(), 1u);
  EXPECT_EQ(T.rows[0].name, "皮带机架、支腿、走台");
  EXPECT_EQ(T.rows[0].detail, "0 条");
  EXPECT_EQ(T.rows[0].t, 0);
  EXPECT_EQ(T.total, 0);
}

TEST(SteelSchedule, RowsPerStationKindAndBeltShares) {
  scheme::Scheme s;
  s.steps.resize(3);
  s.steps[0].m = "料仓";
  s.steps[1].m = "洗砂机";
  s.steps[2].m = "移动站";
  layout::Layout y;
  y.geo.resize(3);
  y.geo[0].shape = layout::Shape::Bin;
  y.geo[0].lx = y.geo[0].lz = 4;
  // The bin's height in the detail text is yt less ym: 8 - 4.2 = 3.8, which gives "4.0 × 4.0 × 3.8
  // m".
  y.geo[0].ym = 4.2;
  y.geo[0].yt = 8;
  y.geo[1].shape = layout::Shape::Washer;
  y.geo[1].n = 2;
  // This step adds no row. The three rows expected below are the belts, the bin and the washer.
  y.geo[2].shape = layout::Shape::MobileCrusher;
  std::vector<belts::BeltSegment> B{belt(800, 18, 1, 5), belt(800, 19, 1, 5)};
  const SteelRecord T = steelSchedule(s, y, B);
  ASSERT_EQ(T.rows.size(), 3u);
  EXPECT_EQ(T.rows[0].detail, "2 条");
  // beltSteelKg works in kilograms and the rows in tonnes, hence the division by 1000: about
  // 2621.4 + 3626.6 kg becomes roughly 6.248 t.
  EXPECT_NEAR(T.rows[0].t, (2621.382949617609 + 3626.5837801519206) / 1000, 1e-9);
  // steelSchedule also writes each belt's own share back into B, in tonnes, so B must be passed as
  // a modifiable vector. The shares have to add up to the belt row.
  EXPECT_NEAR(B[0].steel + B[1].steel, T.rows[0].t, 1e-12);
  EXPECT_EQ(T.rows[1].name, "料仓 仓体及支架");
  EXPECT_EQ(T.rows[1].detail, "4.0 × 4.0 × 3.8 m");
  EXPECT_NEAR(T.rows[1].t, 14.018948, 1e-9);
  EXPECT_EQ(T.rows[2].name, "洗砂机 支架");
  EXPECT_EQ(T.rows[2].detail, "2 台");
  EXPECT_DOUBLE_EQ(T.rows[2].t, 4.4);
  double sum = 0;
  for (const SteelRow& r : T.rows) sum += r.t;
  EXPECT_DOUBLE_EQ(T.total, sum);
}

// One step per kind of structure, each with a one-letter model so that the row names show which
// step they came from. Steps and geometries are matched by index, so both lists grow together.
TEST(SteelSchedule, FeederPlatformBinAndScreenRows) {
  // Hand-computed from the platform, bin, screen and hopper formulas.
  const char* models[] = {"F", "J", "C", "H", "M", "S"};
  scheme::Scheme s;
  layout::Layout y;
  for (const char* m : models) {
    s.steps.emplace_back().m = m;
    y.geo.emplace_back();
  }
  y.geo[0].shape = layout::Shape::Feeder;
  y.geo[0].fk = 1.2;
  y.geo[1].shape = layout::Shape::Primary;  // stands in its feeder's structure
  // Both stations get the same sizes, so their platform rows must weigh the same, 14.871654 t. The
  // difference between them lies in the bin row alone.
  for (int i : {2, 3}) {
    layout::Geo& g = y.geo[i];
    g.shape = layout::Shape::Station;
    g.n = 2;
    g.w = 11.5;
    g.d = 5;
    g.yp = 4.5;
    g.lx = 10;
    g.lz = 3.6;
    g.yb = 9;
  }
  // The common bin's length of 14 takes the place of lx = 10: the detail becomes "14.0 × 3.6 m"
  // and the row is named as a shared bin.
  y.geo[3].common = layout::CommonBin{0, 14, {}};
  layout::Geo& member = y.geo[4];
  member.shape = layout::Shape::Station;
  // A group member without its own bin gets the platform row and no bin row.
  member.nobin = true;
  member.w = 7;
  member.d = 4.6;
  member.yp = 5;
  layout::Geo& screen = y.geo[5];
  screen.shape = layout::Shape::Screen;
  screen.kind = catalog::Kind::screen;
  screen.n = 2;
  screen.W = 2.4;
  screen.l = 7;
  screen.half = 3.2;
  // The detail text rounds this height to whole metres, so 9.6 appears as "高约 10 m".
  screen.yF = 9.6;
  // Two entries here and n = 2 machines go with the four chutes expected in the last row.
  screen.gr.resize(2);
  std::vector<belts::BeltSegment> B;
  const SteelRecord T = steelSchedule(s, y, B);

  struct Row {
    const char* name;
    const char* detail;
    double t;
  } rows[] = {
      {"皮带机架、支腿、走台", "0 条", 0},
      {"F 原料仓及支架", "", 31.68},
      {"C 设备平台", "11.5 × 5.0 m，高 4.5 m", 14.871654},
      {"C 缓冲料仓及支架", "10.0 × 3.6 m", 22.6377525},
      {"H 设备平台", "11.5 × 5.0 m，高 4.5 m", 14.871654},
      {"H 共用料仓及支架", "14.0 × 3.6 m", 29.2690095},
      {"M 设备平台", "7.0 × 4.6 m，高 5.0 m", 9.771516},
      {"S 筛架及走台", "2 台，高约 10 m", 8.0821584},
      {"S 分料斗、筛下料斗", "", 13.639846},
      {"S 出料溜槽", "4 个", 8.040912},
  };
  // A different count must stop the test here, because the loop below indexes rows by the position
  // in T.
  ASSERT_EQ(T.rows.size(), std::size(rows));
  double sum = 0;
  for (std::size_t n = 0; n < T.rows.size(); ++n) {
    EXPECT_EQ(T.rows[n].name, rows[n].name) << n;
    EXPECT_EQ(T.rows[n].detail, rows[n].detail) << n;
    EXPECT_NEAR(T.rows[n].t, rows[n].t, 1e-9) << rows[n].name;
    sum += rows[n].t;
  }
  EXPECT_NEAR(T.total, sum, 1e-9);
}

// A row name is built from the step's title and model, so screens of one model stay apart by their
// titles. Inserting into the set reports false for a name that is already there.
TEST(SteelSchedule, RowsNameTheirStepAndNeverRepeat) {
  // The ready-made scheme with two 2CSQ-3072 screens: one screens first, one second.
  const SteelRecord T = evaluatePlant(scheme::buildPreset(0)).T;
  std::set<std::string> names;
  for (const SteelRow& r : T.rows) EXPECT_TRUE(names.insert(r.name).second) << r.name;
  for (const char* name : {"一次筛分 2CSQ-3072 筛架及走台", "二次筛分 2CSQ-3072 筛架及走台", "一次筛分 2CSQ-3072 出料溜槽",
                           "二次筛分 2CSQ-3072 分料斗、筛下料斗", "中碎 QMC-675 设备平台"})
    EXPECT_EQ(names.count(name), 1u) << name;
  // A bin whose model already says what it is is not named twice.
  EXPECT_EQ(names.count("中间料仓 60 方 仓体及支架"), 1u);

  // Every ready-made scheme, and two steps the user gave the same name and model.
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    std::set<std::string> seen;
    for (const SteelRow& r : evaluatePlant(scheme::buildPreset(p)).T.rows)
      EXPECT_TRUE(seen.insert(r.name).second) << "preset " << p + 1 << ": " << r.name;
  }
  // Title and model are both equal here, so they can't tell the rows apart. The first row keeps
  // the plain name and the second gets its step number, counted from 1, as a suffix.
  scheme::Scheme s;
  s.steps.resize(2);
  for (scheme::Step& st : s.steps) {
    st.m = "WSQ-915";
    st.title = "洗砂";
  }
  layout::Layout y;
  y.geo.resize(2);
  for (layout::Geo& g : y.geo) g.shape = layout::Shape::Washer;
  std::vector<belts::BeltSegment> B;
  const SteelRecord W = steelSchedule(s, y, B);
  ASSERT_EQ(W.rows.size(), 3u);
  EXPECT_EQ(W.rows[1].name, "洗砂 WSQ-915 支架");
  EXPECT_EQ(W.rows[2].name, "洗砂 WSQ-915 支架（第 2 步）");
}

}  // namespace
}  // namespace vude::plant
