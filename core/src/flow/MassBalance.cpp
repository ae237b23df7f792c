// The mass balance: repeated passes of every step's process function over
// typed distribution buffers until the stream totals settle.
#include "flow/MassBalance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "catalog/Catalog.h"
#include "flow/NumberText.h"
#include "flow/Outlets.h"
#include "flow/ProcessFunctions.h"
#include "flow/SizeDistribution.h"
#include "scheme/StepIndex.h"

namespace vude::flow {
namespace {

// The same doubles to the bit (word by word: WebAssembly's memcmp goes byte
// by byte).
bool sameBits(const double* a, const double* b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    if (x != y) return false;
  }
  return true;
}

using scheme::Scheme;
using scheme::Step;

constexpr int kMaxPasses = 260;
constexpr double kSettledTph = 0.05;        // largest change of any entering total [t/h]
constexpr double kRunawayShareOfFeed = 25;  // entering total beyond 25 × tph: runaway
constexpr double kUnsettledShareOfFeed = 0.01;

// Grizzly bypass: the first feeder screens off fines below 60 % of the
// primary crusher's setting, at most 100 mm.
constexpr std::string_view kGrizzlySeries = "RGV";
constexpr double kBypassShareOfSetting = 0.6;
constexpr double kBypassMaxMm = 100;

// `need` tolerates the same 2 % overload as the load status (kOverloadRatio).
constexpr double kUnitAllowance = 0.02;
constexpr double kOversizeFeedRatio = 1.1;

// A stream below this counts as nothing arriving (rounding residue of passes).
constexpr double kNoFlowTph = 1e-9;

// Passing shares of the derived sizes.
constexpr double kD97 = 0.97;
constexpr double kD95 = 0.95;
constexpr double kD60 = 0.6;
constexpr double kD50 = 0.5;

enum class Proc { PassOn, Crush, Screen };

struct Prepared {
  const catalog::Record* rec = nullptr;
  Proc proc = Proc::PassOn;
  std::vector<double> shares;  // crusher: L per ladder size; screen: deck pass shares
  int decks = 0;
  std::size_t outBase = 0;     // first outlet's slot in the outlet buffer
  int outlets = 0;
  catalog::Range unitCap;      // per unit [t/h]
  catalog::StepSetting setting;
  double cssMm = 0;            // setting the crusher runs at: its `css`, else the low end of its range
};

struct Route {
  std::size_t from;  // sending step
  std::size_t slot;  // outlet slot
  int to;            // receiving step, -1: leaves the balance
  double own;        // share sent to `to`
  int splitTo;       // effective target of outlet 0
  double split;      // share sent there instead
};

// Rounded half up, as the page rounds for display; kept in floating point so
// that no figure, however large, overflows an integer.
double jsRound(double v) { return std::floor(v + 0.5); }
std::string roundedText(double v) { return numberText(jsRound(v)); }

// More units than any plant could hold; keeps `need` within an int.
constexpr double kMaxNeed = 1e9;

bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

double splitShare(const Step& s, std::size_t j) {
  if (j >= s.split.size() || s.split[j] == 0) return 0;
  return s.split[j] / 100;
}


// Per-step data that stays fixed over all passes, and the outlet buffer's size.
struct PreparedSteps {
  std::vector<Prepared> steps;
  std::size_t slots = 0;  // outlets of all steps
  int maxOutlets = 0;
};

PreparedSteps prepareSteps(const Scheme& s, const std::vector<double>& ladder) {
  PreparedSteps out;
  out.steps.resize(s.steps.size());
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    Prepared& p = out.steps[i];
    p.rec = catalog::lookupModel(step.m);
    p.setting = {step.css, step.ch.value_or(0), step.po.value_or(0)};
    p.outlets = static_cast<int>(step.to.size());
    p.outBase = out.slots;
    out.slots += step.to.size();
    out.maxOutlets = std::max(out.maxOutlets, p.outlets);
    if (!p.rec) continue;
    p.unitCap = catalog::capacityAt(*p.rec, p.setting);
    if (auto curve = curveFor(*p.rec, step)) {
      p.proc = Proc::Crush;
      p.cssMm = step.css ? *step.css : 0;
      if (!step.css)
        if (auto range = catalog::settingRange(*p.rec, p.setting)) p.cssMm = range->lo;
      p.shares = crushShares(ladder, *curve, p.cssMm);
    } else if (catalog::isScreen(*p.rec)) {
      p.proc = Proc::Screen;
      p.decks = static_cast<int>(step.mesh.size());
      p.shares = deckPassShares(ladder, step.mesh);
    }
  }
  return out;
}

