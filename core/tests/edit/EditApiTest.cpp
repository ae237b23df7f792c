/*
 * Calls the editing operations by name through api::call, with arguments and answers as JSON text.
 * A successful answer holds the operation's result and, for an edit, the changed scheme. The
 * scheme travels in the arguments, so a test that edits twice passes the scheme of the first
 * answer into the second call. An operation that declines still answers ok, with a null result,
 * while unusable arguments answer not ok with an error text.
 */
#include <gtest/gtest.h>

#include "api/Call.h"
#include "api/Registry.h"

namespace vude::edit {
namespace {

using api::Json;

// Uses EXPECT because an ASSERT returns without a value and cannot stand in a function that
// returns Json. After a failure the answer is still parsed and the test goes on with it.
Json callOk(const char* name, const Json& args) {
  auto a = api::call(name, args.dump());
  EXPECT_TRUE(a.ok) << name << ": " << a.json;
  return Json::parse(a.json);
}

// k2 alone has a manual position, x 12 and z 0, which the bin test relies on. memo and note are
// there to show that an edit carries unknown keys through.
Json chain() {
  return Json::parse(R"({"name":"t","rock":"玄武岩","tph":200,"top":600,"memo":"kept","steps":[
    {"id":"k0","m":"RGV-600×180","n":1,"to":["k1"]},
    {"id":"k1","m":"JKQ-1200×1500II","n":1,"to":["k2"],"css":190,"note":"mine"},
    {"id":"k2","m":"QMC-675","n":1,"to":["P"],"x":12,"z":0}]})");
}

TEST(EditApi, AnswersTheChangedSchemeAndTheResult) {
  Json a = callOk("addStep", {{"scheme", chain()}, {"m", "3CSQ-2460"}});
  ASSERT_TRUE(a["result"].is_object());
  const std::string id = a["result"]["id"];
  EXPECT_EQ(a["result"]["to"], Json::parse(R"(["P","P","P","P"])"));
  EXPECT_EQ(a["scheme"]["steps"][2]["to"][0], id);
  EXPECT_EQ(a["scheme"]["memo"], "kept") << "unknown keys survive";
  EXPECT_EQ(a["scheme"]["steps"][1]["note"], "mine");

  Json m = callOk("moveCard", {{"scheme", a["scheme"]}, {"i", 0}, {"k", 1}});
  EXPECT_TRUE(m["result"].is_null()) << "a refusal is a result";
  Json f = callOk("moveCard", {{"scheme", a["scheme"]}, {"i", 1}, {"k", 2}});
  EXPECT_EQ(f["result"], "flow");

  Json q = callOk("beltPartners", {{"scheme", chain()}, {"id", "k2"}});
  EXPECT_EQ(q["result"], Json::array());
}

TEST(EditApi, ReadsTheLayoutOrTheCallersPositions) {
  // k2 stands by hand at x 12; with the caller's positions the bin lands
  // halfway between k1 and k2.
  Json s = chain();
  s["steps"][2]["to"] = Json::array({"P"});
  Json a = callOk("insertBin", {{"scheme", s},
                                {"id", "k1"},
                                {"j", 0},
                                {"q", 300},
                                {"P", Json::parse(R"([{"x":0,"z":0},{"x":3,"z":0},{"x":12,"z":4}])")}});
  ASSERT_TRUE(a["result"].is_object());
  EXPECT_EQ(a["result"]["m"], "中间料仓 30 方");
  EXPECT_FALSE(a["result"].contains("x")) << "k1 itself has no manual position";

  // Now k1 has a manual position too, so the bin gets one: x is (3 + 12) / 2 = 7.5 and z is (0 +
  // 4) / 2 = 2. The 4 comes from the caller's list; k2's stored z of 0 would have given 0.
  s["steps"][1]["x"] = 3;
  s["steps"][1]["z"] = 0;
  Json b = callOk("insertBin", {{"scheme", s},
                                {"id", "k1"},
                                {"j", 0},
                                {"q", 300},
                                {"P", Json::parse(R"([{"x":0,"z":0},{"x":3,"z":0},{"x":12,"z":4}])")}});
  EXPECT_EQ(b["result"]["x"], 7.5);
  EXPECT_EQ(b["result"]["z"], 2);
  EXPECT_EQ(b["scheme"]["steps"][2]["id"], b["result"]["id"]);

  // Without positions the layout of the scheme itself is used.
  Json g = callOk("mergeCandidates", {{"scheme", chain()}, {"id", "k2"}});
  EXPECT_TRUE(g["result"].is_array());
}

