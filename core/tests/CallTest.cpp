/*
 * Checks the entry point that takes a function name and argument text: its answer is JSON with an
 * ok flag, for refusals too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/Call.h"

using vude::api::call;

TEST(Call, VersionAnswersProductVersion) {
  auto a = call("version", "{}");
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.json, R"({"version":"2027.1.0","show":"2027.1"})");
}

TEST(Call, RefusalsAreErrorAnswersNeverCrashes) {
  struct Case { const char* name; const char* args; };
  // An unknown name, text that is not JSON, then valid JSON whose top level is not an object.
  const Case cases[] = {
      {"noSuchFunction", "{}"},
      {"version", "{not json"},
      {"version", "[1,2]"},
      {"version", "\"text\""},
  };
  for (const auto& c : cases) {
    auto a = call(c.name, c.args);
    EXPECT_FALSE(a.ok) << c.name << ' ' << c.args;
    auto j = nlohmann::json::parse(a.json);
    // Ends the test if the key is missing, since reading it as a string would throw.
    ASSERT_TRUE(j.contains("error")) << a.json;
    EXPECT_FALSE(j["error"].get<std::string>().empty());
  }
}

TEST(Call, EmptyOrNullArgumentsMeanNoArguments) {
  EXPECT_TRUE(call("version", "").ok);
  EXPECT_TRUE(call("version", "null").ok);
}

// 2147483648 is one past the largest 32-bit int; 0.5 and "1" are refused for their form, not their
// size.
TEST(Call, IntegerArgumentsOutsideTheIntRangeAreRefused) {
  // `i` of buildPreset is an int: every value here is an error answer, never undefined behaviour.
  for (const char* args : {R"({"i":1e300})", R"({"i":-1e300})", R"({"i":2147483648})", R"({"i":0.5})", R"({"i":"1"})"}) {
    auto a = call("buildPreset", args);
    EXPECT_FALSE(a.ok) << args;
  }
}