// Effective outlet targets, "+" chains followed, per step and outlet.
std::vector<std::vector<OutletDest>> outletTargets(const Scheme& s) {
  const scheme::StepIndex stepIndex(s);
  std::vector<std::vector<OutletDest>> dest(s.steps.size());
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    dest[i].reserve(step.to.size());
    for (std::size_t j = 0; j < step.to.size(); ++j) {
      OutletDest d = outletTarget(step, static_cast<int>(j));
      d.step = stepIndex(d.target);
      dest[i].push_back(std::move(d));
    }
  }
  return dest;
}

// Who takes what is sent to each step: the step itself, and for a group
// head its members too, each in proportion to its rated capacity.
// Receivers of step t are entries start[t] … start[t + 1] − 1.
struct Receivers {
  std::vector<std::size_t> start;
  std::vector<int> step;
  std::vector<double> share;
};

Receivers receiversOf(const Scheme& s, const std::vector<Prepared>& prep) {
  const std::size_t n = s.steps.size();
  Receivers rv;
  rv.start.assign(n + 1, 0);
  rv.step.reserve(n);
  rv.share.reserve(n);
  auto weight = [&](std::size_t k) { return std::max(1.0, prep[k].unitCap.hi * s.steps[k].n); };
  for (std::size_t t = 0; t < n; ++t) {
    rv.start[t] = rv.step.size();
    const std::size_t first = rv.step.size();
    rv.step.push_back(static_cast<int>(t));
    rv.share.push_back(weight(t));
    if (!s.steps[t].par) {
      for (std::size_t k = 0; k < n; ++k)
        if (k != t && s.steps[k].par && *s.steps[k].par == s.steps[t].id) {
          rv.step.push_back(static_cast<int>(k));
          rv.share.push_back(weight(k));
        }
    }
    double sum = 0;
    for (std::size_t k = first; k < rv.step.size(); ++k) sum += rv.share[k];
    for (std::size_t k = first; k < rv.step.size(); ++k) rv.share[k] /= sum;
  }
  rv.start[n] = rv.step.size();
  return rv;
}

std::vector<Route> routesOf(const Scheme& s, const std::vector<Prepared>& prep,
                            const std::vector<std::vector<OutletDest>>& dest, std::size_t slots) {
  std::vector<Route> routes;
  routes.reserve(slots);
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    const int splitTo = step.to.empty() ? -1 : dest[i][0].step;
    for (std::size_t j = 0; j < step.to.size(); ++j) {
      const double sp = splitShare(step, j);
      routes.push_back({i, prep[i].outBase + j, dest[i][j].step, 1 - sp, splitTo, sp});
    }
  }
  return routes;
}

// The settled streams: one block of `ladder.size()` cumulative t/h per step
// (what enters it) and per outlet (what leaves by it).
struct Streams {
  std::vector<double> in;
  std::vector<double> outs;
};