TEST(EditApi, UnusableArgumentsAreErrorsInChinese) {
  struct Case {
    const char* name;
    Json args;
  };
  // The rows cover an id that is not in the scheme, a missing id, model names that are unknown or
  // in the wrong case, an outlet index past k1's single outlet, a turn outside 0 to 3, an unknown
  // mode or kind, a card index past the list, a stored step of unknown model, and a scheme that is
  // not an object.
  const Case cases[] = {
      {"removeStep", {{"scheme", chain()}, {"id", "nope"}}},
      {"removeStep", {{"scheme", chain()}}},
      {"addStep", {{"scheme", chain()}, {"m", "QMV-999"}}},
      {"changeModel", {{"scheme", chain()}, {"id", "k1"}, {"m", "qmv-675"}}},
      {"setShare", {{"scheme", chain()}, {"id", "k1"}, {"j", 1}, {"on", true}}},
      {"turnStep", {{"scheme", chain()}, {"id", "k1"}, {"turn", 4}}},
      {"setGroupMode", {{"scheme", chain()}, {"id", "k1"}, {"partner", "k2"}, {"mode", "x"}}},
      {"applyMergeChoice", {{"scheme", chain()}, {"id", "k1"}, {"x", "k2"}, {"kind", "b"}}},
      {"groupNeighbours", {{"scheme", chain()}, {"i", 0}, {"k", 9}}},
      {"addStep", {{"scheme", Json::parse(R"({"steps":[{"id":"a","m":"nope","to":["P"]}]})")}, {"m", "QMV-675"}}},
      {"addStep", {{"scheme", 3}, {"m", "QMV-675"}}},
  };
  for (const Case& c : cases) {
    auto a = api::call(c.name, c.args.dump());
    EXPECT_FALSE(a.ok) << c.name << ' ' << c.args.dump();
    Json e = Json::parse(a.json);
    ASSERT_TRUE(e.contains("error")) << a.json;
    const std::string msg = e["error"];
    // In UTF-8 the bytes E4 to E9 lead the characters U+4000 to U+9FFF, which include the common
    // Chinese ones, and they do not occur as continuation bytes. One such character anywhere in
    // the message is enough.
    EXPECT_TRUE(msg.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9") != std::string::npos) << msg;
  }
}

// Stored schemes reach the operations as they were saved, before any
// normalising: a member without an outlet must not bring the core down.
TEST(EditApi, AStoredGroupNotYetNormalisedIsStillEdited) {
  // Step a is a member of b's group with an empty outlet list, so an operation that reads its
  // first outlet without looking would go out of range.
  const Json s = Json::parse(R"({"name":"t","rock":"玄武岩","tph":200,"top":600,"steps":[
    {"id":"b","m":"QMV-675","n":1,"to":["P"]},
    {"id":"a","m":"QMV-675","n":1,"to":[],"par":"b","bk":{"to":"P","at":"a","src":[]}}]})");
  struct Case {
    const char* name;
    Json args;
    const char* aTo;  // member's outlets afterwards
  };
  const Case cases[] = {
      {"separateOutlet", {{"id", "a"}}, R"(["P"])"},
      {"setGroupMode", {{"id", "a"}, {"partner", "b"}, {"mode", "i"}}, R"(["P"])"},
      {"applyMergeChoice", {{"id", "a"}, {"x", "b"}, {"kind", "o"}, {"on", false}}, R"(["P"])"},
  };
  for (const Case& c : cases) {
    Json args = c.args;
    args["scheme"] = s;
    Json a = callOk(c.name, args);
    ASSERT_TRUE(a.contains("scheme")) << c.name;
    EXPECT_EQ(a["scheme"]["steps"][1]["to"], Json::parse(c.aTo)) << c.name;
  }
}

TEST(EditApi, GroupingAnswersItsMessage) {
  Json s = Json::parse(R"({"name":"t","rock":"玄武岩","tph":200,"top":600,"steps":[
    {"id":"k1","m":"JKQ-1200×1500II","n":1,"to":["k2"]},
    {"id":"k2","m":"QMC-675","n":1,"to":["k3"]},
    {"id":"k3","m":"2CSQ-3072","n":1,"to":["k4","P","P"]},
    {"id":"k4","m":"QMV-675","n":1,"to":["P"]}]})");
  Json g = callOk("groupNeighbours", {{"scheme", s}, {"i", 1}, {"k", 3}, {"feedOnly", true}});
  EXPECT_EQ(g["result"], Json::parse(R"({"a":"k2","b":"k4","text":"QMC-675 和 QMV-675 进料已合并，共用一个料仓，出料各走各的"})"));
  EXPECT_EQ(g["scheme"]["steps"][3]["par"], "k2");
  Json m = callOk("setGroupMode", {{"scheme", g["scheme"]}, {"id", "k4"}, {"partner", "k2"}, {"mode", "n"}});
  EXPECT_EQ(m["result"], "已分开，各走各的");
  // Starts again from the ungrouped s. Outlet 0 of k3 leads to k4, so putting k4's product on that
  // belt would feed it back into itself, and the choice is declined.
  Json c = callOk("applyMergeChoice",
                  {{"scheme", s}, {"id", "k4"}, {"x", "k3"}, {"j", 0}, {"kind", "o"}, {"on", true}});
  EXPECT_TRUE(c["result"].is_null()) << "the screen's top deck feeds k4 itself";
}

}  // namespace
}  // namespace vude::edit
