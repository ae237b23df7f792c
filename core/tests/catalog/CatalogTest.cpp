/*
 * Checks the catalog of machine records: exact lookup, replacing and removing entries, laying
 * stored user products over the built-in records, and the JSON form of a record. The catalog tests
 * start from Catalog::withBuiltins(), whose 217 records the expected sizes and positions count
 * from. A changed live record is compared with builtinModel(), which still returns the original.
 * The merge tests call mergeUserProducts several times on one catalog, because each call replaces
 * the outcome of the one before. The JSON tests compare toJson, overlayJson and recordText with
 * one another, so a new record field has to be handled in all three.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/Catalog.h"

using namespace vude::catalog;
using Json = nlohmann::ordered_json;

namespace {

// Keeps the order of allModels(), so comparing two results also checks the order of the records.
std::vector<std::string> names(const Catalog& c) {
  std::vector<std::string> out;
  for (const Record* r : c.allModels()) out.push_back(r->m);
  return out;
}

// An absent name gives the list length, not an error, so a position means something only for a
// model known to be present.
std::size_t position(const Catalog& c, const std::string& m) {
  const auto n = names(c);
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i] == m) return i;
  return n.size();
}

}  // namespace

TEST(Catalog, LookupMatchesTheWholeExactName) {
  const Catalog c = Catalog::withBuiltins();
  struct Case {
    const char* m;
    bool found;
  };
  // The non-empty misses differ from a real name only in letter case, blanks, a hyphen, or the
  // letter x in place of the sign ×, so any normalising in the lookup would fail here.
  const Case cases[] = {
      {"QMV-560", true},         {"qmv-560", false},         {"QMV-560 ", false},
      {" QMV-560", false},       {"QMV560", false},          {"RGV-380×95II", true},
      {"RGV-380x95II", false},   {"中间料仓 60 方", true},     {"中间料仓60方", false},
      {"GRQ50 Max", true},       {"GRQ50 MAX", false},       {"", false},
  };
  for (const auto& k : cases) {
    const Record* r = c.lookupModel(k.m);
    EXPECT_EQ(r != nullptr, k.found) << '"' << k.m << '"';
    if (r) EXPECT_EQ(r->m, k.m);
  }
  EXPECT_EQ(c.lookupModel("QMV-560")->kind, Kind::cone);
}

TEST(Catalog, RegisterReplacesInPlaceAppendsNewNamesAndUnregisterRemoves) {
  Catalog c = Catalog::withBuiltins();
  const std::size_t at = position(c, "JRV-710");

  // This is a copy: the catalog keeps its old record until registerModel stores the changed one.
  Record changed = *c.lookupModel("JRV-710");
  changed.w = 99;
  c.registerModel(changed);
  EXPECT_EQ(position(c, "JRV-710"), at);
  EXPECT_EQ(c.lookupModel("JRV-710")->w, 99);
  EXPECT_EQ(c.builtinModel("JRV-710")->w, 17.1);  // the snapshot never changes
  EXPECT_EQ(c.size(), 217u);

  Record fresh;
  fresh.m = "新型号";
  c.registerModel(fresh);
  EXPECT_EQ(names(c).back(), "新型号");
  EXPECT_EQ(c.size(), 218u);
  EXPECT_FALSE(c.isBuiltin("新型号"));

  c.unregisterModel("JRV-710");
  // Removing an unknown name does nothing: the size goes from 218 to 217 for the two calls
  // together.
  c.unregisterModel("没有这个");
  EXPECT_EQ(c.lookupModel("JRV-710"), nullptr);
  EXPECT_EQ(c.size(), 217u);
  // Later records still resolve after the removal shifted them.
  EXPECT_EQ(c.lookupModel("JRV-912")->m, "JRV-912");
  EXPECT_EQ(c.lookupModel("新型号")->m, "新型号");
  // isBuiltin goes by the built-in set and not by the current contents, so it still holds for a
  // removed model.
  EXPECT_TRUE(c.isBuiltin("JRV-710"));
}

TEST(MergeUserProducts, PriceOverridesOfBuiltinModels) {
  Catalog c = Catalog::withBuiltins();
  const std::size_t at = position(c, "QMV-560");
  // Entries a to d name built-in models with no kind, with mbin or with an unknown kind, and so
  // change only the price. The other five are skipped: e and f name no built-in model and have no
  // kind that makes an own product, g and h lack a name, and i is not an object.
  const auto report = c.mergeUserProducts(Json::parse(R"({
    "a": {"m": "QMV-560", "price": 380000},
    "b": {"m": "JRV-710", "price": "很贵"},
    "c": {"m": "中间料仓 60 方", "kind": "mbin", "price": 52000},
    "d": {"m": "RGV-600×130", "kind": "rocket", "price": 9},
    "e": {"m": "QMV-999", "price": 1},
    "f": {"m": "料仓 999", "kind": "mbin", "price": 1},
    "g": {"price": 5},
    "h": {"m": "", "kind": "jaw"},
    "i": "not a product"
  })"));
  EXPECT_EQ(report.overrides, 4);
  EXPECT_EQ(report.own, 0);
  EXPECT_EQ(report.skipped, 5);
  EXPECT_EQ(c.size(), 217u);

  struct Case {
    const char* m;
    double price;
  };
  // The price text of JRV-710 is not a number: it counts as an override all the same and reads as
  // 0.
  for (const Case& k : {Case{"QMV-560", 380000}, Case{"JRV-710", 0}, Case{"中间料仓 60 方", 52000}, Case{"RGV-600×130", 9}}) {
    const Record* r = c.lookupModel(k.m);
    ASSERT_NE(r, nullptr) << k.m;
    EXPECT_EQ(r->price, k.price) << k.m;
    EXPECT_TRUE(r->mine) << k.m;
    EXPECT_EQ(r->psrc, "自己改的价") << k.m;
    // Everything but the price stays the built-in record's.
    Record expected = *c.builtinModel(k.m);
    expected.price = k.price;
    expected.mine = true;
    expected.psrc = "自己改的价";
    EXPECT_EQ(*r, expected) << k.m;
  }
  EXPECT_EQ(c.lookupModel("中间料仓 60 方")->kind, Kind::mbin);
  EXPECT_EQ(position(c, "QMV-560"), at);
  EXPECT_EQ(c.lookupModel("QMV-999"), nullptr);
  EXPECT_EQ(c.lookupModel("料仓 999"), nullptr);

  // Taking the overrides away brings back the built-in records, in place.
  c.mergeUserProducts(Json::object());
  for (const char* m : {"QMV-560", "JRV-710", "中间料仓 60 方", "RGV-600×130"}) {
    const Record* r = c.lookupModel(m);
    ASSERT_NE(r, nullptr) << m;
    EXPECT_EQ(*r, *c.builtinModel(m)) << m;
    EXPECT_EQ(r->price, 0) << m;
    EXPECT_FALSE(r->mine) << m;
  }
  EXPECT_EQ(position(c, "QMV-560"), at);
  // Comparing the full name list with a fresh catalog shows that neither the overrides nor their
  // removal moved any record.
  EXPECT_EQ(names(c), names(Catalog::withBuiltins()));
}

TEST(MergeUserProducts, OwnProductsByKind) {
  struct Case {
    const char* kind;
    const char* cat;
    const char* voice;
    const char* look;
    const char* series;
  };
  // The stored products give only a name, a kind and a capacity, so cat, voice, look and series
  // must all be derived from the kind.
  const Case cases[] = {
      {"feeder", "给料", "", "", "给料机"},
      {"jaw", "颚破", "", "orange", "颚式破碎机"},
      {"cone", "圆锥破", "cone", "", "圆锥破碎机"},
      {"impact", "反击/锤破", "pf", "", "反击/锤式破碎机"},
      {"vsi", "制砂整形", "vsi", "", "立轴冲击破/制砂机"},
      {"hpgr", "制砂整形", "hpgr", "", "高压辊磨机"},
      {"screen", "筛分", "", "", "振动筛"},
      {"washer", "洗砂", "", "", "洗砂机"},
  };
  Json products = Json::array();
  // The products come as an array here and as an object elsewhere; the merge takes both.
  for (const auto& k : cases) products.push_back({{"m", std::string("我的") + k.kind}, {"kind", k.kind}, {"q", {10, 20}}});
  Catalog c = Catalog::withBuiltins();
  EXPECT_EQ(c.mergeUserProducts(products).own, 8);
  const auto n = names(c);
  ASSERT_EQ(n.size(), 225u);
  for (std::size_t i = 0; i < 8; ++i) {
    const Case& k = cases[i];
    const Record* r = c.lookupModel(std::string("我的") + k.kind);
    ASSERT_NE(r, nullptr) << k.kind;
    EXPECT_EQ(n[217 + i], r->m) << "own products follow the built-in range in stored order";
    EXPECT_EQ(r->sid, "mine");
    EXPECT_EQ(kindKey(r->kind), k.kind);
    EXPECT_EQ(r->cat, k.cat) << k.kind;
    EXPECT_EQ(r->voice, k.voice) << k.kind;
    EXPECT_EQ(r->look, k.look) << k.kind;
    EXPECT_EQ(r->series, k.series) << k.kind;
    EXPECT_EQ(r->q, (Range{10, 20}));
    EXPECT_TRUE(r->mine);
    EXPECT_EQ(r->psrc, "自己填的价");
    EXPECT_TRUE(r->note.empty());
    EXPECT_FALSE(r->dch);
  }
}

TEST(MergeUserProducts, OwnProductFieldsAndRelaying) {
  Catalog c = Catalog::withBuiltins();
  const Json stored = Json::parse(R"({
    "k1": {"m": "XJ-900", "series": "我的颚破", "kind": "jaw", "q": [180, 300], "f": 500, "c": [80, 200],
           "p": "2×55", "w": "重", "price": 120000, "made": {"by": "本厂"}},
    "k2": {"m": "QMV-560", "kind": "cone", "price": 1, "w": 16}
  })");
  c.mergeUserProducts(stored);

  const Record* own = c.lookupModel("XJ-900");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->series, "我的颚破");
  EXPECT_EQ(own->f, 500);
  EXPECT_EQ(own->c, (Range{80, 200}));
  EXPECT_EQ(own->p, "2×55");
  EXPECT_FALSE(own->w) << "a weight that is not a number is left out";
  EXPECT_EQ(own->price, 120000);
  // The setting 200 is the top of the range 80 to 200, so the high capacity is the top of q, 300.
  EXPECT_NEAR(capacityAt(*own, {200, 0, 0}).hi, 300, 1e-9);
  const Json j = toJson(*own);
  EXPECT_EQ(j["made"], Json::parse(R"({"by": "本厂"})")) << "unknown keys survive";
  // The flag is a bool in the record but the number 1 in JSON.
  EXPECT_EQ(j["mine"], 1);

  // An own product under a built-in name keeps the built-in fields it does
  // not restate.
  const Record* cone = c.lookupModel("QMV-560");
  // Entry k2 gives no chambers, so the seven built-in ones stay, while its w of 16 replaces the
  // built-in weight. Its kind, cone, makes it an own product and not a mere price override.
  EXPECT_EQ(cone->ch.size(), 7u);
  EXPECT_EQ(cone->w, 16);
  EXPECT_EQ(cone->sid, "QMV");
  EXPECT_EQ(cone->psrc, "自己填的价");

  // Re-laying a smaller set drops what is no longer stored.
  Json fewer = Json::object();
  fewer["k1"] = stored["k1"];
  c.mergeUserProducts(fewer);
  EXPECT_NE(c.lookupModel("XJ-900"), nullptr);
  EXPECT_EQ(*c.lookupModel("QMV-560"), *c.builtinModel("QMV-560"));
  // An empty array clears the stored products just as an empty object does.
  c.mergeUserProducts(Json::array());
  EXPECT_EQ(c.lookupModel("XJ-900"), nullptr);
  EXPECT_EQ(c.size(), 217u);
}

TEST(RecordJson, EveryBuiltinRecordSurvivesARoundTrip) {
  for (const Record& r : builtinRecords()) {
    // Starting from a default Record means that a field toJson leaves out must equal its default,
    // or the comparison fails.
    Record back;
    overlayJson(back, toJson(r));
    EXPECT_EQ(back, r) << r.m;
  }
}

TEST(RecordJson, AbsentFieldsAreLeftOutAndWholeNumbersPrintPlain) {
  const Catalog c = Catalog::withBuiltins();
  // The whole string is compared, so key order counts too, which ordered_json keeps as inserted.
  // An empty note and a zero price are still written, while an absent look is not.
  EXPECT_EQ(toJson(*c.lookupModel("AKQ100-L")).dump(),
            R"({"m":"AKQ100-L","sid":"AKQ","series":"板式喂料机","cat":"给料","kind":"feeder","nmax":1,"look":"apron",)"
            R"("note":"","price":0,"f":600,"q":[18,350],"p":"5.5-18.5"})");
  EXPECT_EQ(toJson(*c.lookupModel("MQT710J")).dump(),
            R"({"m":"MQT710J","sid":"MJQ","series":"轮式/履带移动破碎站","cat":"移动站","kind":"mobile","nmax":1,)"
            R"("note":"","price":0,"f":550,"c":[110,210],"q":[155,305],"p":"195","inner":"jaw","track":1})");
  Record r;
  // Read directly, an unknown kind throws; in a merge, the same kind on a built-in name still
  // leaves a price override.
  EXPECT_THROW(overlayJson(r, Json::parse(R"({"kind":"rocket"})")), std::invalid_argument);
}

// The unit limit follows the kind: 4 for screens and washers, 6 for other
// machines, 1 for the single-unit kinds; a stored product's own figure
// (an old or edited file) neither sticks nor is kept as an unknown key.
TEST(RecordJson, UnitLimitFollowsTheKindAndIsNeverStoredApart) {
  const struct {
    Kind kind;
    int limit;
  } cases[] = {{Kind::screen, 4}, {Kind::washer, 4}, {Kind::cone, 6}, {Kind::jaw, 6},
               {Kind::feeder, 1}, {Kind::mbin, 1}, {Kind::mscreen, 1}, {Kind::mobile, 1}};
  for (const auto& c : cases) {
    Record r;
    r.m = "试验型号";
    // The stored 9 equals none of the limits, so a figure that stuck would show.
    overlayJson(r, Json{{"kind", std::string(kindKey(c.kind))}, {"nmax", 9}});
    EXPECT_TRUE(r.extra.empty()) << kindKey(c.kind);
    EXPECT_EQ(toJson(r)["nmax"], c.limit) << kindKey(c.kind);
    EXPECT_EQ(recordText(r), toJson(r).dump()) << kindKey(c.kind);
  }
}

// The evaluation writes records straight to text: the same bytes as the tree,
// for every built-in record and for one with every field, odd texts and
// unknown keys (one repeating a known key, one a field that is left out).
TEST(RecordJson, TextWrittenStraightIsTheTreesText) {
  std::vector<Record> records = builtinRecords();
  Record all;
  all.m = "自制 \"A\"\\1";
  all.sid = "mine";
  // The byte c3 opens a two-byte UTF-8 sequence that the blank after it does not complete, so the
  // text is invalid.
  all.series = "bad \xc3 utf-8";
  all.kind = Kind::cone;
  all.look = "multi";
  all.voice = "cone";
  all.note = "tab\there";
  all.price = 123456.5;
  all.f = 0.1;
  all.c = Range{6, 38.25};
  // Negative zero and a very large value test that both writers format numbers alike.
  all.q = Range{-0.0, 1e21};
  all.p = "2×220";
  // JSON has no NaN, so both writers must treat it the same way.
  all.w = std::numeric_limits<double>::quiet_NaN();
  all.ch = {{"MF 中细", 150, {{10, 90.5, 120}, {13, 110, 150}}}, {"C 粗", 200, {}}};
  all.dch = 1;
  all.po = {{"2×250", 300, 450.75}};
  all.use = "制砂";
  all.vol = 60;
  all.dia = 1.7e-5;
  all.W = 2.4;
  all.l = 6.1;
  all.k = 3;
  all.inner = "jaw";
  all.track = true;
  all.mine = true;
  all.psrc = "自己填的价";
  // Each value is raw JSON text. The key zz comes twice and another key contains a quote, so
  // repeats and key escaping are compared as well.
  all.extra = {{"zz", R"({"a":[1,2.5,"x"]})"}, {"m", R"("not me")"}, {"zz", "7"}, {"esc\"key", "null"}};
  records.push_back(all);
  Record bare;
  bare.extra = {{"look", R"("from the file")"}};
  records.push_back(bare);
  // The replace handler is needed because dump() throws on invalid UTF-8 by default, which the
  // series text above contains.
  for (const Record& r : records)
    EXPECT_EQ(recordText(r), toJson(r).dump(-1, ' ', false, Json::error_handler_t::replace)) << r.m;
}