// Repeated passes of every step's process function until the entering totals
// settle, run away or the passes run out; records that outcome in `f`.
Streams runPasses(const PreparedSteps& prepared, const Receivers& rv, const std::vector<Route>& routes,
                  const std::vector<double>& feed, std::size_t L, double tph, FlowResult& f) {
  const std::vector<Prepared>& prep = prepared.steps;
  const std::size_t n = prep.size();
  std::vector<double> cur(n * L, 0.0), next(n * L, 0.0), outs(prepared.slots * L, 0.0), classes(L, 0.0);
  std::vector<std::span<double>> outSpans(static_cast<std::size_t>(prepared.maxOutlets));

  // Which steps send into each step's block: a block none of whose senders
  // was worked out again in a pass comes out as in the pass before.
  std::vector<std::vector<std::size_t>> senders(n);
  auto addSender = [&](int target, std::size_t from) {
    if (target < 0) return;
    for (std::size_t r = rv.start[static_cast<std::size_t>(target)];
         r < rv.start[static_cast<std::size_t>(target) + 1]; ++r)
      senders[static_cast<std::size_t>(rv.step[r])].push_back(from);
  };
  for (const Route& r : routes) {
    addSender(r.to, r.from);
    addSender(r.splitTo, r.from);
  }
  std::vector<char> worked(n, 0), fresh(n, 1);

  auto addTo = [&](int target, const double* src, double w) {
    if (target < 0 || w == 0) return;
    for (std::size_t r = rv.start[static_cast<std::size_t>(target)];
         r < rv.start[static_cast<std::size_t>(target) + 1]; ++r) {
      if (!fresh[static_cast<std::size_t>(rv.step[r])]) continue;
      double* dst = next.data() + static_cast<std::size_t>(rv.step[r]) * L;
      const double k = w * rv.share[r];
      for (std::size_t x = 0; x < L; ++x) dst[x] += src[x] * k;
    }
  };

  // What each step was last worked out from: a step whose feed is the same
  // to the bit as then keeps its outlets (the upstream part of a plant
  // settles passes before its closed circuits do).
  std::vector<double> lastIn(n * L, 0.0);
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const Prepared& p = prep[i];
      worked[i] = 0;
      if (p.outlets == 0) continue;
      std::span<const double> in(cur.data() + i * L, L);
      double* last = lastIn.data() + i * L;
      // A block the last pass did not sum again is the same still.
      if (pass > 1 && (!fresh[i] || sameBits(in.data(), last, L))) continue;
      worked[i] = 1;
      std::copy(in.begin(), in.end(), last);
      double* out0 = outs.data() + p.outBase * L;
      switch (p.proc) {
        case Proc::Crush: crush(in, p.shares, {out0, L}); break;
        case Proc::Screen:
          for (int j = 0; j < p.outlets; ++j)
            outSpans[static_cast<std::size_t>(j)] = {out0 + static_cast<std::size_t>(j) * L, L};
          screen(in, p.shares, p.decks, classes,
                 {outSpans.data(), static_cast<std::size_t>(p.outlets)});
          break;
        case Proc::PassOn: std::copy(in.begin(), in.end(), out0); break;
      }
    }
    if (pass > 1)
      for (std::size_t b = 0; b < n; ++b) {
        fresh[b] = 0;
        for (std::size_t from : senders[b]) fresh[b] = fresh[b] || worked[from];
      }
    std::fill(next.begin(), next.end(), 0.0);
    std::copy(feed.begin(), feed.end(), next.begin());
    // Only fresh blocks are summed again, each from all its senders in the
    // same order as ever; the others keep the last pass's sum.
    for (const Route& r : routes) {
      const double* src = outs.data() + r.slot * L;
      addTo(r.to, src, r.own);
      if (r.split > 0) addTo(r.splitTo, src, r.split);
    }
    for (std::size_t b = 0; b < n; ++b)
      if (!fresh[b]) std::copy(cur.begin() + b * L, cur.begin() + (b + 1) * L, next.begin() + b * L);
    double change = 0;
    bool runaway = false;
    for (std::size_t i = 0; i < n; ++i) {
      const double total = next[i * L + L - 1];
      change = std::max(change, std::fabs(total - cur[i * L + L - 1]));
      runaway = runaway || total > kRunawayShareOfFeed * tph;
    }
    cur.swap(next);
    f.passes = pass;
    f.change = change;
    if (change < kSettledTph) break;
    if (runaway) {
      f.bad = true;
      break;
    }
    if (pass == kMaxPasses && change > kUnsettledShareOfFeed * tph) f.bad = true;
  }
  return {std::move(cur), std::move(outs)};
}

// Share of step 1's feed that the grizzly of a grizzly feeder in front of it
// takes past the primary jaw or impact crusher; 0 everywhere else.
double grizzlyBypass(const Scheme& s, const FlowResult& f, std::size_t i, const Prepared& p,
                     const std::vector<double>& ladder, const std::vector<double>& feed) {
  const double tph = s.tph;
  if (i != 1 || !startsWith(s.steps[0].m, kGrizzlySeries) || f.dest[0].empty() || f.dest[0][0].step != 1 ||
      !p.rec || (p.rec->kind != catalog::Kind::jaw && p.rec->kind != catalog::Kind::impact) || !(tph > 0))
    return 0;
  std::vector<catalog::CurvePoint> points(ladder.size());
  for (std::size_t x = 0; x < ladder.size(); ++x) points[x] = {ladder[x], feed[x] / tph};
  return catalog::curveAt(points, std::min(kBypassMaxMm, kBypassShareOfSetting * p.cssMm));
}

