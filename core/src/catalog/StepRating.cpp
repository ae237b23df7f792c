/*
 * Works out what a machine can do under one step's settings. Chamber tables take precedence, then
 * motor options, then the record's plain ranges, and the functions here must agree on that
 * precedence so that capacity, feed and power describe the same choice. Chamber and motor indexes
 * go through pick, which tolerates numbers left over from another model.
 */
#include "catalog/StepRating.h"

#include <algorithm>
#include <cmath>

#include "catalog/Catalog.h"
#include "catalog/Interpolate.h"

namespace vude::catalog {
namespace {

// Exponent that spreads the rated capacity over the setting range, and the
// low end of the spread as a share of its high end.
constexpr double kSettingExponent = 0.6;
constexpr double kLowShare = 0.7;

// Clamps the index: with three entries, 7 gives the last and -1 the first. The list must not be
// empty, so callers test that beforehand.
template <class T>
const T& pick(const std::vector<T>& list, int i) {
  return list[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(list.size()) - 1))];
}

bool known(const std::optional<double>& v) { return v && !std::isnan(*v); }

}  // namespace

Range capacityAt(const Record& r, const StepSetting& s) {
  if (!r.ch.empty()) {
    const auto& t = pick(r.ch, s.ch).t;
    if (t.empty()) return {};
    const double x = known(s.css) ? *s.css : t.front().settingMm;
    return {tableAt(t, x, CapacityColumn::low), tableAt(t, x, CapacityColumn::high)};
  }
  if (!r.po.empty()) {
    const auto& o = pick(r.po, s.po);
    return {o.low, o.high};
  }
  const Range q = r.q.value_or(Range{});
  if (r.c && r.kind != Kind::impact && r.inner != "impact") {
    const Range c = *r.c;
    double e = 0;
    // An unknown setting or a range of zero width leaves e at 0, which avoids dividing by zero.
    // For c 100–200, q 138–290 and a setting of 150, e is 0.5^0.6 ≈ 0.66, h is about 238 and the
    // result about 167–238.
    if (known(s.css) && c.hi > c.lo) e = std::pow(std::clamp((*s.css - c.lo) / (c.hi - c.lo), 0.0, 1.0), kSettingExponent);
    const double h = q.lo + (q.hi - q.lo) * e;
    return {kLowShare * h, h};
  }
  return q;
}

std::optional<Range> capacityAt(std::string_view m, const StepSetting& s) {
  const Record* r = lookupModel(m);
  if (!r) return std::nullopt;
  return capacityAt(*r, s);
}

// Taking the first and last rows as the limits relies on the table being in ascending order of
// setting.
std::optional<Range> settingRange(const Record& r, const StepSetting& s) {
  if (!r.ch.empty()) {
    const auto& t = pick(r.ch, s.ch).t;
    if (t.empty()) return std::nullopt;
    return Range{t.front().settingMm, t.back().settingMm};
  }
  return r.c;
}

std::optional<double> maxFeedOf(const Record& r, const StepSetting& s) {
  if (!r.ch.empty()) return pick(r.ch, s.ch).f;
  if (r.kind == Kind::hpgr) return kHpgrMaxFeedMm;
  return r.f;
}

// Takes the first alternative and the upper end of a range: "11/15" gives "11" and "4-11" gives
// "11".
std::string stepPowerText(const Record& r, const StepSetting& s) {
  if (!r.po.empty()) return pick(r.po, s.po).p;
  std::string_view p = r.p;
  p = p.substr(0, p.find('/'));
  if (auto dash = p.rfind('-'); dash != std::string_view::npos) p = p.substr(dash + 1);
  return std::string(p);
}

}  // namespace vude::catalog
