/*
 * Checks the library of ready-made schemes behind presetList and buildPreset. Broad tests go over
 * the whole list for valid, repeatable schemes whose outlets all lead somewhere. Others pin the
 * details of single presets, as the description of a preset and the catalog defaults of its
 * machines both shape the finished steps.
 */
#include <gtest/gtest.h>

#include "scheme/Presets.h"

namespace vude::scheme {
namespace {

// Goes through text to get a plain nlohmann::json, whose objects compare equal whatever the order
// of their keys.
nlohmann::json plain(const Json& j) { return nlohmann::json::parse(j.dump()); }

// A preset is chosen by its index, so the order of titles is part of the contract. Inserting one
// in the middle would make an index build another scheme.
TEST(Presets, SevenTitlesInLibraryOrder) {
  const auto& titles = presetList();
  ASSERT_EQ(titles.size(), 7u);
  EXPECT_EQ(titles[0], "一粗两细：QMC-675 粗破，两台 QMV-675 细破，共用出料皮带");
  EXPECT_EQ(titles[1], "玄武岩 800–1000 吨，四种骨料加道砟");
  EXPECT_EQ(titles[6], "移动破碎站");
}

TEST(Presets, EveryPresetBuildsValidAndReproducibly) {
  for (int p = 0; p < static_cast<int>(presetList().size()); ++p) {
    // Building twice shows that nothing random gets in. Steps made by newStep alone would get
    // differing ids, while presets number theirs k0, k1 and so on by position.
    const Scheme a = buildPreset(p);
    const Scheme b = buildPreset(p);
    const Json stored = toJson(a);
    EXPECT_EQ(schemeProblem(stored), std::nullopt) << p;
    EXPECT_EQ(stored.dump(), toJson(b).dump()) << p;
    ASSERT_FALSE(a.steps.empty());
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
      EXPECT_EQ(a.steps[i].id, "k" + std::to_string(i)) << p;
      for (const std::string& t : a.steps[i].to)
        EXPECT_TRUE(t == "P" || t == "+" || indexOf(a, t) >= 0) << p << ' ' << t;
    }
    // The header's own feed lump always replaces the default.
    EXPECT_NE(a.top, kDefaultTopMm) << p;
  }
}

TEST(Presets, OutOfRangeIsRefused) {
  EXPECT_THROW(buildPreset(-1), std::out_of_range);
  // With seven presets the last valid index is 6, so 7 is the first one past the end.
  EXPECT_THROW(buildPreset(7), std::out_of_range);
}

TEST(Presets, FirstPresetCarriesItsSharedBelt) {
  const Json s = plain(toJson(buildPreset(0)));
  EXPECT_EQ(s["name"], "一粗两细骨料生产线");
  EXPECT_EQ(s["tph"], 500);
  EXPECT_EQ(s["top"], 1000);
  const auto& st = s["steps"];
  // Steps 3 and 5 carry the same key, k4, so both discharge onto one belt to that screen. Step 5
  // also names k3 in "at", while step 3 has no such field.
  EXPECT_EQ(st[3]["sh"], nlohmann::json::parse(R"(["k4"])"));
  EXPECT_EQ(st[5]["sh"], nlohmann::json::parse(R"(["k4"])"));
  EXPECT_EQ(st[5]["at"], "k3");
  EXPECT_FALSE(st[3].contains("at"));
  EXPECT_EQ(st[4]["to"], nlohmann::json::parse(R"(["k5", "P", "k6"])"));
  EXPECT_EQ(st[4]["n"], 2);
}

TEST(Presets, DescriptionOptionsAndCatalogDefaultsBothApply) {
  struct Case {
    int preset;
    int step;
    const char* json;  // the fields the step must carry (a subset)
  };
  const Case cases[] = {
      {0, 1, R"({"m": "JKQ-1200×1500II", "css": 180, "to": ["k2"]})"},
      {0, 3, R"({"m": "QMC-675", "ch": 1, "css": 49})"},  // defaults: chamber and setting
      {0, 5, R"({"m": "QMV-675", "n": 2, "ch": 4, "css": 24})"},
      {1, 2, R"({"m": "QMC-560", "n": 2, "ch": 1, "css": 38})"},
      {1, 3, R"({"to": ["k4", "+", "P", "k5"], "mesh": [65, 50, 35], "pn": [null, null, "30–65 mm 道砟"],
                 "split": [0, 50, 50]})"},
      {1, 4, R"({"m": "QMV-560", "n": 3, "ch": 4, "css": 19})"},
      {1, 5, R"({"m": "KLZ-1100", "use": "整形", "to": ["k6"]})"},
      {1, 6, R"({"pn": ["20–31.5 mm"], "to": ["P", "P", "P", "P"]})"},
      {2, 2, R"({"m": "QMV-560", "css": 22, "ch": 0})"},
      {5, 4, R"({"to": ["k3", "P", "+", "k5"], "mesh": [10, 5, 3]})"},
      {5, 5, R"({"m": "WSQ-915", "to": ["P"]})"},
      {6, 0, R"({"m": "MJQ710J", "css": 140, "to": ["k1"]})"},
  };
  for (const Case& c : cases) {
    const nlohmann::json st = plain(toJson(buildPreset(c.preset)))["steps"][c.step];
    const nlohmann::json want = nlohmann::json::parse(c.json);
    // Loops over the wanted fields and not those of the step, so fields missing from the table are
    // not compared.
    for (auto it = want.begin(); it != want.end(); ++it)
      EXPECT_EQ(st[it.key()], it.value()) << "preset " << c.preset + 1 << " k" << c.step << ' ' << it.key();
  }
}

TEST(Presets, AStepAddedLaterGetsAnOrdinaryId) {
  // Preset ids start with 'k' and new ones with 's', so a step added later can't take the id of a
  // preset step.
  Scheme s = buildPreset(2);
  Step added = newStep("QMV-560");
  added.id = newStepId(&s);
  EXPECT_EQ(added.id[0], 's');
  EXPECT_LT(indexOf(s, added.id), 0);
}

}  // namespace
}  // namespace vude::scheme
