#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "api/JsonWriter.h"
#include "layout/Layout.h"
#include "layout/LayoutJson.h"
#include "layout/StationGeometry.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace vude::layout {
namespace {

scheme::Scheme parse(const char* json) {
  scheme::Scheme s = scheme::schemeFromJson(scheme::Json::parse(json));
  scheme::normaliseGroups(s);
  return s;
}

Layout place(const char* json) { return placeStations(parse(json)); }

bool overlap(const Rect& a, const Rect& b) {
  return a[XMin] < b[XMax] && b[XMin] < a[XMax] && a[ZMin] < b[ZMax] && b[ZMin] < a[ZMax];
}

// The run a belt needs to climb to a target's inlet: planned at a slope of
// 0.28565 and never shorter than 8 m.
double climb(const Layout& y, int t, double fromY) {
  return std::max(8.0, (y.geo[t].inlet.y - fromY) / 0.28565);
}

TEST(PlaceStations, EmptySchemeGivesEmptyRecords) {
  Layout y = place(R"({"tph":100,"steps":[]})");
  EXPECT_TRUE(y.geo.empty());
  EXPECT_TRUE(y.P.empty());
  EXPECT_TRUE(y.loop.empty());
  EXPECT_FALSE(y.prim);
}

TEST(PlaceStations, UnknownModelIsRefused) {
  EXPECT_THROW(place(R"({"steps":[{"id":"a","m":"没有这个型号","n":1,"to":["P"]}]})"), std::invalid_argument);
}

TEST(PrimaryPair, FeederAndSingleJawShareTheOrigin) {
  Layout y = place(R"({"tph":300,"steps":[
    {"id":"f","m":"RGV-600×180","n":1,"to":["j"]},
    {"id":"j","m":"JKQ-1200×1500II","n":1,"to":["P"]}]})");
  ASSERT_TRUE(y.prim);
  EXPECT_EQ(y.geo[0].shape, Shape::Feeder);
  EXPECT_EQ(y.geo[1].shape, Shape::Primary);
  EXPECT_DOUBLE_EQ(y.geo[1].fk, y.geo[0].fk);
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(y.P[i].x, 0);
    EXPECT_DOUBLE_EQ(y.P[i].z, 0);
  }
}

TEST(PrimaryPair, ManualFeederPositionCarriesThePair) {
  Layout y = place(R"({"steps":[
    {"id":"f","m":"RGV-600×180","n":1,"to":["j"],"x":12,"z":-4},
    {"id":"j","m":"JKQ-1200×1500II","n":1,"to":["P"]}]})");
  ASSERT_TRUE(y.prim);
  EXPECT_DOUBLE_EQ(y.P[1].x, 12);
  EXPECT_DOUBLE_EQ(y.P[1].z, -4);
  EXPECT_DOUBLE_EQ(y.P[0].x, 12);
}

TEST(PrimaryPair, NotAPairWhenTheJawHasTwoUnitsOrAnotherFeed) {
  const char* schemes[] = {
      R"({"steps":[{"id":"f","m":"RGV-600×180","n":1,"to":["j"]},
                   {"id":"j","m":"JKQ-1200×1500II","n":2,"to":["P"]}]})",
      R"({"steps":[{"id":"f","m":"RGV-600×180","n":1,"to":["j"]},
                   {"id":"j","m":"JKQ-1200×1500II","n":1,"to":["s"]},
                   {"id":"s","m":"2CSQ-2470","n":1,"to":["j","P","P"]}]})",
  };
  for (const char* json : schemes) {
    Layout y = place(json);
    EXPECT_FALSE(y.prim) << json;
    ASSERT_EQ(y.geo[1].shape, Shape::Station);
    // Point rule from the feeder's outlet: the jaw's inlet lies a climbing
    // run beyond the point, at least clear of the feeder's right edge.
    const OutPort& o = y.geo[0].outs[0];
    double inlet = std::max(o.x - o.back + climb(y, 1, o.y),
                            y.geo[0].box[XMax] + 2 - y.geo[1].box[XMin] + y.geo[1].inlet.x);
    EXPECT_NEAR(y.P[1].x + y.geo[1].inlet.x, inlet, 1e-9) << json;
    EXPECT_NEAR(y.P[1].z + y.geo[1].inlet.z, 0, 1e-9);
  }
}

