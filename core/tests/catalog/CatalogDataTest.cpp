// Integrity of the built-in range as a whole: order, series fields, row
// shapes, bounds per series, well-formed ranges and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/Catalog.h"

using namespace vude::catalog;

namespace {

// Stands for a field that is absent. NaN compares unequal even to itself, so the checks must use
// std::isnan and not ==.
constexpr double kNo = std::numeric_limits<double>::quiet_NaN();

// A series as the range defines it, with the smallest and largest value of
// each field over its rows (NaN: the field is absent from every row) and the
// number of different power texts.
struct SeriesBounds {
  // The texts must match the records exactly; an empty look or voice means that the record's own
  // is expected to be empty too.
  const char* sid;
  const char* series;
  const char* cat;
  Kind kind;
  const char* look;
  const char* voice;
  // The number of consecutive records that belong to the series. The test steps through the
  // catalog by these counts, so a wrong one makes the next series start at the wrong record.
  int models;
  // Both c and q are pairs in a record, and their low and high ends go into one pool: cMin is the
  // smallest lower end and cMax the largest upper end. For chamber cones the figures come from the
  // chamber rows instead.
  double fMin, fMax, cMin, cMax, qMin, qMax;
  // Counts different strings, not different kilowatts, and an empty text counts as one. That is
  // why MSQ, whose only model has no power, stands at 1.
  int powerTexts;
  double wMin, wMax;
};

// The rows stand in the catalog's own order, which the test relies on, and their model counts add
// up to 217. A model added to the range needs its series' count raised here, and the bounds too if
// its figures fall outside them.
const SeriesBounds kSeries[] = {
    {"RGV", "棒条式振动喂料机", "给料", Kind::feeder, "", "", 5, 500, 1200, kNo, kNo, 96, 1000, 5, 4.1, 12.6},
    {"VFT", "振动喂料机", "给料", Kind::feeder, "", "", 7, 200, 500, kNo, kNo, 25, 1200, 6, 0.4, 2.3},
    {"AKQ", "板式喂料机", "给料", Kind::feeder, "apron", "", 20, 350, 1800, kNo, kNo, 0, 1250, 14, kNo, kNo},
    {"HBQ", "中间料仓", "料仓", Kind::mbin, "", "", 4, kNo, kNo, kNo, kNo, 0, 1200, 4, kNo, kNo},
    {"JRV", "颚式破碎机", "颚破", Kind::jaw, "", "", 5, 500, 1150, 100, 350, 138, 1747, 5, 14, 103},
    {"JKQ", "颚式破碎机", "颚破", Kind::jaw, "orange", "", 12, 210, 1200, 20, 350, 17, 1266, 10, 6.5, 122},
    {"QMC", "单缸液压圆锥（粗腔）", "圆锥破", Kind::cone, "", "dg", 2, 300, 560, 25, 83, 208, 1050, 2, 20, 36},
    {"QMV", "单缸液压圆锥破碎机", "圆锥破", Kind::cone, "", "dg", 3, 40, 350, 6, 70, 93, 1520, 3, 15.5, 49.8},
    {"MCT", "多缸液压圆锥破碎机", "圆锥破", Kind::cone, "multi", "mg", 3, 240, 350, 10, 51, 110, 790, 3, 16.8, 34.3},
    {"CKR", "复合圆锥破碎机", "圆锥破", Kind::cone, "spring", "fh", 29, 35, 391, 3, 64, 28, 1999, 4, 12.2, 95.4},
    {"SKV", "弹簧圆锥破碎机", "圆锥破", Kind::cone, "spring", "th", 18, 40, 300, 3, 60, 14, 1000, 4, 11.2, 83.5},
    {"MKQ", "多缸液压圆锥破碎机", "圆锥破", Kind::cone, "multio", "mg", 6, 70, 235, 8, 45, 120, 445, 1, kNo, kNo},
    {"IMV", "反击式破碎机", "反击/锤破", Kind::impact, "", "pf", 7, 300, 600, 25, 75, 100, 630, 5, 15.3, 40},
    {"RHX", "重型反击锤式破碎机", "反击/锤破", Kind::impact, "", "pc", 4, 800, 1000, 50, 115, 280, 1100, 4, kNo, kNo},
    {"HMS", "单段锤式破碎机", "反击/锤破", Kind::impact, "", "pc", 10, 600, 1000, 25, 75, 80, 1300, 9, kNo, kNo},
    {"HMR", "反击型锤式破碎机", "反击/锤破", Kind::impact, "", "pc", 4, 600, 1850, 25, 75, 50, 1000, 3, kNo, kNo},
    {"HRVX", "可逆无篦条锤式破碎机", "反击/锤破", Kind::impact, "", "pc", 4, 100, 100, 3, 6, 32, 300, 4, 12.6, 32.5},
    {"HDY", "烘干锤式破碎机", "反击/锤破", Kind::impact, "", "pc", 6, 100, 100, 1, 3, 15, 90, 5, kNo, kNo},
    {"KLZ", "立轴冲击式破碎机", "制砂整形", Kind::vsi, "", "vsi", 12, 20, 45, kNo, kNo, 140, 700, 3, 13, 20.3},
    {"TPV", "立轴冲击式制砂机", "制砂整形", Kind::vsi, "orange", "scb", 5, 35, 80, kNo, kNo, 68, 325, 4, 8, 15.5},
    {"GRQ", "高压辊磨机（岩鹰系列）", "制砂整形", Kind::hpgr, "", "hpgr", 7, kNo, kNo, kNo, kNo, 50, 400, 7, kNo, kNo},
    {"CSQ", "圆振动筛", "筛分", Kind::screen, "", "", 28, 200, 400, kNo, kNo, 32, 800, 14, 3.9, 20.3},
    {"ZXL", "直线振动筛", "筛分", Kind::screen, "linear", "", 7, 300, 300, kNo, kNo, 30, 1050, 3, kNo, kNo},
    {"WSQ", "螺旋砂石洗选机", "洗砂", Kind::washer, "", "", 5, 10, 10, kNo, kNo, 0, 350, 5, 6.2, 17.9},
    {"MJQ", "轮式/履带移动破碎站", "移动站", Kind::mobile, "", "", 3, 350, 550, 25, 210, 100, 305, 3, kNo, kNo},
    {"MSQ", "轮式筛分站", "移动站", Kind::mscreen, "", "", 1, 200, 200, kNo, kNo, 80, 280, 1, kNo, kNo},
};

// Models of the series with a weight that lack one.
const std::set<std::string> kNoWeight{"2CSQ-2470"};

// Keyed by series and expected on each model of it, unless the model has a note of its own in
// kModelNotes.
const std::map<std::string, std::string> kSeriesNotes{
    {"HBQ", "容积为通用规格，仓底配 VFT 振动喂料机"},
    {"IMV", "样本没有给出料粒度，按 25–75 mm 可调估算"},
    {"HDY", "用于高湿轻质废渣滤饼，样本没有给出料粒度"},
};
// Keyed by model name; a note here takes the place of the series note and is not joined to it.
const std::map<std::string, std::string> kModelNotes{
    {"2CSQ-2470", "样本没有这个型号，通过量参照 2CSQ-2460"},
    {"MSQ6516-3", "样本没有给功率，功率未计入"},
};

// Gathers the smallest and largest value of one field over a series. The limits start at plus and
// minus infinity so that the first value sets both, and seen tells an absent field from one that
// has values.
struct Extremes {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  bool seen = false;
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    seen = true;
  }
};

