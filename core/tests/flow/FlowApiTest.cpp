/*
 * Calls the flow functions through the JSON interface and checks the keys, shapes and values that
 * come back. Schemes come from buildPreset or from JSON text and are passed whole with each call,
 * so a test changes a plant by editing the JSON between two calls. A plant that can't settle is a
 * successful answer with bad set, while a scheme that can't be read makes the call itself fail.
 */
#include <gtest/gtest.h>

#include "../CallHelpers.h"

namespace vude::api {
namespace {

using test::ok;

TEST(FlowApi, MassBalanceAnswersTheFlowResult) {
  const Json s = ok("buildPreset", {{"i", 2}});
  const Json f = ok("massBalance", {{"scheme", s}});
  EXPECT_EQ(f["bad"], false);
  ASSERT_EQ(f["st"].size(), 4u);
  const Json& screen = f["st"][3];
  for (const char* k : {"all", "by", "q", "cap", "lo", "r", "need", "d97", "st", "outs", "warn"})
    EXPECT_TRUE(screen.contains(k)) << k;
  EXPECT_EQ(screen["st"], "ok");
  EXPECT_EQ(screen["outs"].size(), 3u);
  EXPECT_TRUE(screen["outs"][0].contains("d50"));
  // dest: for every step and outlet, [effective target, outlet index].
  EXPECT_EQ(f["dest"][0].dump(), R"([["k1",0]])");
  EXPECT_EQ(f["dest"][3].dump(), R"([["k2",0],["P",1],["P",2]])");
  ASSERT_EQ(f["prods"].size(), 2u);
  EXPECT_EQ(f["prods"][0]["s"], "k3");
  EXPECT_EQ(f["prods"][0]["lo"], 10);
  EXPECT_EQ(f["prods"][0]["hi"], 25);
  EXPECT_EQ(f["prods"][0]["name"], "");
  EXPECT_GT(f["st"][1]["by"].get<double>(), 0);
}

TEST(FlowApi, AutoCountAndLabels) {
  Json s = ok("buildPreset", {{"i", 3}});
  // Only the tonnage is raised. The counts in the answer must follow from the scheme passed in,
  // not from the preset.
  s["tph"] = 900;
  const Json counted = ok("autoCount", {{"scheme", s}});
  EXPECT_GT(counted["steps"][2]["n"].get<int>(), 1);
  EXPECT_EQ(counted["steps"][0]["n"], 1);  // feeders always run alone
  EXPECT_EQ(ok("sizeRangeLabel", {{"product", {{"lo", 10}, {"hi", 31.5}}}}), "10–31.5 mm");
  EXPECT_EQ(ok("sizeRangeLabel", {{"product", {{"lo", 31.5}, {"hi", nullptr}}}}), "31.5 mm 以上");
}

TEST(FlowApi, LoadThresholdsAndTheDefaultNameForThePage) {
  // Loads above 0.92 × capacity are tight, above 1.02 × short.
  EXPECT_EQ(ok("loadThresholds", Json::object()), (Json{{"tight", 0.92}, {"over", 1.02}}));
  EXPECT_EQ(ok("defaultSchemeName", Json::object()), "破碎筛分生产线");
}

TEST(FlowApi, RunawayIsAResultNotAnError) {
  // Every outlet of s leads back to c, so 200 t/h keeps entering and nothing can leave.
  const Json s = Json::parse(R"({"tph": 200, "top": 500, "steps": [
    {"id": "f", "m": "VFT-1003", "n": 1, "to": ["c"]},
    {"id": "c", "m": "QMV-560", "n": 1, "to": ["s"], "css": 19},
    {"id": "s", "m": "3CSQ-2460", "n": 1, "to": ["c", "c", "c", "c"], "mesh": [31.5, 10, 5]}]})");
  EXPECT_EQ(ok("massBalance", {{"scheme", s}})["bad"], true);
  // A step with nothing but a model is refused as input, so this call gives no flow result.
  const Answer a = call("massBalance", R"({"scheme": {"steps": [{"m": "QMV-560"}]}})");
  EXPECT_FALSE(a.ok);
}

}  // namespace
}  // namespace vude::api