TEST(Placement, SideLineTargetsAlternateSides) {
  // Three side lines of one screen, visited from the last outlet to the
  // first: +z, −z, +z.
  Layout y = place(R"({"steps":[
    {"id":"s","m":"3CSQ-2460","n":1,"to":["a","b","c","P"]},
    {"id":"a","m":"QMV-560","n":1,"to":["P"]},
    {"id":"b","m":"QMV-560","n":1,"to":["P"]},
    {"id":"c","m":"QMV-560","n":1,"to":["P"]}]})");
  const double c = y.P[3].z, b = y.P[2].z, a = y.P[1].z;
  EXPECT_GT(c, 0);
  EXPECT_LT(b, 0);
  EXPECT_GT(a, 0);
  EXPECT_GT(a, c);  // pushed along +z past the first one
  // Inlets stand on the side lines' x.
  for (int t = 1; t <= 3; ++t) EXPECT_NEAR(y.P[t].x + y.geo[t].inlet.x, y.geo[0].outs[t - 1].x, 1e-9) << t;
}

TEST(Placement, LinesAlongXSendTheTargetAClimbingRunDownstream) {
  // A line that collects on its own starts the climb at its tail; one that
  // hands over at its head end starts it beyond that end, at 1 m.
  struct Case {
    const char* what;
    const char* m;
    int n;
    bool single;
  };
  const Case cases[] = {
      {"bin with one outlet", "中间料仓 30 方", 1, true},
      {"bin with two outlets", "中间料仓 60 方", 1, false},
      {"one cone", "QMV-560", 1, true},
      {"four cones on a low platform", "QMV-560", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string json = std::string(R"({"steps":[{"id":"a","m":")") + c.m + R"(","n":)" +
                             std::to_string(c.n) +
                             R"(,"to":["b"]},{"id":"b","m":"2CSQ-2470","n":1,"to":["P","P","P"]}]})";
    Layout y = place(json.c_str());
    const OutPort& o = y.geo[0].outs[0];
    ASSERT_EQ(o.t, PortType::Line);
    ASSERT_EQ(o.ax, Axis::X);
    EXPECT_EQ(o.isSingle(), c.single);
    const Geo& t = y.geo[1];
    const double inlet =
        c.single ? std::max(o.x - o.half + climb(y, 1, o.y), rectOf(y, 0)[XMax] + 2 - t.box[XMin] + t.inlet.x)
                 : o.x + o.reach() + 2 + climb(y, 1, 1);
    EXPECT_NEAR(y.P[1].x + t.inlet.x, inlet, 1e-9);
    EXPECT_NEAR(y.P[1].z + t.inlet.z, 0, 1e-9);
  }
}

TEST(Placement, LoopMarksCrushersFedOnlyByTheirOwnScreen) {
  scheme::Scheme s = scheme::buildPreset(3);  // jaw, cone, screen, closed-circuit cone
  scheme::normaliseGroups(s);
  Layout y = placeStations(s);
  EXPECT_EQ(y.loop, (std::vector<bool>{false, false, false, false, true}));
}

TEST(Placement, ManualPositionsAreKeptWhateverTheyOverlap) {
  Layout y = place(R"({"steps":[
    {"id":"a","m":"QMV-560","n":1,"to":["b"]},
    {"id":"b","m":"QMV-560","n":1,"to":["P"],"x":1,"z":0.5}]})");
  EXPECT_DOUBLE_EQ(y.P[1].x, 1);
  EXPECT_DOUBLE_EQ(y.P[1].z, 0.5);
  EXPECT_TRUE(overlap(rectOf(y, 0), rectOf(y, 1)));
}