// A NaN lower bound demands that no value was seen at all, so a field that turns up in a series
// without it fails as well as one that goes missing. The ASSERT leaves only this helper: the
// caller goes on with the next field.
void expectBounds(const char* what, const std::string& sid, const Extremes& e, double lo, double hi) {
  if (std::isnan(lo)) {
    EXPECT_FALSE(e.seen) << sid << ": " << what << " should be absent";
    return;
  }
  ASSERT_TRUE(e.seen) << sid << ": " << what << " missing";
  EXPECT_DOUBLE_EQ(e.lo, lo) << sid << ": smallest " << what;
  EXPECT_DOUBLE_EQ(e.hi, hi) << sid << ": largest " << what;
}

const Catalog& builtins() {
  // Built once at the first call and const from then on. It is a Catalog of its own, so the tests
  // here can't change it and can hold on to record pointers from one lookup to the next.
  static const Catalog c = Catalog::withBuiltins();
  return c;
}

}  // namespace

TEST(CatalogData, SeriesInOrderWithTheirFieldsCountsAndBounds) {
  const auto all = builtins().allModels();
  ASSERT_EQ(all.size(), 217u);
  // Runs on across the series and is not reset, which ties the order of kSeries to the order of
  // the catalog.
  std::size_t at = 0;
  for (const auto& s : kSeries) {
    Extremes f, c, q, w;
    std::set<std::string> powers;
    for (int i = 0; i < s.models; ++i, ++at) {
      ASSERT_LT(at, all.size());
      const Record& r = *all[at];
      // Stops the whole test at the first record of a wrong series: one model too many or too few
      // shifts all that follow, and each would only repeat the same failure.
      ASSERT_EQ(r.sid, s.sid) << "model " << at << " " << r.m;
      EXPECT_EQ(r.series, s.series) << r.m;
      EXPECT_EQ(r.cat, s.cat) << r.m;
      EXPECT_EQ(r.kind, s.kind) << r.m;
      EXPECT_EQ(r.look, s.look) << r.m;
      EXPECT_EQ(r.voice, s.voice) << r.m;
      const auto mn = kModelNotes.find(r.m);
      const auto sn = kSeriesNotes.find(r.sid);
      // The model's note wins over the series note, and without either the note must be empty.
      // 2CSQ-2470 gets its own text, while each HBQ bin gets the one of its series.
      EXPECT_EQ(r.note, mn != kModelNotes.end() ? mn->second : sn != kSeriesNotes.end() ? sn->second : "") << r.m;
      EXPECT_EQ(r.price, 0) << r.m;
      EXPECT_FALSE(r.mine) << r.m;
      EXPECT_TRUE(r.psrc.empty()) << r.m;
      EXPECT_TRUE(r.extra.empty()) << r.m;

      if (r.f) f.add(*r.f);
      // The comma keeps both calls under the one if, without braces. With a semicolon the second
      // would run for records without a range and read an empty optional.
      if (r.c) c.add(r.c->lo), c.add(r.c->hi);
      if (r.q) q.add(r.q->lo), q.add(r.q->hi);
      // Chamber cones have no figures at the top level, so their series bounds come from here. For
      // QMV the largest feed runs from 40, in the EF chamber of QMV-560, to 350, in the EEC
      // chamber of QMV-880.
      for (const auto& ch : r.ch) {
        f.add(ch.f);
        for (const auto& row : ch.t) c.add(row.settingMm), q.add(row.low), q.add(row.high);
      }
      // A missing weight is accepted for a series that has none at all, or for a model listed in
      // kNoWeight. Elsewhere it fails here by name, since the series bounds alone would not show
      // that one model lacks its weight.
      if (r.w) w.add(*r.w);
      else if (!std::isnan(s.wMin)) EXPECT_TRUE(kNoWeight.count(r.m)) << r.m << " lacks its weight";
      powers.insert(r.p);
    }
    expectBounds("f", s.sid, f, s.fMin, s.fMax);
    expectBounds("c", s.sid, c, s.cMin, s.cMax);
    expectBounds("q", s.sid, q, s.qMin, s.qMax);
    expectBounds("w", s.sid, w, s.wMin, s.wMax);
    EXPECT_EQ(static_cast<int>(powers.size()), s.powerTexts) << s.sid << " power texts";
  }
  // Catches records left over behind the last series, which the loop would never reach.
  EXPECT_EQ(at, all.size());
}

