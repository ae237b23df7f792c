#include <gtest/gtest.h>

#include "belts/BeltSizing.h"
#include "belts/RouteBelts.h"

namespace vude::belts {
namespace {

// Five steps: a crusher feeding a two-outlet screen, a crusher whose product
// belt drops onto the screen's second product belt, a machine whose belt
// joins the belt into the screen, and one more machine with a belt of its own
// into the screen.
struct Fixture {
  scheme::Scheme s;
  flow::FlowResult f;
  std::vector<BeltSegment> B;

  Fixture() {
    const char* models[] = {"JAW-A", "SCR-B", "CONE-C", "VSI-D", "CONE-E"};
    for (int i = 0; i < 5; ++i) {
      scheme::Step st;
      st.id = "k" + std::to_string(i);
      st.m = models[i];
      st.to = {"k1"};
      s.steps.push_back(st);
    }
    s.steps[1].to = {"P", "P"};
    s.steps[2].to = {"P"};
    s.walk["k1:1:1"] = "B";
    flow::Product p;
    p.s = "k1";
    p.j = 1;
    p.q = 80;
    p.hi = 5;
    f.prods.push_back(p);

    auto add = [&](int i, int j, int t, int seg, bool last, BeltKind kind, double q, Point3 a, Point3 b) {
      BeltSegment x;
      x.i = i;
      x.j = j;
      x.t = t;
      x.seg = seg;
      x.last = last;
      x.kind = kind;
      x.q = q;
      x.a = a;
      x.b = b;
      B.push_back(x);
      return static_cast<int>(B.size()) - 1;
    };
    // In routing order, deliberately not in list order.
    add(1, 0, -1, 0, true, BeltKind::Out, 50, {0, 1, 0}, {30, 8, 0});
    add(1, 1, -1, 0, false, BeltKind::Out, 80, {0, 1, 0}, {8, 3, 0});
    const int onto = add(1, 1, -1, 1, true, BeltKind::Out, 80, {8, 2, 0}, {30, 8, 0});
    add(-1, 0, 0, 0, true, BeltKind::Main, 200, {0, 1, 0}, {3, 5, 0});
    const int join = add(2, 0, -1, 0, true, BeltKind::Out, 30, {20, 1, 5}, {20, 4, 0});
    B[join].jn = true;
    B[join].on = onto;
    const int feed = add(0, 0, 1, 0, true, BeltKind::Main, 200, {0, 1, 0}, {12, 4, 0});
    B[feed].mem = {0, 3};
    const int side = add(3, 0, 1, 0, true, BeltKind::Ret, 20, {5, 1, 5}, {6, 2, 2});
    B[side].jn = true;
    B[side].onto = feed;
    add(4, 0, 1, 0, true, BeltKind::Ret, 45, {-5, 1, 5}, {6, 3, 2});
    finishBelts(s, f, B);
  }
};

TEST(FinishBelts, SortsNumbersAndKeysTheBelts) {
  Fixture x;
  struct Row {
    int i, j, seg;
    const char* id;
    const char* key;
  } rows[] = {{-1, 0, 0, "1#", "raw"},   {0, 0, 0, "2#", "k0:0:0"}, {1, 1, 0, "3#", "k1:1:0"},
              {1, 1, 1, "4#", "k1:1:1"}, {1, 0, 0, "5#", "k1:0:0"}, {2, 0, 0, "6#", "k2:0:0"},
              {3, 0, 0, "7#", "k3:0:0"}, {4, 0, 0, "8#", "k4:0:0"}};
  ASSERT_EQ(x.B.size(), std::size(rows));
  for (std::size_t n = 0; n < x.B.size(); ++n) {
    EXPECT_EQ(x.B[n].i, rows[n].i) << n;
    EXPECT_EQ(x.B[n].j, rows[n].j) << n;
    EXPECT_EQ(x.B[n].seg, rows[n].seg) << n;
    EXPECT_EQ(x.B[n].id, rows[n].id) << n;
    EXPECT_EQ(x.B[n].key, rows[n].key) << n;
  }
  EXPECT_EQ(x.B[5].on, 3) << "the joined belt's index follows the new order";
  EXPECT_EQ(x.B[6].onto, 1) << "so does the index of a joined belt into a machine";
}

TEST(FinishBelts, LoadsOfJoiningBeltsAddToTheBeltTheyReach) {
  Fixture x;
  struct Row {
    int n;
    double qq;
    int w;
  } rows[] = {
      {1, 220, 800},  // into the screen, plus the joining belt of 20 t/h
      {2, 80, 650},   // first segment: the product belt joins further on
      {3, 110, 650},  // the segment it drops onto
      {4, 50, 650},   // other outlet of the same screen
      {5, 30, 650},
      {7, 45, 650},  // its own belt into the screen: the joining belt is not its load
  };
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(x.B[r.n].qq, r.qq) << x.B[r.n].id;
    EXPECT_EQ(x.B[r.n].w, r.w) << x.B[r.n].id;
  }
}

TEST(FinishBelts, LengthRiseCorridorAndTexts) {
  Fixture x;
  EXPECT_EQ(x.B[0].L, 5) << "a whole slope length is not rounded up further";
  EXPECT_DOUBLE_EQ(x.B[0].H, 4);
  EXPECT_EQ(x.B[1].L, 13);
  EXPECT_EQ(x.B[0].walk, "N");
  EXPECT_EQ(x.B[1].walk, "L");
  EXPECT_EQ(x.B[3].walk, "B") << "stored choice wins";
  struct Row {
    int n;
    const char* ft;
    const char* use;
  } rows[] = {{0, "原料 → JAW-A", "主皮带"},
              {1, "JAW-A、VSI-D → SCR-B", "主皮带"},
              {2, "SCR-B → 转运", "成品皮带"},
              {3, "SCR-B → 0–5 mm 料堆", "成品皮带"},
              {4, "SCR-B → 料堆", "成品皮带"},
              {5, "CONE-C → SCR-B 的出料皮带", "成品皮带"},
              {6, "VSI-D → SCR-B 的上料皮带", "回笼皮带"}};
  for (const Row& r : rows) {
    EXPECT_EQ(x.B[r.n].ft, r.ft) << r.n;
    EXPECT_EQ(x.B[r.n].use, r.use) << r.n;
  }
  for (const BeltSegment& b : x.B) EXPECT_EQ(b.kw, beltMotorKw(b.w, b.L, b.H, b.qq)) << b.id;
}

TEST(FinishBelts, DefaultCorridorFromTenMetres) {
  struct Row {
    double run;  // plan length of a level belt [m]
    const char* walk;
  } rows[] = {{9, "N"}, {9.5, "L"} /* slope length 10 after rounding up */, {10, "L"}, {11, "L"}};
  for (const Row& r : rows) {
    scheme::Scheme s;
    scheme::Step st;
    st.id = "k0";
    st.m = "JAW-A";
    st.to = {"P"};
    s.steps.push_back(st);
    BeltSegment b;
    b.i = 0;
    b.kind = BeltKind::Out;
    b.q = 50;
    b.a = {0, 1, 0};
    b.b = {r.run, 1, 0};
    std::vector<BeltSegment> B{b};
    finishBelts(s, flow::FlowResult{}, B);
    EXPECT_EQ(B[0].walk, r.walk) << r.run << " m";
  }
}

}  // namespace
}  // namespace vude::belts
