/*
 * Checks how newStep turns a model name into a usable step, taking defaults from the catalog and
 * letting given values win. Tables of models pin the default chamber, setting, apertures and
 * outlets. The remaining tests cover overrides that arrive as JSON, and the ids, which must be
 * unique and must not look like the special outlet values.
 */
#include <gtest/gtest.h>

#include <set>

#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

TEST(NewStep, StartsAtTheDefaultChamberAndSetting) {
  struct Case {
    const char* m;
    // An empty optional means the field must stay unset. Jaws and impact crushers have no chamber
    // here, and feeders and screens have neither value.
    std::optional<int> ch;
    std::optional<double> css;
  };
  const Case cases[] = {
      {"QMV-675", 4, 24},            // chamber "M 中" 16–38: round(16 + 22 × 0.35)
      {"QMC-675", 1, 49},            // default chamber "C 粗" 38–70: round(38 + 32 × 0.35)
      {"JKQ-1200×1500II", {}, 190},  // jaw: round(150 + 200 × 0.2)
      {"IMV-1320V", {}, 40},         // impact: round(25 + 50 × 0.3)
      {"QMC-560", 1, 38},
      {"QMV-560", 4, 19},
      {"RGV-490×110II", {}, {}},     // feeders have no setting
      {"3CSQ-2460", {}, {}},
  };
  for (const Case& c : cases) {
    const Step s = newStep(c.m);
    EXPECT_EQ(s.m, c.m);
    EXPECT_EQ(s.n, 1) << c.m;
    EXPECT_EQ(s.ch, c.ch) << c.m;
    EXPECT_EQ(s.css, c.css) << c.m;
  }
}

TEST(NewStep, GivenChamberAndSettingAreKept) {
  Step given;
  // Zero is a real chamber index, not a sign that nothing was given, so it must not be replaced by
  // the default chamber.
  given.ch = 0;
  given.css = 22;
  const Step s = newStep("QMV-560", given);
  EXPECT_EQ(s.ch, 0);
  EXPECT_EQ(s.css, 22);
}

TEST(NewStep, SettingDefaultFollowsAGivenChamber) {
  Step given;
  given.ch = 0;  // "EC 特粗", settings 16–51
  const Step s = newStep("QMV-675", given);
  EXPECT_EQ(s.ch, 0);
  EXPECT_EQ(s.css, 28);  // round(16 + 35 × 0.35)
}

// A screen has one outlet more than it has decks, the last being for what falls through: three
// decks give four outlets. A list given too short is filled up with "P", so {"a"} becomes {"a",
// "P", "P", "P"}.
TEST(NewStep, ScreenGetsOneOutletPerDeckAndDefaultApertures) {
  struct Case {
    const char* m;
    std::vector<double> mesh;        // given, empty: none
    std::vector<std::string> to;     // given, empty: none
    std::vector<double> wantMesh;
    std::vector<std::string> wantTo;
  };
  const Case cases[] = {
      {"3CSQ-2460", {}, {}, {31.5, 10, 5}, {"P", "P", "P", "P"}},
      {"3CSQ-2460", {10, 5, 3}, {"a", "+", "P", "b"}, {10, 5, 3}, {"a", "+", "P", "b"}},
      {"3CSQ-2460", {}, {"a"}, {31.5, 10, 5}, {"a", "P", "P", "P"}},
      {"CSQ-2460", {}, {}, {31.5}, {"P", "P"}},
      {"2CSQ-2460", {}, {}, {31.5, 5}, {"P", "P", "P"}},
      {"4CSQ-2460", {}, {}, {31.5, 20, 10, 5}, {"P", "P", "P", "P", "P"}},
  };
  for (const Case& c : cases) {
    Step given;
    given.mesh = c.mesh;
    given.to = c.to;
    const Step s = newStep(c.m, given);
    EXPECT_EQ(s.mesh, c.wantMesh) << c.m;
    EXPECT_EQ(s.to, c.wantTo) << c.m;
  }
}

TEST(NewStep, JsonOverridesReplaceDefaultsAndKeepUnknownKeys) {
  // The JSON leaves out the chamber, so the default 4 remains while css is replaced. The key
  // "note" has no field in Step but must still come out again in toJson.
  const Step s = newStepFromJson("QMV-675", Json::parse(R"({"n": 3, "css": 30, "to": ["k9"], "note": "客户要求"})"));
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(s.css, 30);
  EXPECT_EQ(s.ch, 4);
  EXPECT_EQ(s.to, std::vector<std::string>{"k9"});
  EXPECT_EQ(toJson(s)["note"], "客户要求");
  // rfind with position 0 looks at the start of the string alone, so this asks whether the id
  // begins with 's'.
  EXPECT_EQ(s.id.rfind('s', 0), 0u);
}

TEST(NewStep, IdsAreUniqueAndNeverOutletMarkers) {
  std::set<std::string> seen;
  for (int k = 0; k < 2000; ++k) {
    const std::string id = newStep("QMV-560").id;
    EXPECT_TRUE(seen.insert(id).second) << id;
    EXPECT_NE(id, "P");
    EXPECT_NE(id, "+");
    // Ids share the outlet lists with "P" and "+", and belt keys such as "P:h" start with "P:". An
    // id of that form could not be told apart from them.
    EXPECT_NE(id.rfind("P:", 0), 0u);
  }
}

TEST(NewStep, IdAvoidsIdsAlreadyInTheScheme) {
  Scheme s = newScheme();
  for (int k = 0; k < 50; ++k) {
    Step st = newStep("QMV-560");
    st.id = newStepId(&s);
    // A negative index means the id is not in use yet. The step is added afterwards, so each round
    // has one more id to avoid.
    EXPECT_LT(indexOf(s, st.id), 0);
    s.steps.push_back(st);
  }
}

}  // namespace
}  // namespace vude::scheme