TEST(CatalogData, EveryRecordHasTheShapeOfItsKind) {
  std::set<std::string> names;
  for (const Record* rp : builtins().allModels()) {
    const Record& r = *rp;
    // Models are looked up by name, so a second record of the same name could not be told from the
    // first. The insert reports false for a name already in the set.
    EXPECT_TRUE(names.insert(r.m).second) << "duplicate " << r.m;
    // A setting range must have some width, while a capacity may be a single figure with both ends
    // equal. A capacity may also start at 0, as it does for the bins.
    if (r.c) EXPECT_GT(r.c->hi, r.c->lo) << r.m;
    if (r.q) EXPECT_LE(r.q->lo, r.q->hi) << r.m;
    if (r.q) EXPECT_GE(r.q->lo, 0) << r.m;
    if (r.w) EXPECT_GT(*r.w, 0) << r.m;
    // An empty text may give 0 kW, but one that is filled in must give more than 0. This catches a
    // text that powerKw can't read a number from.
    EXPECT_GE(powerKw(r.p), r.p.empty() ? 0 : 1e-9) << r.m << " power \"" << r.p << '"';

    const bool chambered = r.sid == "QMV" || r.sid == "QMC" || r.sid == "MCT";
    EXPECT_EQ(!r.ch.empty(), chambered) << r.m;
    if (chambered) {
      // The figures must stand in one place only: a chamber cone has neither feed, setting nor
      // capacity beside its chambers, where they could contradict the rows.
      EXPECT_FALSE(r.f || r.c || r.q) << r.m << ": chamber cones rate inside their chambers";
      for (const auto& ch : r.ch) {
        ASSERT_FALSE(ch.t.empty()) << r.m << ' ' << ch.n;
        for (std::size_t i = 0; i < ch.t.size(); ++i) {
          EXPECT_LE(ch.t[i].low, ch.t[i].high) << r.m << ' ' << ch.n << " row " << i;
          // Settings must rise strictly. Two rows with the same setting would leave no distance to
          // interpolate over.
          if (i > 0) EXPECT_GT(ch.t[i].settingMm, ch.t[i - 1].settingMm) << r.m << ' ' << ch.n;
        }
      }
    }
    // Compares optionals, so a stored 0 does not pass for an absent value: QMC must hold exactly 1
    // and the others nothing.
    EXPECT_EQ(r.dch, r.sid == "QMC" ? std::optional<int>(1) : std::nullopt) << r.m;
    if (r.sid == "MCT") {
      ASSERT_EQ(r.ch.size(), 1u) << r.m;
      EXPECT_EQ(r.ch[0].n, "标准");
      EXPECT_EQ(r.ch[0].t.front().settingMm, 10);
    }

    // Chamber cones are left out because their settings stand in the chamber rows. The check works
    // both ways, so a feeder or screen with a setting range fails too.
    const bool hasSetting = r.kind == Kind::jaw || r.kind == Kind::impact || r.kind == Kind::mobile ||
                            (r.kind == Kind::cone && !chambered);
    EXPECT_EQ(r.c.has_value(), hasSetting) << r.m;
    EXPECT_EQ(r.f.has_value(), r.kind != Kind::mbin && r.kind != Kind::hpgr && !chambered) << r.m;
    // The three sizes must be present together on whatever isScreen accepts, which includes the
    // mobile screening station MSQ6516-3.
    EXPECT_EQ(r.W && r.l && r.k, isScreen(r)) << r.m;
    if (r.k) EXPECT_TRUE(*r.k >= 1 && *r.k <= 4) << r.m;
    EXPECT_EQ(r.vol.has_value(), r.kind == Kind::mbin) << r.m;
    if (r.vol) {
      // The name is rebuilt from the volume, so the two can't drift apart: 30 must give 中间料仓 30 方.
      // The cast drops decimals, which suits volumes in whole cubic metres.
      EXPECT_EQ(r.m, "中间料仓 " + std::to_string(static_cast<int>(*r.vol)) + " 方");
      EXPECT_EQ(r.q->lo, 0) << r.m;
    }
    EXPECT_EQ(r.dia.has_value(), r.kind == Kind::hpgr) << r.m;
    EXPECT_EQ(!r.po.empty(), r.kind == Kind::vsi) << r.m;
    if (!r.po.empty()) {
      EXPECT_LE(r.po.size(), 2u) << r.m;
      // The record's own power and capacity repeat its first option, so code that reads only p and
      // q gets a matching pair. KLZ-1100 has 2×220 with 260 to 400 first, and the same stands in p
      // and q.
      EXPECT_EQ(r.p, r.po[0].p) << r.m;
      EXPECT_EQ(*r.q, (Range{r.po[0].low, r.po[0].high})) << r.m;
      EXPECT_TRUE(r.use == "制砂" || r.use == "整形") << r.m;
      for (const auto& o : r.po) EXPECT_LE(o.low, o.high) << r.m;
    } else {
      EXPECT_TRUE(r.use.empty()) << r.m;
    }
    // Only the mobile crushing stations name the crusher they carry; the mobile screening station
    // has another kind and must leave inner empty.
    EXPECT_EQ(!r.inner.empty(), r.kind == Kind::mobile) << r.m;
    EXPECT_EQ(r.track, r.m == "MQT710J") << r.m;
  }
}