TEST(Placement, UnreachedStepStandsThirtyMetresBeyond) {
  Layout y = place(R"({"steps":[
    {"id":"a","m":"QMV-560","n":1,"to":["b"]},
    {"id":"b","m":"2CSQ-2470","n":1,"to":["P","P","P"]},
    {"id":"c","m":"QMV-560","n":1,"to":["P"]}]})");
  EXPECT_NEAR(y.P[2].x, std::max(y.P[0].x, y.P[1].x) + 30, 1e-9);
  EXPECT_NEAR(y.P[2].z + y.geo[2].inlet.z, 0, 1e-9);
}

TEST(Placement, SearchStepsAwayFromAnOccupiedSpot) {
  // b, fixed by hand, is placed before c (outlets are visited last first);
  // standing where c would go, it makes c move on along its side (+z) in
  // 2.5 m steps until c is clear of b by 1.2 m.
  auto scheme = [](Plan b) {
    return R"({"steps":[
      {"id":"a","m":"2CSQ-2470","n":1,"to":["c","b","P"]},
      {"id":"b","m":"QMV-560","n":1,"to":["P"],"x":)" +
           std::to_string(b.x) + R"(,"z":)" + std::to_string(b.z) + R"(},
      {"id":"c","m":"QMV-560","n":1,"to":["P"]}]})";
  };
  const Plan spot = place(scheme({-100, 0}).c_str()).P[2];
  Layout y = place(scheme(spot).c_str());
  EXPECT_DOUBLE_EQ(y.P[2].x, spot.x);
  const double moved = y.P[2].z - spot.z;
  EXPECT_GT(moved, 0);
  EXPECT_NEAR(std::remainder(moved, 2.5), 0, 1e-6);
  EXPECT_FALSE(overlap(rectOf(y, 2, std::nullopt, 1.2), rectOf(y, 1)));
  EXPECT_TRUE(overlap(rectOf(y, 2, Plan{y.P[2].x, y.P[2].z - 2.5}, 1.2), rectOf(y, 1)));
}

TEST(Placement, TurnedPointSourceSendsItsTargetAlongItsOwnAxis) {
  // A mobile plant turned once: its +x axis points to −z, and so does the
  // search for the screen it feeds.
  Layout y = place(R"({"steps":[
    {"id":"m","m":"MJQ710J","n":1,"to":["s"],"r":1},
    {"id":"s","m":"MSQ6516-3","n":1,"to":["P","P","P","P"]}]})");
  ASSERT_EQ(y.geo[0].rot, 1);
  const OutPort& o = y.geo[0].outs[0];
  EXPECT_NEAR(o.x, 0, 1e-9);
  EXPECT_NEAR(o.z, -9.8, 1e-9);
  const double edge = o.z - y.geo[0].box[ZMin];  // from the point to the rectangle's −z edge
  const double delta = std::max(climb(y, 1, o.y) - o.back, edge + 6);
  EXPECT_NEAR(y.P[1].x + y.geo[1].inlet.x, 0, 1e-9);
  EXPECT_NEAR(y.P[1].z + y.geo[1].inlet.z, o.z - delta, 1e-9);
}

TEST(CrusherGroup, MembersShareTheHeadsBinInOneRow) {
  struct Case {
    const char* what;
    const char* json;
    int turn;
  };
  const Case cases[] = {
      {"row along x", R"({"steps":[
        {"id":"h","m":"QMV-560","n":2,"to":["P"]},
        {"id":"m","m":"QMC-560","n":1,"to":["P"],"par":"h"}]})", 0},
      {"row turned (竖排)", R"({"steps":[
        {"id":"h","m":"QMV-560","n":2,"to":["P"],"d":1},
        {"id":"m","m":"QMC-560","n":1,"to":["P"],"par":"h"}]})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout y = place(c.json);
    const Geo& h = y.geo[0];
    const Geo& m = y.geo[1];
    EXPECT_EQ(y.head, (std::vector<int>{-1, 0}));
    EXPECT_DOUBLE_EQ(h.yb, m.yb);
    EXPECT_NEAR(h.inlet.y, h.yb + 2.6 + 1.1, 1e-9);
    EXPECT_TRUE(m.nobin);
    EXPECT_FALSE(h.nobin);
    ASSERT_TRUE(h.common.has_value());
    EXPECT_EQ(h.common->outs.size(), 3u);
    EXPECT_NEAR(h.common->lx, h.common->outs.back() - h.common->outs.front() + 4.2, 1e-9);
    EXPECT_EQ(h.rot, c.turn);
    EXPECT_EQ(m.rot, c.turn);
    // The member stands 0.3 m after the head along the row.
    Rect a = rectOf(y, 0), b = rectOf(y, 1);
    if (c.turn == 0) {
      EXPECT_NEAR(b[XMin] - a[XMax], 0.3, 1e-9);
      EXPECT_DOUBLE_EQ(y.P[1].z, y.P[0].z);
    } else {
      EXPECT_NEAR(a[ZMin] - b[ZMax], 0.3, 1e-9);
      EXPECT_DOUBLE_EQ(y.P[1].x, y.P[0].x);
    }
  }
}

