/*
 * Turns stored JSON into typed scheme records and back, and checks what is kept, what falls back
 * to a default and what is held to a limit. Most tests parse JSON text, pass it through
 * schemeFromJson or stepFromJson, then compare single fields or the output of toJson with the
 * input. The tests share no state.
 */
#include <gtest/gtest.h>

#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

// Compares by value: key order of a written record is not part of its meaning.
nlohmann::json plain(const Json& j) { return nlohmann::json::parse(j.dump()); }

TEST(SchemeJson, StoredRecordSurvivesRoundTripWithUnknownKeysAndNullNames) {
  const Json stored = Json::parse(R"({
    "name": "测试线", "rock": "花岗岩", "tph": 350.5, "top": 700,
    "room": {"x": 12.5, "z": -3, "r": 2, "colour": "grey"},
    "walk": {"k1>k2": "L", "k2>k3": "N"},
    "memo": {"by": "客户", "rev": [1, 2]},
    "steps": [
      {"id": "k0", "m": "RGV-490×110II", "n": 1, "to": ["k1"], "future": true},
      {"id": "k1", "m": "QMV-560", "n": 2, "to": ["k2"], "sh": [0], "par": "k9", "sep": 1,
       "css": 22.5, "ch": 3, "title": "二段", "r": 1, "d": 1, "go": 2, "pd": -1,
       "x": 10.25, "z": -4, "at": "k0", "ob": "P", "np": "k3",
       "bk": {"to": "k2", "at": "P", "src": [["k0", 0]], "why": "x"}},
      {"id": "k2", "m": "3CSQ-2460", "n": 1, "to": ["k1", "+", "P", "P"],
       "sh": ["k1", 0, "P:k2", 0], "mesh": [31.5, 10, 5], "split": [0, 50, 0, 0],
       "pn": [null, null, "5–10 mm 石子"], "pp": {"2": {"x": 1, "z": 2.5}}}
    ]})");
  EXPECT_EQ(plain(toJson(schemeFromJson(stored))), plain(stored));
}

TEST(SchemeJson, KnownKeyOfWrongTypeIsKeptAsStored) {
  const Json stored = Json::parse(R"({"id": "a", "m": "QMV-560", "n": 1, "to": ["P"],
    "css": "22", "mesh": "none", "pp": [1, 2], "bk": 3})");
  const Step s = stepFromJson(stored);
  // The text "22" does not become a number: the typed field stays empty, yet writing the step
  // gives the text back.
  EXPECT_FALSE(s.css);
  EXPECT_EQ(plain(toJson(s)), plain(stored));
}

TEST(SchemeJson, UnitCountReadsAsWholeNumberAtLeastOne) {
  struct Case {
    const char* n;  // JSON text of `n`, or nullptr for absent
    int want;
  };
  // A fraction is cut, so 2.7 gives 2, and text holding a number counts as that number. Absent,
  // null, unreadable and below-one values all give 1, while 1e300 stops at 6, the limit for this
  // model.
  const Case cases[] = {{"2.7", 2}, {"\"3\"", 3}, {nullptr, 1}, {"0", 1}, {"-1", 1},
                        {"\"abc\"", 1}, {"null", 1}, {"6", 6}, {"1e300", 6}};
  for (const Case& c : cases) {
    Json j = Json::parse(R"({"id": "a", "m": "QMV-560", "to": ["P"]})");
    if (c.n) j["n"] = Json::parse(c.n);
    EXPECT_EQ(stepFromJson(j).n, c.want) << (c.n ? c.n : "absent");
  }
}

TEST(SchemeJson, WholeNumbersAreWrittenWithoutDecimals) {
  Scheme s = newScheme();
  // Compares the text itself, so another key order or 200 written as 200.0 fails here, though
  // plain() would treat both as equal.
  EXPECT_EQ(toJson(s).dump(), R"({"name":"新方案","rock":"玄武岩","tph":200,"top":600,"steps":[]})");
}

TEST(SchemeJson, NonObjectsReadAsEmptyRecords) {
  EXPECT_TRUE(schemeFromJson(Json::array()).steps.empty());
  EXPECT_TRUE(schemeFromJson(Json::parse(R"({"steps": 5})")).steps.empty());
  EXPECT_TRUE(stepFromJson(Json("x")).to.empty());
}

}  // namespace
}  // namespace vude::scheme