// The models named below carry the figures the range states for them.
TEST(CatalogData, StatedRowsCarryExactlyTheirFigures) {
  // A null value means the field is absent.
  const auto expected = nlohmann::ordered_json::parse(R"([
    {"m":"RGV-380×95II","f":500,"c":null,"q":[96,160],"p":"11/15","w":4.1},
    {"m":"RGV-490×110II","f":580,"q":[160,350],"p":"15","w":5.3},
    {"m":"RGV-600×130","f":800,"q":[400,560],"p":"22/30","w":7.8},
    {"m":"RGV-600×180","f":1200,"q":[600,1000],"p":"37/45","w":12.6},
    {"m":"VFT-1303","f":350,"q":[480,670],"p":"2×1.5/2×2.2/2×3","w":1.1},
    {"m":"AKQ100-L","f":600,"q":[18,350],"p":"5.5-18.5","w":null},
    {"m":"AZQ240-L","f":1600,"q":[0,900],"p":"2×37/2×45","w":null},
    {"m":"JRV-710","f":600,"c":[110,210],"q":[171,355],"p":"110","w":17.1},
    {"m":"JRV-1315","f":1000,"c":[150,350],"q":[387,1243],"p":"280","w":90.8},
    {"m":"JKQ-600×900VI","f":500,"c":[65,160],"q":[95,232],"p":"55/75","w":15.5},
    {"m":"JKQ-1000×1200","f":850,"c":[195,265],"q":[408,576],"p":"132/160","w":50.6},
    {"m":"JKQ-1200×1500II","f":1000,"c":[150,350],"q":[326,867],"p":"220","w":78.1},
    {"m":"CKRB-1321II","f":178,"c":[16,38],"q":[136,261],"p":"160","w":21.1},
    {"m":"SKVB-1200","f":145,"c":[20,50],"q":[110,168],"p":"110","w":24.7},
    {"m":"MKQ1124","f":235,"c":[26,45],"q":[230,445],"p":"220","w":null},
    {"m":"IMV-1320V","f":400,"c":[25,75],"q":[290,340],"p":"280/315","w":29.7},
    {"m":"HRVX1214","f":100,"c":[3,6],"q":[32,64],"p":"200","w":12.6},
    {"m":"WSQ-915","f":10,"c":null,"q":[0,100],"p":"11","w":6.2},
    {"m":"2WSQ-915","f":10,"q":[0,200],"p":"2×11","w":11.1},
    {"m":"MJQ710J","f":550,"c":[110,210],"q":[155,305],"p":"130","w":null,"inner":"jaw","track":null},
    {"m":"MJQ1315I","f":350,"c":[25,75],"q":[100,200],"p":"250","inner":"impact"},
    {"m":"MQT710J","f":550,"c":[110,210],"q":[155,305],"p":"195","inner":"jaw","track":1},
    {"m":"2CSQ-3072","W":3,"l":7.2,"k":2,"f":200,"q":[600,800],"p":"2×22/2×30","w":11.8},
    {"m":"3CSQ-3680","W":3.6,"l":8,"k":3,"f":200,"q":[400,800],"p":"2×37/2×45","w":20.3},
    {"m":"3CSQ-2460","W":2.4,"l":6,"k":3,"f":200,"q":[450,650],"p":"37","w":10.7},
    {"m":"3CSQ-1854","W":1.8,"l":5.4,"k":3,"f":400,"q":[51,496],"p":"22","w":8.7},
    {"m":"CSQ-1545","W":1.5,"l":4.5,"k":1,"f":400,"q":[33,240],"p":"11","w":3.9},
    {"m":"4CSQ-2160","W":2.1,"l":6,"k":4,"f":400,"q":[66,720],"p":"45","w":11.1},
    {"m":"2CSQ-2470","W":2.4,"l":7,"k":2,"f":200,"q":[450,650],"p":"22","w":null},
    {"m":"ZXL-2460","W":2.4,"l":6,"k":1,"f":300,"q":[35,750],"p":"30","w":null},
    {"m":"MSQ6516-3","kind":"mscreen","W":1.6,"l":6.5,"k":3,"f":200,"q":[80,280],"p":"","w":null},
    {"m":"KLZ-1100","use":"制砂","f":45,"po":[["2×220",260,400],["2×250",290,470]],"p":"2×220","q":[260,400],"w":16.5},
    {"m":"KLZX-1100","use":"整形","f":45,"po":[["2×220",330,530],["2×250",370,580]],"w":14.5},
    {"m":"KLZ-1200F","use":"制砂","f":28,"po":[["2×315",378,576],["2×355",441,657]],"w":20.3},
    {"m":"TPVF-900II","use":"制砂","f":35,"po":[["132",68,98]],"p":"132","q":[68,98],"w":8},
    {"m":"TPVL-1200II","use":"整形","f":80,"po":[["280",185,325]],"w":12},
    {"m":"GRQ50 Max","dia":800,"q":[50,80],"p":"2×90","f":null,"w":null},
    {"m":"GRQ100 Max","dia":1000,"q":[100,150],"p":"2×200"},
    {"m":"GRQ300 Max","dia":1800,"q":[300,400],"p":"2×450"},
    {"m":"中间料仓 30 方","vol":30,"q":[0,380],"p":"2.2","f":null,"w":null},
    {"m":"中间料仓 60 方","vol":60,"q":[0,670],"p":"2×1.5"},
    {"m":"中间料仓 100 方","vol":100,"q":[0,1000],"p":"2×2.2"},
    {"m":"中间料仓 200 方","vol":200,"q":[0,1200],"p":"6"},
    {"m":"QMV-560","w":15.5,"p":"250","dch":null},
    {"m":"QMV-675","w":29,"p":"315"},
    {"m":"QMV-880","w":49.8,"p":"500"},
    {"m":"QMC-560","w":20,"p":"250","dch":1},
    {"m":"QMC-675","w":36,"p":"315","dch":1},
    {"m":"MCT300","w":16.8,"p":"220"},
    {"m":"MCT400","w":24,"p":"315"},
    {"m":"MCT500","w":34.3,"p":"355"}
  ])");
  for (const auto& e : expected) {
    const std::string m = e["m"];
    const Record* r = builtins().lookupModel(m);
    ASSERT_NE(r, nullptr) << m;
    // Compares the written form, so the test covers the key names and the leaving out of absent
    // fields as well as the figures.
    const auto j = toJson(*r);
    // Only the keys listed for a model are checked. A key missing from the record yields null
    // here, which equals none of the expected values, so it fails as a mismatch instead of
    // throwing. Whole and decimal numbers compare by value, but track must be written as 1,
    // because a JSON true does not equal it.
    for (const auto& [key, value] : e.items()) {
      if (value.is_null()) EXPECT_FALSE(j.contains(key)) << m << ": " << key << " should be absent";
      else EXPECT_EQ(j.value(key, nlohmann::ordered_json()), value) << m << ": " << key;
    }
  }
}

