#include <gtest/gtest.h>

#include "update/Version.h"

namespace vude::host {
namespace {

TEST(Newer, ComparesPartsAsWholeNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  const Case cases[] = {
      {"2027.1", "2027.1.0", false},    // a missing part counts as 0
      {"2027.1.0", "2027.1", false},
      {"2027.1.0", "2027.1.0", false},  // equal is not newer
      {"2027.1.0.1", "2027.1.0", true},
      {"2027.10", "2027.9", true},      // numbers, not text
      {"2027.9", "2027.10", false},
      {"2028", "2027.99.99", true},
      {"2027.x", "2027.0", false},      // a part that is not a number is 0
      {"2027.1a", "2027.0.5", false},
      {"2027.1", "2027.x.5", true},
      {"", "0", false},
      {"0.0.1", "", true},
      {"2027.99999999999999999999", "2027.1", true},  // too long for 64 bits, still large
  };
  for (const auto& c : cases) EXPECT_EQ(newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(VersionRecord, DecodesTheKnownKeysAndIgnoresTheRest) {
  VerInfo v;
  ASSERT_TRUE(parseVerInfo(R"({"version":"2027.2.0","show":"2027.2","url":"https://u/x","sha256":"AB",
                              "size":123,"notes":"快","extra":[1,2]} trailing text)",
                           v));
  EXPECT_EQ(v.version, "2027.2.0");
  EXPECT_EQ(v.show, "2027.2");
  EXPECT_EQ(v.url, "https://u/x");
  EXPECT_EQ(v.sha256, "AB");
  EXPECT_EQ(v.size, 123);
  EXPECT_EQ(v.notes, "快");
  EXPECT_EQ(verInfoJson(v),
            R"({"version":"2027.2.0","show":"2027.2","url":"https://u/x","sha256":"AB","size":123,"notes":"快"})");

  VerInfo empty;
  ASSERT_TRUE(parseVerInfo(R"({"version":"2027.2"})", empty));
  EXPECT_EQ(empty.size, 0);
  EXPECT_EQ(empty.url, "");

  for (const char* bad : {"", "[1]", "\"2027.2\"", R"({"version":2027})", R"({"size":"12"})", "{\"version\":"}) {
    VerInfo r;
    EXPECT_FALSE(parseVerInfo(bad, r)) << bad;
  }
}

}  // namespace
}  // namespace vude::host
