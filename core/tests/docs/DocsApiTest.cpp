// The PDF writer through the entry point: the texts of a page come as runs
// with one advance per character, and a run the writer cannot place is refused
// with a message instead of a file with misplaced text.
#include <gtest/gtest.h>

#include "../CallHelpers.h"
#include "docs/Base64.h"

namespace vude::api {
namespace {

Json pageWith(const Json& text) {
  return Json{{"w", 1240}, {"h", 1754}, {"jpeg", docs::base64Encode("jpeg")}, {"text", text}};
}

TEST(DocsApi, WritePdfTakesEachPagesTextRuns) {
  const Json good = Json::array({Json{{"x", 78}, {"y", 166}, {"s", 42}, {"t", "钢结构"}, {"a", {42, 42, 42}}}});
  const std::string pdf = docs::base64Decode(test::ok("writePdf", {{"pages", {pageWith(good)}}}).get<std::string>());
  EXPECT_NE(pdf.find("<94A27ED36784> Tj"), std::string::npos);
  // Pages without text stay image-only: no font at all.
  const std::string plain = docs::base64Decode(test::ok("writePdf", {{"pages", {pageWith(nullptr)}}}).get<std::string>());
  EXPECT_EQ(plain.find("/Font"), std::string::npos);

  struct Case {
    Json run;
    const char* message;
  } cases[] = {
      {{{"x", 78}, {"y", 166}, {"s", 42}, {"t", "钢结构"}, {"a", {42, 42}}}, "页面文字的宽度不对"},  // one advance short
      {{{"x", 78}, {"y", 166}, {"s", 42}, {"t", "钢"}, {"a", {"42"}}}, "页面文字的宽度不对"},
      {{{"x", 78}, {"y", 166}, {"s", 42}, {"t", "钢"}, {"a", {-1}}}, "页面文字的宽度不对"},
      {{{"x", 78}, {"y", 166}, {"s", 0}, {"t", "钢"}, {"a", {42}}}, "页面文字的位置不对"},
      {{{"x", 1e300}, {"y", 166}, {"s", 42}, {"t", "钢"}, {"a", {42}}}, "页面文字的位置不对"},
      {"钢结构", "页面文字的格式不对"},
  };
  for (const Case& c : cases) EXPECT_EQ(test::refusal("writePdf", {{"pages", {pageWith(Json::array({c.run}))}}}), c.message) << c.run.dump();
  EXPECT_EQ(test::refusal("writePdf", {{"pages", {pageWith("text")}}}), "页面文字的格式不对");
}

}  // namespace
}  // namespace vude::api
