// The batch answer is the single functions' answers, step by step: that is
// what lets the cards ask once per edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/Call.h"

namespace {

using Json = nlohmann::ordered_json;

Json ask(const std::string& name, const Json& args) {
  auto a = vude::api::call(name, args.dump());
  Json j = Json::parse(a.json);
  return a.ok ? j : Json{{"error", j["error"]}};
}

// Editing queries answer {scheme, result}; a failing single call stands for "nothing".
Json single(const std::string& name, const Json& args) {
  Json a = ask(name, args);
  if (a.is_object() && a.contains("error")) return nullptr;
  return a.is_object() && a.contains("result") && a.contains("scheme") ? a["result"] : a;
}

// A long plant built with the page's own editing operation: feeder and jaw,
// then screens and cones in turn, each appended where the flow connects it.
Json generatedPlant(int steps) {
  const Json all = ask("allModels", Json::object());
  auto first = [&](const char* kind) {
    for (const Json& r : all)
      if (r["kind"] == kind) return r["m"].get<std::string>();
    ADD_FAILURE() << "no model of kind " << kind;
    return std::string();
  };
  Json s = ask("newScheme", Json::object());
  s["tph"] = 600;
  for (int k = 0; k < steps; ++k) {
    const char* kind = k == 0 ? "feeder" : k == 1 ? "jaw" : k % 2 ? "cone" : "screen";
    s = ask("addStep", Json{{"scheme", s}, {"m", first(kind)}})["scheme"];
  }
  return s;
}

struct Seen {
  int cands = 0, nbrs = 0, partners = 0, same = 0, ticked = 0;
};

// Asked with the open tables named, an open table is written whole and a
// closed one as its ticked rows and the count of all its rows.
void expectClosedTablesShortened(const std::string& label, const Json& args, const Json& whole, Seen& seen) {
  const Json& steps = args["scheme"]["steps"];
  const Json open = steps.empty() ? Json::array() : Json::array({steps[0]["id"]});
  Json withOpen = args;
  withOpen["open"] = open;
  const Json part = ask("cardFacts", withOpen);
  ASSERT_EQ(part.size(), whole.size()) << label;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const std::string at = label + ", step " + std::to_string(i);
    const Json& full = whole[i]["cands"];
    if (i == 0 || !full.is_array()) {
      EXPECT_EQ(part[i], whole[i]) << at;
      continue;
    }
    Json ticked = Json::array();
    for (const Json& r : full)
      if (r["feed"]["on"] == true || r["out"]["on"] == true) ticked.push_back(r);
    seen.ticked += static_cast<int>(ticked.size());
    EXPECT_EQ(part[i]["cands"], ticked) << at;
    EXPECT_EQ(part[i]["nc"], full.size()) << at;
    Json rest = part[i];
    rest.erase("nc");
    rest["cands"] = full;
    EXPECT_EQ(rest, whole[i]) << at;
  }
}

void expectSameAsSingleCalls(const std::string& label, const Json& scheme, const Json& P, Seen& seen) {
  Json args{{"scheme", scheme}};
  if (!P.is_null()) args["P"] = P;
  const Json batch = ask("cardFacts", args);
  ASSERT_TRUE(batch.is_array()) << label << ": " << batch.dump();
  const Json& steps = scheme["steps"];
  ASSERT_EQ(batch.size(), steps.size()) << label;
  expectClosedTablesShortened(label, args, batch, seen);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& f = batch[i];
    const Json& S = steps[i];
    const std::string at = label + ", step " + std::to_string(i);
    const int n = static_cast<int>(i);
    Json merge{{"scheme", scheme}, {"id", S["id"]}};
    if (!P.is_null()) merge["P"] = P;
    EXPECT_EQ(f["title"], single("stepTitle", {{"scheme", scheme}, {"i", n}})) << at;
    EXPECT_EQ(f["range"], single("settingRange", {{"step", S}})) << at;
    EXPECT_EQ(f["cands"], single("mergeCandidates", merge)) << at;
    EXPECT_EQ(f["nbrs"], single("neighboursOf", {{"scheme", scheme}, {"i", n}})) << at;
    EXPECT_EQ(f["partners"], single("beltPartners", {{"scheme", scheme}, {"id", S["id"]}})) << at;
    ASSERT_EQ(f["same"].size(), S["to"].size()) << at;
    for (std::size_t j = 0; j < S["to"].size(); ++j) {
      Json one = single("sameTargetOutlets", {{"scheme", scheme}, {"id", S["id"]}, {"j", static_cast<int>(j)}});
      EXPECT_EQ(f["same"][j], one) << at << ", outlet " << j;
      seen.same += !one.empty();
    }
    seen.cands += !f["cands"].empty();
    seen.nbrs += f["nbrs"].is_array() && !f["nbrs"].empty();
    seen.partners += !f["partners"].empty();
  }
}

TEST(CardFacts, EqualTheSingleCallsForEveryStep) {
  std::vector<std::pair<std::string, Json>> plants;
  const Json names = ask("presetList", Json::object());
  for (std::size_t k = 0; k < names.size(); ++k)
    plants.emplace_back("preset " + std::to_string(k + 1), ask("buildPreset", Json{{"i", k}}));
  plants.emplace_back("generated plant", generatedPlant(40));
  // Two cones grouped by hand in a stored scheme, the member still
  // discharging on its own: the layout questions see the group aligned, the
  // others the scheme as given, exactly as the single functions do.
  Json grouped = generatedPlant(12);
  Json& steps = grouped["steps"];
  ASSERT_NE(steps[3]["to"], steps[5]["to"]);
  steps[5]["par"] = steps[3]["id"];
  plants.emplace_back("hand-made group", grouped);

  Seen seen;
  for (const auto& [label, scheme] : plants) {
    expectSameAsSingleCalls(label, scheme, nullptr, seen);
    // With the caller's positions, as the page passes the evaluation's: moved
    // apart, so that positions that were not passed on would show.
    Json P = ask("layoutPlant", Json{{"scheme", scheme}})["P"];
    for (std::size_t i = 0; i < P.size(); ++i)
      if (P[i].is_object()) P[i]["x"] = P[i]["x"].get<double>() + 40.0 * static_cast<double>(i);
    if (!P.empty()) P[P.size() - 1] = nullptr;
    expectSameAsSingleCalls(label + " with positions", scheme, P, seen);
  }
  // Every kind of fact was compared with a non-empty answer somewhere.
  EXPECT_GT(seen.cands, 0);
  EXPECT_GT(seen.nbrs, 0);
  EXPECT_GT(seen.partners, 0);
  EXPECT_GT(seen.same, 0);
  EXPECT_GT(seen.ticked, 0);
}

TEST(CardFacts, UnusableSchemeIsAnErrorAnswer) {
  for (const char* args : {R"({})", R"({"scheme":[1]})", R"({"scheme":{"steps":"x"}})"}) {
    auto a = vude::api::call("cardFacts", args);
    EXPECT_FALSE(a.ok) << args;
  }
}

}  // namespace
