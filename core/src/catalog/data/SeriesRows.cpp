/*
 * Turns the compact static rows of the series tables into full records. Each add function starts
 * from fromSeries, which fills in what the whole series shares, then sets the fields its row type
 * has and appends the result to `out`. Figures missing from a row are marked by NaN and text by a
 * null pointer; given and text translate these into an empty optional and an empty string.
 */
#include "SeriesRows.h"

#include <cmath>
#include <string>

#include "catalog/CapacityText.h"
#include "catalog/Catalog.h"

namespace vude::catalog::data {
namespace {

// NaN is the marker because 0 is a real figure. It needs isnan, as NaN compares unequal even to
// itself.
std::optional<double> given(double v) {
  if (std::isnan(v)) return std::nullopt;
  return v;
}

// One missing end makes the whole range absent.
std::optional<Range> given(Span s) {
  if (std::isnan(s.lo) || std::isnan(s.hi)) return std::nullopt;
  return Range{s.lo, s.hi};
}

// Building a std::string from a null pointer is undefined, so null is caught here.
std::string text(const char* s) { return s ? s : ""; }

// A row's note replaces the series note instead of adding to it, and even an empty but non-null
// note does so.
Record fromSeries(const Series& s, const char* m, const char* note = nullptr) {
  Record r;
  r.m = m;
  r.sid = s.sid;
  r.series = s.series;
  r.cat = s.cat;
  r.kind = s.kind;
  r.look = text(s.look);
  r.voice = text(s.voice);
  r.note = note ? note : text(s.note);
  return r;
}

Record fromGeneral(const Series& s, const GeneralRow& row) {
  Record r = fromSeries(s, row.m);
  r.f = given(row.f);
  r.c = given(row.c);
  r.q = given(row.q);
  r.p = text(row.p);
  r.w = given(row.w);
  return r;
}

// Whole numbers print without decimals in bin names ("中间料仓 60 方").
std::string binName(int vol) { return "中间料仓 " + std::to_string(vol) + " 方"; }

}  // namespace

void addGeneral(std::vector<Record>& out, const Series& s, std::span<const GeneralRow> rows) {
  for (const auto& row : rows) out.push_back(fromGeneral(s, row));
}

void addScreens(std::vector<Record>& out, const Series& s, std::span<const ScreenRow> rows) {
  for (const auto& row : rows) {
    Record r = fromSeries(s, row.m, row.note);
    r.W = row.W;
    r.l = row.l;
    r.k = row.k;
    r.f = given(row.f);
    r.q = given(row.q);
    r.p = text(row.p);
    r.w = given(row.w);
    out.push_back(std::move(r));
  }
}

void addVsis(std::vector<Record>& out, const Series& s, std::span<const VsiRow> rows) {
  for (const auto& row : rows) {
    Record r = fromSeries(s, row.m);
    r.use = row.use;
    r.f = given(row.f);
    // The order of the options is what a step's motor index refers to.
    for (const MotorRow& o : {row.first, row.second})
      if (o.p) r.po.push_back({o.p, o.low, o.high});
    // p and q repeat the first option for readers that do not look at `po`. front() requires a row
    // to have at least one motor with a power text.
    r.p = r.po.front().p;
    r.q = Range{r.po.front().low, r.po.front().high};
    r.w = given(row.w);
    out.push_back(std::move(r));
  }
}

void addBins(std::vector<Record>& out, const Series& s, std::span<const BinRow> rows) {
  for (const auto& row : rows) {
    // The name lives only for this iteration, which is enough because fromSeries copies it into
    // the record.
    const std::string m = binName(row.vol);
    Record r = fromSeries(s, m.c_str());
    r.vol = row.vol;
    r.q = Range{0, row.qMax};
    r.p = text(row.p);
    out.push_back(std::move(r));
  }
}

void addHpgrs(std::vector<Record>& out, const Series& s, std::span<const HpgrRow> rows) {
  for (const auto& row : rows) {
    Record r = fromSeries(s, row.m);
    r.dia = row.dia;
    r.q = given(row.q);
    r.p = text(row.p);
    out.push_back(std::move(r));
  }
}

// Chambers share one ladder of settings, and startMm decides where on it a chamber's capacity text
// begins. No q is set, as capacityAt reads the chamber tables. The same dch goes to each row of
// the call.
void addChamberCones(std::vector<Record>& out, const Series& s, std::span<const double> ladder,
                     std::span<const ChamberConeRow> rows, std::optional<int> dch) {
  for (const auto& row : rows) {
    Record r = fromSeries(s, row.m);
    r.w = given(row.w);
    r.p = text(row.p);
    for (const auto& c : row.ch)
      r.ch.push_back({c.n, c.f, parseCapacityText(ladder, ladderIndex(ladder, c.startMm), c.capacity)});
    r.dch = dch;
    out.push_back(std::move(r));
  }
}

void addMultiCylinderCones(std::vector<Record>& out, const Series& s, std::span<const MultiCylinderRow> rows) {
  for (const auto& row : rows) {
    Record r = fromSeries(s, row.m);
    r.w = given(row.w);
    r.p = text(row.p);
    // The only chamber, starting at the first rung, so any chamber index a step holds resolves to
    // it.
    r.ch.push_back({"标准", row.f, parseCapacityText(kMultiCylinderLadder, 0, row.capacity)});
    out.push_back(std::move(r));
  }
}

void addMobiles(std::vector<Record>& out, const Series& s, std::span<const MobileRow> rows) {
  for (const auto& row : rows) {
    Record r = fromGeneral(s, row.row);
    // For a station, inner decides the rating rule: with "impact" capacityAt returns q unscaled,
    // with "jaw" it follows the setting.
    r.inner = row.inner;
    r.track = row.track;
    out.push_back(std::move(r));
  }
}

}  // namespace vude::catalog::data