TEST(CrusherGroup, MemberOfAMobileHeadTurnsWithTheHeadsDirection) {
  // A mobile plant may head a group without forming a station row; the
  // group's direction still turns its stationary member, while the mobile
  // plant keeps its own turn.
  scheme::Scheme s = parse(R"({"steps":[
    {"id":"v","m":"MJQ710J","n":1,"to":["j"],"d":1},
    {"id":"j","m":"JKQ-1200×1500II","n":1,"to":["P"],"par":"v","sep":1,"r":2}]})");
  ASSERT_TRUE(s.steps[1].par.has_value());
  Layout y = placeStations(s);
  EXPECT_EQ(y.geo[0].rot, 0);
  EXPECT_EQ(y.geo[1].rot, 1);
  EXPECT_EQ(y.geo[1].rel, 1);  // own turn 2 against the group's 1
}

TEST(CrusherGroup, OrderPutsMembersWithNegativeSideBeforeTheHead) {
  Layout y = place(R"({"steps":[
    {"id":"h","m":"QMV-560","n":1,"to":["P"]},
    {"id":"a","m":"QMV-560","n":1,"to":["P"],"par":"h","pd":-1},
    {"id":"b","m":"QMV-560","n":1,"to":["P"],"par":"h"}]})");
  EXPECT_LT(y.P[1].x, y.P[0].x);
  EXPECT_GT(y.P[2].x, y.P[0].x);
  // The head's inlet moves to the middle of the shared bin.
  EXPECT_NEAR(y.geo[0].inlet.x, y.geo[0].common->x, 1e-9);
}

TEST(CrusherGroup, MemberThatDischargesOnItsOwnHasItsOwnCircuitFlag) {
  // s returns its oversize to the group head h; member a discharges on its
  // own to s (closed circuit), member b shares h's outlet (copies h's flag).
  scheme::Scheme sc = parse(R"({"steps":[
    {"id":"f","m":"QMV-560","n":1,"to":["s"]},
    {"id":"s","m":"2CSQ-2470","n":1,"to":["h","P","P"]},
    {"id":"h","m":"QMV-560","n":1,"to":["P"]},
    {"id":"a","m":"QMV-560","n":1,"to":["s"],"par":"h","sep":1},
    {"id":"b","m":"QMV-560","n":1,"to":["P"],"par":"h"}]})");
  Layout y = placeStations(sc);
  EXPECT_FALSE(y.loop[2]);  // h's outlet is a product
  EXPECT_TRUE(y.loop[3]);
  EXPECT_FALSE(y.loop[4]);
}