// Each chamber: name, largest feed, first setting, number of settings.
TEST(CatalogData, ChambersStartWhereTheyAreStated) {
  struct Case {
    const char* m;
    std::vector<std::tuple<const char*, double, double, std::size_t>> chambers;
  };
  const Case cases[] = {
      {"QMV-560", {{"EC 特粗", 217, 16, 7}, {"C 粗", 177, 13, 8}, {"MC 中粗", 142, 13, 7}, {"M 中", 112, 13, 7},
                   {"MF 中细", 87, 10, 7}, {"F 细", 72, 8, 8}, {"EF 特细", 40, 6, 2}}},
      {"QMV-675", {{"EC 特粗", 280, 16, 8}, {"CX 准特粗", 250, 16, 8}, {"C 粗", 220, 16, 8}, {"MC 中粗", 180, 16, 7},
                   {"M 中", 140, 16, 6}, {"MF 中细", 120, 13, 7}, {"F 细", 90, 13, 7}, {"EF 特细", 70, 13, 4}}},
      {"QMV-880", {{"EEC 超粗", 350, 22, 9}, {"EC 特粗", 300, 22, 9}, {"C 粗", 240, 19, 10}, {"MC 中粗", 195, 19, 10},
                   {"M 中", 155, 19, 10}, {"MF 中细", 100, 16, 8}, {"F 细", 90, 13, 8}, {"EF 特细", 80, 10, 9}}},
      {"QMC-560", {{"EC 特粗", 450, 35, 7}, {"C 粗", 400, 29, 8}, {"MC 中粗", 300, 25, 9}}},
      {"QMC-675", {{"EC 特粗", 560, 41, 10}, {"C 粗", 500, 38, 9}}},
      {"MCT300", {{"标准", 240, 10, 9}}},
      {"MCT400", {{"标准", 300, 10, 10}}},
      {"MCT500", {{"标准", 350, 10, 10}}},
  };
  for (const auto& c : cases) {
    const Record* r = builtins().lookupModel(c.m);
    ASSERT_NE(r, nullptr) << c.m;
    // Must hold before the loop, which indexes the record's chambers by the position in the
    // expected list.
    ASSERT_EQ(r->ch.size(), c.chambers.size()) << c.m;
    for (std::size_t i = 0; i < c.chambers.size(); ++i) {
      const auto& [n, f, start, rows] = c.chambers[i];
      EXPECT_EQ(r->ch[i].n, n) << c.m << " #" << i;
      EXPECT_EQ(r->ch[i].f, f) << c.m << " #" << i;
      EXPECT_EQ(r->ch[i].t.front().settingMm, start) << c.m << " #" << i;
      EXPECT_EQ(r->ch[i].t.size(), rows) << c.m << " #" << i;
    }
  }
  // Odd figures of the data are kept as they stand.
  const Record* qmc = builtins().lookupModel("QMC-560");
  // A capacity given as a single figure fills both low and high. The next check reads the fourth
  // row of the EC chamber, which starts at 35 and reaches 44 there.
  EXPECT_EQ(qmc->ch[1].t[0], (CapacityRow{29, 240.75, 240.75}));
  EXPECT_EQ(qmc->ch[0].t[3], (CapacityRow{44, 602, 644}));
}

