// A crusher's setting changes none of the card facts: the page keeps the
// facts it has across a setting edit instead of asking again, so a fact that
// starts to read the setting must make the page ask again (web/flow/cardFacts.js).
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "api/Call.h"

namespace {

using Json = nlohmann::ordered_json;

Json ask(const std::string& name, const Json& args) {
  auto a = vude::api::call(name, args.dump());
  EXPECT_TRUE(a.ok) << name << ": " << a.json;
  return Json::parse(a.json);
}

TEST(CardFacts, AreTheSameWhateverACrusherIsSetTo) {
  const Json names = ask("presetList", Json::object());
  int crushers = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const Json s = ask("buildPreset", Json{{"i", k}});
    const Json before = ask("cardFacts", Json{{"scheme", s}});
    for (std::size_t i = 0; i < s["steps"].size(); ++i) {
      if (!s["steps"][i].contains("css")) continue;
      ++crushers;
      const Json range = before[i]["range"];
      const double css = s["steps"][i]["css"].get<double>();
      // Both ends of the range, a step outside it, and no setting at all.
      const Json settings[] = {range.is_array() ? range[0] : Json(css - 1), range.is_array() ? range[1] : Json(css + 1),
                               Json(css + 1000), Json(nullptr)};
      for (const Json& v : settings) {
        Json t = s;
        if (v.is_null())
          t["steps"][i].erase("css");
        else
          t["steps"][i]["css"] = v;
        EXPECT_EQ(ask("cardFacts", Json{{"scheme", t}}), before)
            << "preset " << k + 1 << ", step " << i + 1 << ", setting " << v.dump();
      }
    }
  }
  EXPECT_GT(crushers, 0);
}

}  // namespace
