/*
 * Checks the scheme methods as the page calls them, by method name with JSON arguments, through
 * the helpers ok and refusal. The rules themselves have their own tests, so these look at the
 * boundary: what JSON goes in and comes back, which stored values count as valid, and whether a
 * refusal tells the user what is wrong. A scheme is passed in whole with each call, and the
 * changed one is the return value.
 */
#include <gtest/gtest.h>

#include "../CallHelpers.h"

namespace vude::api {
namespace {

using test::ok;
using test::refusal;

TEST(SchemeApi, ConstructionAndPresets) {
  // Comparing the text also fixes the order of the keys, not just their values.
  EXPECT_EQ(ok("newScheme", Json::object()).dump(),
            R"({"name":"新方案","rock":"玄武岩","tph":200,"top":600,"steps":[]})");
  const Json step = ok("newStep", {{"m", "QMV-675"}, {"overrides", {{"n", 2}}}});
  EXPECT_EQ(step["ch"], 4);
  EXPECT_EQ(step["css"], 24);
  EXPECT_EQ(step["n"], 2);
  const Json into = ok("buildPreset", {{"i", 6}});
  // Passing the scheme lets the new id be checked against the ids already in it.
  const std::string id = ok("newStep", {{"m", "QMV-560"}, {"scheme", into}})["id"];
  EXPECT_EQ(id[0], 's');
  EXPECT_EQ(ok("presetList", Json::object()).size(), 7u);
  const Json p = ok("buildPreset", {{"i", 1}});
  EXPECT_EQ(p["steps"][3]["pn"].dump(), R"([null,null,"30–65 mm 道砟"])");
  EXPECT_EQ(p["steps"][0]["id"], "k0");
}

TEST(SchemeApi, ValidityOfStoredValues) {
  struct Case {
    const char* value;
    bool valid;
  };
  // The valid rows show how little is needed: a list of steps, where a step has a known model and
  // a list of outlets. Model names are compared exactly, so lower case is refused, and a single
  // string does not pass for a list.
  const Case cases[] = {
      {R"({"steps": []})", true},
      {R"({"steps": [{"id": "a", "m": "QMV-560", "n": 1, "to": ["P"]}]})", true},
      {R"({"steps": [{"id": "a", "m": "QMV-561", "n": 1, "to": ["P"]}]})", false},
      {R"({"steps": [{"id": "a", "m": "qmv-560", "n": 1, "to": ["P"]}]})", false},
      {R"({"steps": [{"id": "a", "m": "QMV-560", "n": 1}]})", false},
      {R"({"steps": [{"id": "a", "m": "QMV-560", "to": "P"}]})", false},
      {R"({"steps": {}})", false},
      {R"({"name": "x"})", false},
      {R"([1])", false},
      {R"(null)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ok("isValidScheme", {{"value", Json::parse(c.value)}}), c.valid) << c.value;
}

TEST(SchemeApi, RefusalsNameTheProblem) {
  const Json unknown = Json::parse(R"({"steps": [{"id": "a", "m": "QMV-561", "n": 1, "to": ["P"]}]})");
  // The message must contain the unknown model, so that the user can find the step to correct.
  EXPECT_NE(refusal("normaliseGroups", {{"scheme", unknown}}).find("QMV-561"), std::string::npos);
  const Json noTo = Json::parse(R"({"steps": [{"id": "a", "m": "QMV-560", "n": 1}]})");
  EXPECT_NE(refusal("stepTitle", {{"scheme", noTo}, {"i", 0}}).find("出料去向"), std::string::npos);
  EXPECT_FALSE(refusal("buildPreset", {{"i", 7}}).empty());
  EXPECT_FALSE(refusal("newStep", {{"m", "不存在的机器"}}).empty());
  const Json one = Json::parse(R"({"steps": [{"id": "a", "m": "QMV-560", "n": 1, "to": ["P"]}]})");
  // The scheme has one step, so index 1 is already past the end.
  EXPECT_FALSE(refusal("crushingStage", {{"scheme", one}, {"i", 1}}).empty());
}

TEST(SchemeApi, GroupsUnitsAndNames) {
  // The scheme is untidy on purpose: f feeds the group member m, one count is a fraction, another
  // is text, and "keep" is a key that Step doesn't know.
  const Json s = Json::parse(R"({"name": "x", "tph": 100, "steps": [
    {"id": "f", "m": "RGV-490×110II", "n": 1, "to": ["m"]},
    {"id": "h", "m": "QMV-560", "n": 2.7, "to": ["P"]},
    {"id": "m", "m": "QMV-560", "n": "3", "to": ["P"], "par": "h", "keep": [1]}]})");
  const Json g = ok("normaliseGroups", {{"scheme", s}});
  EXPECT_EQ(g["steps"][0]["to"].dump(), R"(["h"])");
  // The head h makes a product, so the group's belt key is "P:h". The member gets it because it
  // discharges over the head's belt.
  EXPECT_EQ(g["steps"][2]["sh"].dump(), R"(["P:h"])");
  EXPECT_EQ(g["steps"][2]["keep"].dump(), "[1]");
  // This call gets the original s, not the result g above, so the two kinds of clean-up are tested
  // apart. The count 2.7 is cut down to 2, not rounded to 3, and the text "3" becomes a number.
  const Json u = ok("normaliseUnits", {{"scheme", s}});
  EXPECT_EQ(u["steps"][1]["n"], 2);
  EXPECT_EQ(u["steps"][2]["n"], 3);
  EXPECT_EQ(u["steps"][0]["to"].dump(), R"(["m"])");  // nothing else changes
  EXPECT_EQ(ok("stepTitle", {{"scheme", s}, {"i", 2}}), "粗碎");
  EXPECT_EQ(ok("crushingStage", {{"scheme", s}, {"i", 1}}), 0);
}

}  // namespace
}  // namespace vude::api
