/*
 * Drives the catalog through the JSON call interface, as the page does, and checks answers, error
 * messages and the user's own products. The helpers ok and error state which outcome is expected
 * and hand back the parsed answer or its message. The calls share one catalog that outlives each
 * call, so a test that merges products must clear them again.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "api/Call.h"

using vude::api::call;
using Json = nlohmann::ordered_json;

namespace {

Json ok(const char* name, const std::string& args) {
  const auto a = call(name, args);
  EXPECT_TRUE(a.ok) << name << ' ' << args << " -> " << a.json;
  return Json::parse(a.json);
}

std::string error(const char* name, const std::string& args) {
  const auto a = call(name, args);
  EXPECT_FALSE(a.ok) << name << ' ' << args << " -> " << a.json;
  return Json::parse(a.json).value("error", "");
}

}  // namespace

TEST(CatalogApi, AnswersUnderTheStoredKeys) {
  const Json cone = ok("lookupModel", R"({"m":"QMV-560"})");
  EXPECT_EQ(cone["kind"], "cone");
  EXPECT_EQ(cone["ch"].size(), 7u);
  // Chambers and rows count from 0, so this is the fourth row of the fifth chamber, the same
  // chamber that ch 4 selects in the queries below.
  EXPECT_EQ(cone["ch"][4]["t"][3], Json::parse("[19,157,288]"));
  EXPECT_TRUE(ok("lookupModel", R"({"m":"qmv-560"})").is_null());
  EXPECT_EQ(ok("allModels", "{}").size(), 217u);
  EXPECT_TRUE(ok("builtinModel", R"({"m":"JRV-710"})").is_object());

  const Json q = ok("capacityAt", R"({"step":{"m":"JKQ-1200×1500II","css":190}})");
  EXPECT_NEAR(q[0].get<double>(), 372.38, 0.01);
  EXPECT_NEAR(q[1].get<double>(), 531.98, 0.01);
  // 20.5 is not a row of the chamber: the answer lies 5.5 and 10 above the row for 19, found by
  // interpolation.
  EXPECT_EQ(ok("capacityAt", R"({"step":{"m":"QMV-560","ch":4,"css":20.5}})"), Json::parse("[162.5,298]"));
  EXPECT_EQ(ok("settingRange", R"({"step":{"m":"QMV-675","ch":4}})"), Json::parse("[16,38]"));
  EXPECT_TRUE(ok("settingRange", R"({"step":{"m":"RGV-600×130"}})").is_null());
  EXPECT_EQ(ok("maxFeedOf", R"({"step":{"m":"GRQ50 Max"}})"), 50);
  EXPECT_TRUE(ok("maxFeedOf", R"({"step":{"m":"中间料仓 30 方"}})").is_null());
  // po counts from 0, so 1 picks the second power option.
  EXPECT_EQ(ok("stepPowerText", R"({"step":{"m":"KLZ-1100","po":1}})"), "2×250");
  // Of the alternatives split by a slash the first counts: 2 × 37 = 74.
  EXPECT_EQ(ok("powerKw", R"({"p":"2×37/2×45"})"), 74);
  // Below the first row the curve runs to the origin: 0.2 × 5 / 10 = 0.1. Extending the line
  // through the two rows would give 0.
  EXPECT_EQ(ok("curveAt", R"({"rows":[[10,0.2],[20,0.6]],"x":5})"), 0.1);
  // Column 0 holds x, so column 2 is the last figure of each row, and halfway between 2 and 4 is
  // 3.
  EXPECT_EQ(ok("tableAt", R"({"rows":[[10,1,2],[20,3,4]],"x":15,"column":2})"), 3);
  EXPECT_EQ(ok("isScreen", R"({"m":"MSQ6516-3"})"), true);
  EXPECT_EQ(ok("isScreen", R"({"m":"WSQ-915"})"), false);
  EXPECT_EQ(ok("isCrusher", R"({"m":"MJQ710J"})"), true);
  // An unknown model is answered with false, not with an error.
  EXPECT_EQ(ok("isCrusher", R"({"m":"没有"})"), false);
  const Json kinds = ok("kindTable", "{}");
  EXPECT_EQ(kinds["kinds"].size(), 8u);
  EXPECT_EQ(kinds["categories"].size(), 9u);
}

TEST(CatalogApi, BadArgumentsGetAChineseMessage) {
  struct Case {
    const char* name;
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"lookupModel", "{}", "缺少参数 m"},
      {"capacityAt", R"({"step":{"m":"QMV-999"}})", "目录里没有这个型号：QMV-999"},
      {"capacityAt", R"({"step":"QMV-560"})", "参数 step 应为对象"},
      {"capacityAt", R"({"step":{"m":"QMV-560","css":"19"}})", "步骤的 css 应为数字"},
      {"settingRange", R"({"step":{"m":"QMV-560","ch":"4"}})", "步骤的 ch 应为数字"},
      {"powerKw", R"({"p":220})", "参数 p 应为文字"},
      {"curveAt", R"({"rows":[[1]],"x":1})", "表格的每一行都应是数字列表"},
      {"curveAt", R"({"rows":[5],"x":1})", "曲线的每一行都应是 [x, y]"},
      {"tableAt", R"({"rows":[[1,2]],"x":1,"column":2})", "表格的行里没有第 2 列"},
      {"tableAt", R"({"rows":[[1,2]],"x":1,"column":0})", "参数 column 应为 1 或更大的整数"},
      {"mergeUserProducts", R"({"products":"x"})", "参数 products 应为对象或列表"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.name, c.args), c.says) << c.name << ' ' << c.args;
}

TEST(CatalogApi, MergeReplacesTheUserLayerOfThePagesCatalog) {
  const Json report = ok("mergeUserProducts", R"({"products":{"a":{"m":"JRV-710","price":5},"b":{"m":"我的筛","kind":"screen","W":2,"l":6,"k":2}}})");
  // JRV-710 is already built in and counts as an override; the screen is new and counts as own.
  // Only the new one lengthens the list, from 217 to 218.
  EXPECT_EQ(report, Json::parse(R"({"own":1,"overrides":1,"skipped":0})"));
  EXPECT_EQ(ok("lookupModel", R"({"m":"JRV-710"})")["psrc"], "自己改的价");
  EXPECT_EQ(ok("builtinModel", R"({"m":"JRV-710"})")["price"], 0);
  EXPECT_EQ(ok("isScreen", R"({"m":"我的筛"})"), true);
  EXPECT_EQ(ok("allModels", "{}").size(), 218u);

  // An empty set removes the user layer. Without this step the counts of 217 would fail in tests
  // that run later in the same process.
  ok("mergeUserProducts", R"({"products":{}})");
  EXPECT_FALSE(ok("lookupModel", R"({"m":"JRV-710"})").contains("mine"));
  EXPECT_TRUE(ok("lookupModel", R"({"m":"我的筛"})").is_null());
  EXPECT_EQ(ok("allModels", "{}").size(), 217u);
}