// Inside a series a larger machine is rated at least as high, weighs at least
// as much and takes at least as large a feed as a smaller one of the same
// build.
TEST(CatalogData, FiguresGrowWithTheMachineSize) {
  // Each chain runs from the smallest model to the largest, and only neighbours are compared, so
  // the order within a chain matters. A model may stand in several chains: CKRB-0910 starts one of
  // its own size and another across the head sizes. Only models with a capacity of their own
  // belong here, which rules out QMV, QMC and MCT.
  const std::vector<std::vector<const char*>> chains{
      {"RGV-380×95II", "RGV-490×110II", "RGV-600×130", "RGV-600×150", "RGV-600×180"},
      {"VFT-3007", "VFT-633", "VFT-803", "VFT-1003", "VFT-1303", "VFT-1503", "VFT-1803"},
      {"AKQ80-L", "AKQ100-L", "AKQ120-L", "AKQ125-L", "AKQ140-L", "AKQ150-L", "AKQ160-L", "AKQ180-L", "AKQ200-L",
       "AKQ220-L", "AKQ230-L", "AKQ240-L", "AKQ250-L"},
      {"AZQ160-L", "AZQ180-L", "AZQ200-L", "AZQ220-L", "AZQ230-L", "AZQ240-L", "AZQ250-L"},
      {"JRV-690", "JRV-710", "JRV-912", "JRV-1315", "JRV-1417"},
      {"JKQ-400×600H", "JKQ-600×900VI", "JKQ-710", "JKQ-800×1060II", "JKQ-870×1060III", "JKQ-900×1200II",
       "JKQ-1000×1200", "JKQ-1200×1500II", "JKQ-1500×1800"},
      {"JKZ-250×1000H", "JKZ-250×1200H", "JKZ-300×1300"},
      {"CKRD-0904", "CKRD-0906", "CKRD-0907"},
      {"CKRB-0910", "CKRB-0917", "CKRB-0918"},
      {"CKRD-1308II", "CKRD-1310II", "CKRD-1313II"},
      {"CKRB-1313II", "CKRB-1321II", "CKRB-1324II", "CKRB-1325II"},
      {"CKRD-1607III", "CKRD-1608III", "CKRD-1613III", "CKRD-1614III"},
      {"CKRB-1620III", "CKRB-1624III", "CKRB-1626III", "CKRB-1636III"},
      {"CKRD-2110", "CKRD-2113", "CKRD-2117", "CKRD-2120"},
      {"CKRB-2127", "CKRB-2133", "CKRB-2136", "CKRB-2146"},
      {"CKRB-0910", "CKRB-1313II", "CKRB-1620III", "CKRB-2127"},
      {"SKVB-900", "SKVB-1200", "SKVB-1750", "SKVB-2200II"},
      {"SKVD-900", "SKVD-1200", "SKVD-1750", "SKVD-2200II"},
      {"SKVZ-900", "SKVZ-1200", "SKVZ-1750"},
      {"MKQ1107", "MKQ1110", "MKQ1112", "MKQ1114", "MKQ1121", "MKQ1124"},
      {"IMV-1214V", "IMV-1315V", "IMV-1320V", "IMV-1420", "IMV-1620II"},
      {"RHX8", "RHX8II", "RHX12", "RHX12II"},
      {"HMS-1412", "HMS-1616", "HMS-1818", "HMS-2018", "HMS-2022I"},
      {"2HMS-1818", "2HMS-2022", "2HMS-2025"},
      {"HMR-1609", "HMR-2014", "HMR-2425", "HMR-2428"},
      {"HRVX1214", "HRVX1416II", "HRVX1618", "HRVX1618II"},
      {"HDY2417", "HDY2817", "HDY2821", "HDY3026", "HDY4225", "HDY4328"},
      {"KLZ-950", "KLZ-1100", "KLZ-1200"},
      {"KLZX-950", "KLZX-1100", "KLZX-1200"},
      {"KLZ-950F", "KLZ-1100F", "KLZ-1200F"},
      {"KLZX-950F", "KLZX-1100F", "KLZX-1200F"},
      {"TPVF-900II", "TPVF-1000II", "TPVF-1200II"},
      {"TPVL-1000II", "TPVL-1200II"},
      {"GRQ50 Max", "GRQ80 Max", "GRQ100 Max", "GRQ150 Max", "GRQ200 Max", "GRQ250 Max", "GRQ300 Max"},
      {"CSQ-1545", "2CSQ-1545"},
      {"2CSQ-1548", "3CSQ-1548", "4CSQ-1548"},
      {"CSQ-1854", "2CSQ-1854", "3CSQ-1854", "4CSQ-1854"},
      {"CSQ-2160", "2CSQ-2160", "3CSQ-2160", "4CSQ-2160"},
      {"CSQ-2460", "2CSQ-2460", "3CSQ-2460", "4CSQ-2460"},
      {"2CSQ-2865", "3CSQ-2865"},
      {"CSQ-3072", "2CSQ-3072", "3CSQ-3072", "4CSQ-3072"},
      {"2CSQ-3080", "3CSQ-3080"},
      {"2CSQ-3680", "3CSQ-3680"},
      {"ZXL-1860", "2ZXL-1860", "3ZXL-1860"},
      {"ZXL-2460", "2ZXL-2460", "3ZXL-2460"},
      {"ZXL-1860", "ZXL-2460", "ZXL-3060"},
      {"WSQ-915", "WSQ-1115", "WSQ-1370"},
      {"2WSQ-915", "2WSQ-1115"},
  };
  // Across head or deck sizes the largest feed follows the head type or the
  // screen's duty rather than the size, so only rating and weight grow.
  const std::vector<std::vector<const char*>> acrossBuilds{
      {"CKRD-0904", "CKRD-1308II", "CKRD-1607III", "CKRD-2110"},
      {"CSQ-1545", "CSQ-1854", "CSQ-2160", "CSQ-2460", "CSQ-3072"},
  };
  // The ASSERT inside ends only the chain at hand; the remaining chains are still checked. It
  // needs a function that returns nothing, as this lambda does.
  auto expectGrowth = [](const std::vector<const char*>& chain, bool feedToo) {
    const Record* prev = nullptr;
    for (const char* m : chain) {
      const Record* r = builtins().lookupModel(m);
      ASSERT_NE(r, nullptr) << m;
      if (prev) {
        // Equal figures pass, since the rule is only that a larger machine is rated no lower.
        // JRV-710 with 355 before JRV-1315 with 1243 is a plain case.
        EXPECT_GE(r->q->hi, prev->q->hi) << prev->m << " -> " << m;
        // Weight and feed are compared only where both neighbours have them. The apron feeders
        // have no weights, so their chains check capacity and feed alone.
        if (r->w && prev->w) EXPECT_GE(*r->w, *prev->w) << prev->m << " -> " << m;
        if (feedToo && r->f && prev->f) EXPECT_GE(*r->f, *prev->f) << prev->m << " -> " << m << " largest feed";
      }
      // Moves on even if the model lacks a weight or feed, so the next one is compared with its
      // direct neighbour and not with the last model that had the figure.
      prev = r;
    }
  };
  for (const auto& chain : chains) expectGrowth(chain, true);
  for (const auto& chain : acrossBuilds) expectGrowth(chain, false);
}
