/*
 * Exercises the layout calls through their text interface: a call name and a JSON argument string
 * go in, a success flag and JSON text come out. On failure the text is an object with an error
 * message. Replies are parsed as ordered JSON, which keeps the keys in the order received, so a
 * dumped reply can be compared with the raw text of a second call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/Call.h"

namespace {

using Json = nlohmann::ordered_json;

const char* kScheme = R"({"tph":200,"top":500,"steps":[
  {"id":"f","m":"RGV-600×180","n":1,"to":["j"]},
  {"id":"j","m":"JKQ-1200×1500II","n":1,"to":["c"]},
  {"id":"c","m":"QMV-560","n":2,"to":["s"]},
  {"id":"s","m":"2CSQ-2470","n":1,"to":["c","P","P"]}]})";

// ASSERT macros need a void function, so a refused call is reported with EXPECT and its text is
// still parsed and returned.
Json callOk(const char* name, const std::string& args) {
  auto a = vude::api::call(name, args);
  EXPECT_TRUE(a.ok) << a.json;
  return Json::parse(a.json);
}

TEST(LayoutApi, LayoutCarriesRecordsUnderTheirKeys) {
  Json y = callOk("layoutPlant", std::string(R"({"scheme":)") + kScheme + "}");
  ASSERT_EQ(y["geo"].size(), 4u);
  ASSERT_EQ(y["P"].size(), 4u);
  EXPECT_EQ(y["prim"], true);
  // The cone is fed by the jaw as well as by the screen's oversize, so it is not marked as a loop.
  EXPECT_EQ(y["loop"], Json::parse("[false,false,false,false]"));
  for (const char* key : {"B", "piles", "shared"}) EXPECT_TRUE(y[key].is_array()) << key;
  EXPECT_FALSE(y["B"].empty());
  const Json& jaw = y["geo"][1];
  EXPECT_EQ(jaw["primary"], true);
  EXPECT_EQ(jaw["p"]["m"], "JKQ-1200×1500II");
  EXPECT_EQ(jaw["outs"][0]["t"], "line");
  EXPECT_EQ(jaw["outs"][0]["only"], true);
  const Json& cone = y["geo"][2];
  EXPECT_EQ(cone["kind"], "cone");
  for (const char* key : {"rel", "w", "d", "xc", "zc", "yp", "off", "yb", "yt", "lx", "lz", "us", "E", "zl"})
    EXPECT_TRUE(cone.contains(key)) << key;
  EXPECT_EQ(cone["us"].size(), 2u);
  EXPECT_FALSE(cone.contains("rot"));
  const Json& screen = y["geo"][3];
  EXPECT_EQ(screen["outs"][2]["t"], "pt");
  EXPECT_EQ(screen["gr"].size(), 2u);
  // The same scheme gives the same text.
  EXPECT_EQ(vude::api::call("layoutPlant", std::string(R"({"scheme":)") + kScheme + "}").json, y.dump());
}

TEST(LayoutApi, EmptySchemeGivesAnEmptyPlant) {
  Json y = callOk("layoutPlant", R"({"scheme":{"tph":100,"steps":[]}})");
  for (const char* key : {"geo", "P", "B", "piles", "shared", "loop"}) EXPECT_EQ(y[key], Json::array()) << key;
  EXPECT_EQ(y["prim"], false);
  EXPECT_TRUE(y["room"].is_null());
}

TEST(LayoutApi, NeighboursAnswerAListOrNothing) {
  // Left open at the end: each call below completes the object with its own i.
  const std::string pair = R"({"scheme":{"steps":[
    {"id":"a","m":"QMV-560","n":1,"to":["P"],"x":0,"z":0},
    {"id":"b","m":"QMV-560","n":1,"to":["P"],"x":0,"z":7},
    {"id":"f","m":"RGV-600×180","n":1,"to":["P"],"x":-60,"z":0}]},)";
  EXPECT_EQ(callOk("neighboursOf", pair + R"("i":0})"), Json::parse("[1]"));
  EXPECT_TRUE(callOk("neighboursOf", pair + R"("i":2})").is_null());
  EXPECT_TRUE(callOk("neighboursOf", pair + R"("i":9})").is_null());
}

TEST(LayoutApi, BadSchemesAreRefusedInChinese) {
  const char* cases[] = {
      R"({})",
      R"({"scheme":[]})",
      R"({"scheme":{"steps":[{"id":"a","m":"没有这个型号","n":1,"to":["P"]}]}})",
      R"({"scheme":{"steps":{}}})",
  };
  for (const char* args : cases) {
    auto a = vude::api::call("layoutPlant", args);
    EXPECT_FALSE(a.ok) << args;
    std::string msg = Json::parse(a.json)["error"];
    EXPECT_FALSE(msg.empty());
    // These are the UTF-8 lead bytes of U+4000 to U+9FFF, which take in the common Chinese
    // characters; finding one of them is enough.
    EXPECT_NE(msg.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos) << msg;  // CJK text
  }
  // An i that is not a number is refused, whereas the out-of-range 9 in the test above is answered
  // with null.
  EXPECT_FALSE(vude::api::call("neighboursOf", R"({"scheme":{"steps":[]},"i":"x"})").ok);
}

}  // namespace
