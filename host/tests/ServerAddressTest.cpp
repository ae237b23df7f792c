#include <gtest/gtest.h>

#include "update/ServerAddress.h"

namespace vude::host {
namespace {

TEST(OnServer, TakesOnlyAddressesUnderTheBaseOnTheSameServer) {
  const char* base = "https://update.korvanto.com";
  struct Case {
    const char* url;
    bool on;
  };
  const Case cases[] = {
      {"https://update.korvanto.com/vude/2027.2.exe", true},
      {"https://update.korvanto.com/", true},
      {"https://update.korvanto.com", false},             // nothing after the base
      {"https://update.korvanto.com.evil.cn/x", false},   // the base's text as the start of another host
      {"https://update.korvanto.com@evil.cn/x", false},   // user information: the host is evil.cn
      {"https://update.korvanto.com/x@evil.cn/", true},   // "@" in the path is harmless
      {"https://update.korvanto.comx/x", false},
      {"http://update.korvanto.com/x", false},
      {"https://other.korvanto.com/x", false},
      {"https://update.korvanto.com/a\\@evil.cn/", false},  // a back-slash some clients read as "/"
      {"https://update.korvanto.com/a b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(onServer(c.url, base), c.on) << c.url;

  // With a port in the base: the parsed port must match as well.
  EXPECT_TRUE(onServer("https://127.0.0.1:8443/x", "https://127.0.0.1:8443"));
  EXPECT_FALSE(onServer("https://127.0.0.1:8443@127.0.0.2/x", "https://127.0.0.1:8443"));
  EXPECT_FALSE(onServer("https://127.0.0.1:8443/x", "https://127.0.0.1:8444"));
  // A base with a path: the address must lie under it.
  EXPECT_TRUE(onServer("https://h/updates/x.exe", "https://h/updates"));
  EXPECT_FALSE(onServer("https://h/updatesx/x.exe", "https://h/updates"));
}

TEST(Origin, ParsesSchemeHostAndPort) {
  auto o = parseOrigin("HTTPS://Update.Example.COM./a/b?q#f");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->scheme, "https");
  EXPECT_EQ(o->host, "update.example.com");
  EXPECT_EQ(o->port, 443u);
  EXPECT_EQ(o->path, "/a/b");
  EXPECT_TRUE(*parseOrigin("https://update.example.com:443/x") == *o);
  auto v6 = parseOrigin("https://[::1]:8443/x");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->port, 8443u);
  for (const char* bad : {"ftp://h/", "h/x", "https://", "https://h:0/", "https://h:65536/", "https://h:8x/",
                          "https://u:p@h/", "https://[::1/"})
    EXPECT_FALSE(parseOrigin(bad)) << bad;
}

TEST(Location, ResolvesAgainstTheAddressAsked) {
  const char* from = "https://h:8443/dir/file.exe?x=1";
  struct Case {
    const char* location;
    const char* to;
  };
  const Case cases[] = {
      {"https://other/x", "https://other/x"},
      {"//other:1/x", "https://other:1/x"},
      {"/new/path", "https://h:8443/new/path"},
      {"next.exe", "https://h:8443/dir/next.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveLocation(from, c.location), c.to) << c.location;
}

}  // namespace
}  // namespace vude::host