// The load figures of step i from the settled streams.
StepLoad loadOf(const Step& step, const Prepared& p, std::span<const double> in, const Streams& streams,
                const std::vector<double>& ladder, double bypass) {
  const std::size_t L = ladder.size();
  StepLoad ld;
  ld.all = in[L - 1];
  ld.by = bypass;
  ld.q = ld.all * (1 - ld.by);
  ld.cap = p.unitCap.hi * step.n;
  ld.lo = p.unitCap.lo * step.n;
  // A model without a rated capacity cannot be judged: no ratio, no warning.
  ld.r = ld.cap > 0 ? ld.q / ld.cap : 0;
  ld.status = loadStatus(ld);
  const double units = p.unitCap.hi > 0 ? std::ceil(ld.q / p.unitCap.hi - kUnitAllowance) : 1;
  ld.need = units >= 1 ? static_cast<int>(std::min(units, kMaxNeed)) : 1;
  ld.d97 = sizeAtPassing(in, ladder, kD97);
  ld.outs.reserve(step.to.size());
  for (std::size_t j = 0; j < step.to.size(); ++j) {
    std::span<const double> o(streams.outs.data() + (p.outBase + j) * L, L);
    ld.outs.push_back({o[L - 1], sizeAtPassing(o, ladder, kD95), sizeAtPassing(o, ladder, kD50)});
  }
  return ld;
}

// The plain-language warnings of step i's load, in the card's order: the
// load status, nothing arriving, coarse feed.
void addWarnings(StepLoad& ld, const Step& step, const Prepared& p, std::size_t i) {
  const bool flows = ld.q > kNoFlowTph;
  switch (ld.status) {
    case LoadStatus::Unknown: {
      // Without a rated capacity an overload cannot be seen: say so.
      std::string text = "不知道这台设备的产量，看不出够不够用";
      if (p.rec && p.rec->mine) text += "，请在“改资料”里填上产量";
      ld.warn.push_back({WarnLevel::Tight, std::move(text)});
      break;
    }
    case LoadStatus::Over:
      ld.warn.push_back({WarnLevel::Bad, "产量不够：要处理 " + roundedText(ld.q) + " 吨，" +
                                             std::to_string(step.n) + " 台最多 " + roundedText(ld.cap) +
                                             " 吨，要 " + std::to_string(ld.need) + " 台"});
      break;
    case LoadStatus::Tight:
      ld.warn.push_back({WarnLevel::Tight, "产量偏紧：要处理 " + roundedText(ld.q) + " 吨，最多 " +
                                               roundedText(ld.cap) + " 吨"});
      break;
    case LoadStatus::Ok: break;
  }
  if (!flows && i > 0 && ld.by > 0 && ld.all > kNoFlowTph)
    // The grizzly takes everything past the crusher: nothing is wrongly connected.
    ld.warn.push_back({WarnLevel::Tight, "来料都比棒条缝细，全从棒条漏下去了，这台破碎机没有料可破"});
  else if (!flows && i > 0)
    ld.warn.push_back({WarnLevel::Bad, "没有料进来，请在前面的设备里把出料接到这一步"});
  if (p.rec && flows && p.rec->kind != catalog::Kind::washer) {
    if (auto maxFeed = catalog::maxFeedOf(*p.rec, p.setting); maxFeed && ld.d97 > kOversizeFeedRatio * *maxFeed) {
      std::string text = "进料偏大：约 " + roundedText(ld.d97) + " mm，这个配置最大 " + numberText(*maxFeed) + " mm";
      if (step.par) text += "。合并改成“只合并出料”，筛过的料再进这台";
      ld.warn.push_back({WarnLevel::Tight, std::move(text)});
    }
  }
}