TEST(BesideSteps, StandInARowAfterTheStepTheyShareABeltWith) {
  scheme::Scheme s = scheme::buildPreset(0);
  scheme::normaliseGroups(s);
  Layout y = placeStations(s);
  // k5 stands beside k3: 0.5 m after its right edge, on its z line.
  EXPECT_NEAR(rectOf(y, 5)[XMin] - rectOf(y, 3)[XMax], 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(y.P[5].z, y.P[3].z);
  // The screen k3 feeds is placed beyond the whole row: the climbing run
  // starts after k5's right edge.
  const double inlet = rectOf(y, 5)[XMax] + 2.4 +
                       std::max(climb(y, 4, 1), 2 - y.geo[4].box[XMin]) + y.geo[4].inlet.x;
  EXPECT_NEAR(y.P[4].x + y.geo[4].inlet.x, inlet, 1e-9);
  EXPECT_TRUE(y.loop[5]);  // fed only by the screen its outlet feeds

  // Fixed by hand, k5 no longer stands beside k3.
  s.steps[5].x = 300;
  s.steps[5].z = 40;
  Layout m = placeStations(s);
  EXPECT_DOUBLE_EQ(m.P[5].x, 300);
  EXPECT_DOUBLE_EQ(m.P[5].z, 40);
}

TEST(BesideSteps, BesideAGroupMemberStandsAfterTheWholeRow) {
  // w shares a's belt; a stands before its head h, so the row ends at h.
  Layout y = place(R"({"steps":[
    {"id":"s","m":"2CSQ-2470","n":1,"to":["h","w","P"]},
    {"id":"h","m":"QMV-560","n":1,"to":["x"]},
    {"id":"a","m":"QMV-560","n":1,"to":["x"],"sh":["x"],"par":"h","sep":1,"pd":-1},
    {"id":"w","m":"QMV-560","n":1,"to":["x"],"sh":["x"],"at":"a"},
    {"id":"x","m":"2CSQ-2470","n":1,"to":["P","P","P"]}]})");
  ASSERT_EQ(y.head[2], 1);
  ASSERT_LT(y.P[2].x, y.P[1].x);
  EXPECT_NEAR(rectOf(y, 3)[XMin] - rectOf(y, 1)[XMax], 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(y.P[3].z, y.P[2].z);
}

TEST(Presets, NoAutomaticStationOverlapsAnotherAndOutputIsStable) {
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    SCOPED_TRACE(scheme::presetList()[p]);
    scheme::Scheme s = scheme::buildPreset(p);
    scheme::normaliseGroups(s);
    Layout y = placeStations(s);
    const int N = static_cast<int>(s.steps.size());
    ASSERT_EQ(static_cast<int>(y.geo.size()), N);
    for (int i = 0; i < N; ++i)
      for (int j = i + 1; j < N; ++j) {
        if (y.prim && i == 0 && j == 1) continue;  // the pair shares its origin by design
        EXPECT_FALSE(overlap(rectOf(y, i), rectOf(y, j))) << "steps " << i << " and " << j;
      }
    std::string a, b;
    api::JsonWriter wa(a), wb(b);
    writeStations(wa.beginObject(), y);
    writeStations(wb.beginObject(), placeStations(s));
    EXPECT_EQ(a, b);
  }
}

TEST(Neighbours, StationsSideBySideAreOfferedNearestFirst) {
  scheme::Scheme s = parse(R"({"steps":[
    {"id":"a","m":"QMV-560","n":1,"to":["P"],"x":0,"z":0},
    {"id":"b","m":"QMV-560","n":1,"to":["P"],"x":0,"z":7},
    {"id":"c","m":"QMC-560","n":1,"to":["P"],"x":0,"z":-6},
    {"id":"d","m":"QMV-560","n":1,"to":["P"],"x":40,"z":0},
    {"id":"e","m":"2CSQ-2470","n":1,"to":["P","P","P"],"x":0,"z":30},
    {"id":"f","m":"RGV-600×180","n":1,"to":["P"],"x":-60,"z":0}]})");
  Layout y = placeStations(s);
  auto near = neighboursOf(s, y, 0, 3);
  ASSERT_TRUE(near.has_value());
  // c is closer than b (its rectangle touches a's), d is too far, the
  // screen has neither the model nor a platform.
  EXPECT_EQ(*near, (std::vector<int>{2, 1}));
  // A wider gap takes in d too, last: its gap along x is the largest.
  EXPECT_EQ(*neighboursOf(s, y, 0, 50), (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(neighboursOf(s, y, 5, 3).has_value());  // a feeder has no platform
  ASSERT_TRUE(neighboursOf(s, y, 4, 3).has_value());     // a screen looks for its own model
  EXPECT_TRUE(neighboursOf(s, y, 4, 3)->empty());
}

}  // namespace
}  // namespace vude::layout
