// Arguments the core refuses with a Chinese message instead of running out
// of stack or answering in a library's English.
#include <string>

#include <gtest/gtest.h>

#include "../CallHelpers.h"

namespace vude::api {
namespace {

bool hasChinese(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

std::string nested(const std::string& scheme, int depth) {
  return R"({"scheme":)" + scheme.substr(0, scheme.size() - 1) + R"(,"memo":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}}";
}

TEST(Nesting, DeepArgumentsAreRefusedShallowOnesServed) {
  const std::string scheme = test::ok("buildPreset", {{"i", 0}}).dump();
  // Deep enough to have crashed the core, and just over the limit.
  for (int depth : {66000, 257}) {
    const Answer a = call("evaluatePlant", nested(scheme, depth));
    EXPECT_FALSE(a.ok) << depth;
    EXPECT_NE(a.json.find("嵌套"), std::string::npos) << a.json;
  }
  // A stored unknown key nested far deeper than any real record still works.
  const Answer a = call("evaluatePlant", nested(scheme, 200));
  EXPECT_TRUE(a.ok) << a.json.substr(0, 200);
  // Brackets inside texts are not nesting.
  EXPECT_TRUE(call("lookupModel", R"({"m":")" + std::string(5000, '[') + R"("})").ok);
}

TEST(Nesting, EveryRefusalIsInChinese) {
  const std::string scheme = test::ok("buildPreset", {{"i", 0}}).dump();
  const std::pair<const char*, std::string> cases[] = {
      {"evaluatePlant", R"({"scheme":{"steps":[],"tph":1e999}})"},  // number overflow in the reader
      {"evaluatePlant", R"({"scheme":)"},
      {"evaluatePlant", "[1]"},
      {"lookupModel", R"({"m":5})"},
      {"stepTitle", R"({"scheme":)" + scheme + R"(,"i":1e300})"},
      {"nameNobodyKnows", "{}"},
  };
  for (const auto& [name, args] : cases) {
    const Answer a = call(name, args);
    EXPECT_FALSE(a.ok) << name << " " << args.substr(0, 80);
    const std::string message = nlohmann::json::parse(a.json).value("error", "");
    EXPECT_TRUE(hasChinese(message)) << message;
  }
}

}  // namespace
}  // namespace vude::api