// The products leaving the plant: one per outlet sent to "P", a shared pile
// once under its first member.
std::vector<Product> productsOf(const Scheme& s, const std::vector<Prepared>& prep, const FlowResult& f,
                                const Streams& streams, const std::vector<double>& ladder) {
  const std::size_t L = ladder.size();
  std::vector<Product> prods;
  const std::vector<std::vector<int>> piles = sharedPileGroups(s.steps);
  auto outTotal = [&](std::size_t i, std::size_t j) { return f.st[i].outs[j].q; };
  auto d97Rounded = [&](std::size_t i) {
    std::span<const double> o(streams.outs.data() + prep[i].outBase * L, L);
    return jsRound(sizeAtPassing(o, ladder, kD97));
  };
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    const std::vector<int>& pile = piles[i];
    if (!pile.empty() && static_cast<std::size_t>(pile.front()) != i) continue;
    const bool isScreen = prep[i].proc == Proc::Screen;
    for (std::size_t j = 0; j < step.to.size(); ++j) {
      if (step.to[j] != scheme::kProduct) continue;
      Product pr;
      pr.s = step.id;
      pr.j = static_cast<int>(j);
      std::size_t first = j;
      if (!pile.empty()) {
        for (int k : pile) pr.q += outTotal(static_cast<std::size_t>(k), 0);
      } else {
        for (std::size_t a = 0; a <= j; ++a)
          if (f.dest[i][a].j == static_cast<int>(j)) {
            pr.q += outTotal(i, a) * (1 - splitShare(step, a));
            first = std::min(first, a);
          }
        // Shares split off towards outlet 0's target end up in this product
        // when that target is this pile; counting them keeps the tonnage whole.
        if (f.dest[i][0].j == static_cast<int>(j))
          for (std::size_t a = 0; a < step.to.size(); ++a) pr.q += outTotal(i, a) * splitShare(step, a);
      }
      if (isScreen) {
        pr.lo = j < step.mesh.size() ? step.mesh[j] : 0;
        if (first > 0 && first - 1 < step.mesh.size()) pr.hi = step.mesh[first - 1];
      } else {
        double hi = 0;
        if (pile.empty()) {
          hi = d97Rounded(i);
        } else {
          for (int k : pile) hi = std::max(hi, d97Rounded(static_cast<std::size_t>(k)));
        }
        pr.lo = 0;
        pr.hi = hi;
      }
      std::span<const double> o(streams.outs.data() + (prep[i].outBase + j) * L, L);
      pr.d = sizeAtPassing(o, ladder, kD60);
      if (j < step.pn.size() && step.pn[j]) pr.name = *step.pn[j];
      prods.push_back(std::move(pr));
    }
  }
  return prods;
}

}  // namespace

LoadStatus loadStatus(const StepLoad& ld) {
  const bool flows = ld.q > kNoFlowTph;
  if (flows && ld.cap <= 0) return LoadStatus::Unknown;
  if (flows && ld.r > kOverloadRatio) return LoadStatus::Over;
  if (ld.r > kTightRatio) return LoadStatus::Tight;
  return LoadStatus::Ok;
}

const char* statusKey(LoadStatus status) {
  switch (status) {
    case LoadStatus::Tight: return "tight";
    case LoadStatus::Over: return "over";
    case LoadStatus::Unknown: return "unknown";
    case LoadStatus::Ok: break;
  }
  return "ok";
}

FlowResult massBalance(Scheme& s) {
  scheme::normaliseGroups(s);
  FlowResult f;
  const std::size_t n = s.steps.size();
  f.st.resize(n);
  f.dest.resize(n);
  if (n == 0) return f;

  const std::vector<double> ladder = sieveLadder(s);
  const std::size_t L = ladder.size();
  const PreparedSteps prepared = prepareSteps(s, ladder);
  f.dest = outletTargets(s);
  const Receivers receivers = receiversOf(s, prepared.steps);
  const std::vector<Route> routes = routesOf(s, prepared.steps, f.dest, prepared.slots);
  const std::vector<double> feed = rawFeed(ladder, s.tph, s.top);
  const Streams streams = runPasses(prepared, receivers, routes, feed, L, s.tph, f);

  for (std::size_t i = 0; i < n; ++i) {
    const Prepared& p = prepared.steps[i];
    std::span<const double> in(streams.in.data() + i * L, L);
    f.st[i] = loadOf(s.steps[i], p, in, streams, ladder, grizzlyBypass(s, f, i, p, ladder, feed));
    addWarnings(f.st[i], s.steps[i], p, i);
  }
  f.prods = productsOf(s, prepared.steps, f, streams, ladder);
  return f;
}

}  // namespace vude::flow
