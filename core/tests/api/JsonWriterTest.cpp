#include "api/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "scheme/JsonNumber.h"

namespace vude::api {
namespace {

// The answer text written straight must be the bytes the tree writer gives
// for the same values: the page and the stored files read either.
TEST(JsonWriter, NumbersReadAsTheTreeWriterWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0.0, -0.0, 1.0, -3.0, 0.1, 4.2, 1.0 / 3, 123.456, 1e-7, 2.5e-5, 1e21, 1.5e300, 8.999999e15,
                   9e15, 9.5e15, 9007199254740993.0, -1e-320, 5e-324, inf, -inf, std::nan("")}) {
    std::string text;
    JsonWriter(text).number(v);
    EXPECT_EQ(text, dumpJson(scheme::jsonNumber(v))) << v;
    if (std::isfinite(v)) EXPECT_EQ(Json::parse(text).get<double>(), v == 0 ? 0.0 : v) << text;
  }
}

// Every layout of the digits (fixed point with and without leading zeros,
// exponents of one to three digits, both signs) over random bit patterns and
// short decimals.
TEST(JsonWriter, RandomNumbersReadAsTheTreeWriterWritesThem) {
  std::mt19937_64 random(20261230);
  int checked = 0;
  for (int k = 0; k < 200000; ++k) {
    double v;
    if (k % 2) {
      const std::uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
    } else {
      v = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
          std::pow(10.0, static_cast<double>(random() % 24)) * std::pow(10.0, static_cast<double>(random() % 20));
    }
    if (!std::isfinite(v)) continue;
    std::string text;
    JsonWriter(text).number(v);
    ASSERT_EQ(text, dumpJson(scheme::jsonNumber(v))) << v;
    ++checked;
  }
  EXPECT_GT(checked, 190000);
}

TEST(JsonWriter, TextsAreEscapedAsTheTreeWriterDoes) {
  for (const std::string s : {std::string("plain"), std::string("a\"b\\c/d"), std::string("\b\f\n\r\t\x01\x1f\x7f"),
                              std::string("中文 é 😀"), std::string("\0x", 2),
                              // not UTF-8: a lone continuation, an overlong form, a surrogate, past U+10FFFF, a cut end
                              std::string("a\x80z"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
                              std::string("\xf4\x90\x80\x80"), std::string("中\xe4\xb8")}) {
    std::string text;
    JsonWriter(text).string(s);
    EXPECT_EQ(text, dumpJson(Json(s))) << s;
  }
}

TEST(JsonWriter, ContainersSeparateTheirMembers) {
  std::string text;
  JsonWriter w(text);
  w.beginObject().member("a", 1).key("b").beginArray().integer(1).beginObject().endObject().beginArray().endArray().null();
  w.endArray().key("c").beginObject().member("d", true).member("e", "x").endObject().key("f").value(Json{{"g", 2.5}});
  w.key("h").raw("[1,2]").endObject();
  const Json tree = {{"a", 1}, {"b", {1, Json::object(), Json::array(), nullptr}}, {"c", {{"d", true}, {"e", "x"}}},
                     {"f", {{"g", 2.5}}}, {"h", {1, 2}}};
  EXPECT_EQ(text, tree.dump());
}

// Keys written in the code take a shorter road; a key with quotes, or held
// in a longer buffer, must still come out right.
TEST(JsonWriter, KeysOfEveryFormReadBack) {
  char held[16] = "ab";
  std::string text;
  JsonWriter w(text);
  w.beginObject().member("a\"b", 1).key(held).integer(2).member(std::string("中"), true).endObject();
  EXPECT_EQ(text, (Json{{"a\"b", 1}, {"ab", 2}, {"中", true}}.dump()));
}

}  // namespace
}  // namespace vude::api
