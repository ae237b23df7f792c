// Stored numbers outside what the page could ever have entered are brought
// into range when a scheme is read, so every answer stays a real figure.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../CallHelpers.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

using api::test::ok;

TEST(StoredRanges, UnitCountIsHeldToItsKindsLimit) {
  struct Case {
    const char* model;
    int want;  // the kind's limit
  };
  const Case cases[] = {{"RGV-380×95II", 1}, {"中间料仓 30 方", 1}, {"MJQ710J", 1}, {"MSQ6516-3", 1},
                        {"CSQ-1545", 4},     {"WSQ-915", 4},       {"QMC-560", 6}, {"JRV-690", 6},
                        {"不在库里的型号", 6}};
  for (const Case& c : cases) {
    for (double n : {1e9, 1e300}) {
      Json j = {{"id", "a"}, {"m", c.model}, {"n", n}, {"to", Json::array({"P"})}};
      EXPECT_EQ(stepFromJson(j).n, c.want) << c.model << " n " << n;
    }
    Json two = {{"id", "a"}, {"m", c.model}, {"n", 2}, {"to", Json::array({"P"})}};
    EXPECT_EQ(stepFromJson(two).n, std::min(2, c.want)) << c.model << " within the limit stays";
  }
}

TEST(StoredRanges, ThroughputLumpSplitAndPositionsAreClamped) {
  const Json stored = Json::parse(R"({"name": "x", "rock": "玄武岩", "tph": -40, "top": 1e9,
    "room": {"x": -1e308, "z": 1e308, "r": 7},
    "steps": [{"id": "a", "m": "CSQ-1545", "n": 1, "to": ["P", "P"], "split": [-20, 250],
               "mesh": [1e308, 0.1], "x": 1e308, "z": -1e308, "r": -1, "pp": {"1": {"x": 5e9, "z": 3}}}]})");
  const Scheme s = schemeFromJson(stored);
  EXPECT_EQ(s.tph, 5);
  EXPECT_EQ(s.top, 2000);
  const Step& st = s.steps[0];
  EXPECT_EQ(st.split, (std::vector<double>{0, 100}));
  EXPECT_EQ(st.mesh, (std::vector<double>{1000, 0.5}));
  EXPECT_EQ(*st.x, 2000);
  EXPECT_EQ(*st.z, -2000);
  EXPECT_EQ(*st.r, 3);
  EXPECT_EQ(st.pp.at(1).x, 2000);
  EXPECT_EQ(st.pp.at(1).z, 3);
  EXPECT_EQ(*s.room->x, -2000);
  EXPECT_EQ(*s.room->z, 2000);
  EXPECT_EQ(*s.room->r, 3);

  Json big = stored;
  big["tph"] = 1e300;
  EXPECT_EQ(schemeFromJson(big).tph, 5000);
  big["tph"] = 350.5;  // inside the range nothing changes
  EXPECT_EQ(schemeFromJson(big).tph, 350.5);
}

// Every number of an answer, wherever it sits.
void expectFinite(const nlohmann::json& j, const std::string& where) {
  if (j.is_number()) {
    EXPECT_TRUE(std::isfinite(j.get<double>())) << where;
  } else if (j.is_structured()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      expectFinite(*it, where + "/" + (j.is_object() ? it.key() : std::string("[]")));
  }
}

TEST(StoredRanges, AbsurdStoredNumbersEvaluateToRealFigures) {
  Json s = ok("buildPreset", {{"i", 0}});
  s["tph"] = 1e308;
  s["room"] = {{"x", 1e308}, {"z", -1e308}};
  for (Json& st : s["steps"]) {
    st["n"] = 1e9;
    st["x"] = -1e308;
    if (st.contains("split")) {
      for (Json& v : st["split"]) v = -500;
    }
  }
  const nlohmann::json ev = nlohmann::json::parse(ok("evaluatePlant", {{"scheme", s}}).dump());
  expectFinite(ev, "");
  // Each step keeps at most its kind's limit (6 for any machine): no runaway machine count.
  EXPECT_LE(ev["n"].get<double>(), 6.0 * static_cast<double>(s["steps"].size()));
  EXPECT_FALSE(ev["Y"]["room"].is_null());
  for (const auto& kw : {ev["kw"], ev["bkw"]}) EXPECT_LT(kw.get<double>(), 1e6);
}

}  // namespace
}  // namespace vude::scheme
