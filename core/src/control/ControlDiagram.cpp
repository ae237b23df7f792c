/*
 * Computes where each machine, pile and belt channel of an evaluated plant sits in the control
 * diagram, and writes the result as JSON. A walk over the scheme gives the step order; the part
 * outside closed circuits becomes the main line, which is cut into bands of columns, and the other
 * steps go to levels below it. Heights come only after that, since a band's height depends on its
 * deepest level, its piles and its returning belts. Channels are built last because their sources
 * are sorted by the finished levels.
 */
#include "control/ControlDiagram.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "control/GroupMembers.h"
#include "scheme/JsonNumber.h"

namespace vude::control {
namespace {

// Layout units.
constexpr double kLevelPitch = 92;
constexpr double kBandGap = 46;
constexpr double kPileRise = 30;
constexpr double kBaseWithPiles = 172;
constexpr double kBaseWithPrimaryPair = 110;
constexpr double kBaseBare = 60;
constexpr double kBandFoot = 60;
constexpr double kReturnRoom = 24;
constexpr double kReturnPitch = 16;
constexpr double kFeederAbovePrimary = 88;
// Columns.
constexpr int kBandMaxCols = 5;
constexpr int kSingleBandCols = 6;
constexpr int kMinGridCols = 3;
constexpr double kPileSpacing = 0.56;
constexpr double kPileLeftmost = -0.28;
constexpr double kPileRightInset = 0.72;
constexpr int kRelaxPasses = 60;

// A `par` that names no existing step does not count, so such a step is walked and placed on its
// own.
bool isMember(const scheme::Scheme& s, int i) {
  const scheme::Step& st = s.steps[i];
  return st.par && scheme::indexOf(s, *st.par) >= 0;
}

// An index outside the loop list reads as not in a loop, so the list may be shorter than the
// steps.
bool isLoop(const plant::Evaluation& e, int i) {
  return i >= 0 && i < static_cast<int>(e.Y.loop.size()) && e.Y.loop[i];
}

// Levels taken under each (band, column).
class Levels {
 public:
  // The lowest run of `count` free levels from level 1; taken.
  int take(int band, int col, int count) {
    // Level 0 is never handed out, as it belongs to the main line. With levels 1 and 3 taken, a
    // run of two starts at 4: level 2 is free, but 3 is not. The search ends because only finitely
    // many levels are taken.
    std::set<int>& used = used_[{band, col}];
    for (int first = 1;; ++first) {
      bool free = true;
      for (int l = first; l < first + count && free; ++l) free = !used.contains(l);
      if (!free) continue;
      for (int l = first; l < first + count; ++l) used.insert(l);
      return first;
    }
  }

 private:
  std::map<std::pair<int, int>, std::set<int>> used_;
};

// Up to six steps stay in one row. Longer lines are split evenly instead of filling five columns
// and leaving a short tail: 7 steps need (7+4)/5 = 2 bands of (7+1)/2 = 4 columns, giving 4 + 3,
// and 11 steps give 4 + 4 + 3. An empty line gives 0, which the caller has to guard before
// dividing.
int bandCols(int length) {
  if (length <= kSingleBandCols) return length;
  const int bands = (length + kBandMaxCols - 1) / kBandMaxCols;
  return std::min(kBandMaxCols, (length + bands - 1) / bands);
}

// Expects `x` in left-to-right order, as only neighbours are compared. Two piles at 0 with spacing
// 0.56 move to -0.28 and 0.28.
void relax(std::vector<double>& x, double s, int cols) {
  if (x.empty()) return;
  for (int pass = 0; pass < kRelaxPasses; ++pass) {
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
      const double shortfall = s - (x[i + 1] - x[i]);
      if (shortfall <= 0) continue;
      x[i] -= shortfall / 2;
      x[i + 1] += shortfall / 2;
    }
    // Clamping the ends can squeeze their neighbours again, hence the repeated passes. The pass
    // count is fixed, so a crowded band may end with gaps a little under `s`.
    x.front() = std::max(x.front(), kPileLeftmost);
    x.back() = std::min(x.back(), cols - kPileRightInset);
  }
}

}  // namespace

// Group members are left out of the order; placeSteps reaches them through their heads.
std::vector<int> diagramOrder(const plant::Evaluation& e) {
  const scheme::Scheme& s = e.S;
  const int n = static_cast<int>(s.steps.size());
  std::vector<char> seen(n);
  std::vector<int> order;
  order.reserve(n);
  // Explicit stack of (step, its targets, next target) for a preorder walk.
  struct Frame {
    std::vector<int> next;
    std::size_t at = 0;
  };
  auto walk = [&](int root) {
    std::vector<Frame> stack;
    auto enter = [&](int v) {
      seen[v] = 1;
      order.push_back(v);
      Frame f;
      for (const std::string& to : s.steps[v].to) {
        const int t = scheme::indexOf(s, to);
        if (t >= 0) f.next.push_back(t);
      }
      // Closed-circuit targets are walked before the others; within both groups the order of `to`
      // is kept.
      std::stable_partition(f.next.begin(), f.next.end(), [&](int t) { return isLoop(e, t); });
      stack.push_back(std::move(f));
    };
    enter(root);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.at >= f.next.size()) {
        stack.pop_back();
        continue;
      }
      // The index is advanced and the target copied first, because `enter` pushes onto the stack
      // and may move the frame that `f` refers to.
      const int t = f.next[f.at++];
      if (!seen[t] && !isMember(s, t)) enter(t);
    }
  };
  // Each step not reached by an earlier walk starts its own, so separate lines and steps without a
  // feeder are covered too.
  for (int i = 0; i < n; ++i)
    if (!seen[i] && !isMember(s, i)) walk(i);
  return order;
}

namespace {

using Places = std::vector<std::optional<Placement>>;

// The main line: the diagram order without closed-circuit steps and without
// the feeder of a primary pair.
std::vector<int> mainLine(const plant::Evaluation& e, const std::vector<int>& order, bool prim) {
  std::vector<int> line;
  for (int v : order)
    if (!isLoop(e, v) && !(prim && v == 0)) line.push_back(v);
  return line;
}

// Bands, columns and levels of every step (y still 0); the feeder of a
// primary pair stays unplaced.
Places placeSteps(const plant::Evaluation& e, const std::vector<int>& order, const std::vector<int>& line,
                  int bandColumns, bool prim) {
  const scheme::Scheme& s = e.S;
  const int steps = static_cast<int>(s.steps.size());
  Places at(steps);
  Levels levels;
  // Main-line steps take level 0 in reading order: with 4 columns, k = 5 lands in band 1, column
  // 1.
  for (int k = 0; k < static_cast<int>(line.size()); ++k)
    at[line[k]] = Placement{k / bandColumns, k % bandColumns, 0, false, 0};
  for (int head : line)
    for (int member : membersOf(s, head)) {
      if (at[member]) continue;
      const Placement& h = *at[head];
      at[member] = Placement{h.band, h.col, levels.take(h.band, h.col, 1), true, 0};
    }
  // A closed-circuit step with its members, one column left of the step it
  // feeds.
  for (int v : order) {
    if (!isLoop(e, v) || at[v]) continue;
    std::vector<int> group{v};
    for (int member : membersOf(s, v))
      if (!at[member]) group.push_back(member);
    // Only the first target decides the position. With no target, or one that is unknown or
    // unplaced, the group falls back to band 0, column 0.
    const int fed = s.steps[v].to.empty() ? -1 : scheme::indexOf(s, s.steps[v].to[0]);
    int band = 0, col = 0;
    if (fed >= 0 && at[fed]) {
      band = at[fed]->band;
      // A step feeding the first column cannot go further left, so it shares that column at a
      // lower level.
      col = std::max(0, at[fed]->col - 1);
    }
    // The group asks for one unbroken run of levels so that the head and its members stay directly
    // beneath each other.
    const int first = levels.take(band, col, static_cast<int>(group.size()));
    for (std::size_t g = 0; g < group.size(); ++g)
      at[group[g]] = Placement{band, col, first + static_cast<int>(g), true, 0};
  }
  // Catches whatever the passes above did not reach, so that every step except the feeder of a
  // primary pair has a place.
  for (int i = 0; i < steps; ++i)
    if (!at[i] && !(prim && i == 0)) at[i] = Placement{0, 0, levels.take(0, 0, 1), true, 0};
  return at;
}

// The placement a pile's source step stands for (the crusher of a primary
// pair for its feeder); null when unplaced.
const Placement* sourcePlace(const Places& at, int step, bool prim) {
  if (step < 0 || step >= static_cast<int>(at.size())) return nullptr;
  if (prim && step == 0) return at.size() > 1 && at[1] ? &*at[1] : nullptr;
  return at[step] ? &*at[step] : nullptr;
}

// Positions of one band's piles (indices into the layout's piles) along the
// columns, spread evenly around their sources and pushed apart; also sets
// each pile's `k` and `n`.
void spreadPiles(const plant::Evaluation& e, const Places& at, bool prim, int cols, std::vector<int> band,
                 double y, std::vector<PilePlace>& pl) {
  const auto& piles = e.R.piles;
  auto colOf = [&](int p) {
    const Placement* src = sourcePlace(at, piles[p].i, prim);
    return src ? src->col : 0;
  };
  // Neighbours in this order are the pairs that `relax` pushes apart, so it has to run before the
  // positions are computed.
  std::stable_sort(band.begin(), band.end(), [&](int a, int z) {
    if (colOf(a) != colOf(z)) return colOf(a) < colOf(z);
    return piles[a].j < piles[z].j;
  });
  // The spacing shrinks once the piles no longer fit: 10 piles on 3 columns get 0.3 instead of
  // 0.56. The lower limit of 1 avoids dividing by zero for a band without piles.
  const double spacing = std::min(kPileSpacing, cols / std::max(1.0, static_cast<double>(band.size())));
  std::vector<double> x(band.size());
  for (std::size_t u = 0; u < band.size(); ++u) {
    const int p = band[u];
    // `n` counts the piles in this band from the same source, and `k` is this pile's place among
    // them.
    int k = 0, n = 0;
    for (int o : band) {
      if (piles[o].i != piles[p].i) continue;
      if (o == p) k = n;
      ++n;
    }
    pl[p].k = k;
    pl[p].n = n;
    // Centres the piles on their source: three at spacing 0.56 are offset by -0.56, 0 and 0.56,
    // and a single one by 0.
    x[u] = colOf(p) + (k - (n - 1) / 2.0) * spacing;
  }
  relax(x, spacing, cols);
  for (std::size_t u = 0; u < band.size(); ++u) {
    pl[band[u]].col = x[u];
    pl[band[u]].y = y;
  }
}

// First-segment belts into a machine of band `b` that is low or not right
// of its source: their runs pass under the band.
int returnsInto(const plant::Evaluation& e, const Places& at, bool prim, int b) {
  const int steps = static_cast<int>(at.size());
  int returns = 0;
  for (const belts::BeltSegment& belt : e.R.B) {
    // Counting only segment 0 makes a route of several belts count once.
    if (belt.seg != 0 || belt.t < 0 || belt.t >= steps || !at[belt.t] || at[belt.t]->band != b) continue;
    const Placement* src = belt.i >= 0 ? sourcePlace(at, belt.i, prim) : nullptr;
    // A source without a place counts as column -1, left of everything, so its belt is a return
    // only when the target is low.
    if (at[belt.t]->low || at[belt.t]->col <= (src ? src->col : -1)) ++returns;
  }
  return returns;
}

// Band by band from the top: where each band starts, its piles, and the
// base line its machines hang from. Fills `d.top`, `d.pl` and `d.H`;
// answers the bases.
std::vector<double> stackBands(const plant::Evaluation& e, const Places& at, bool prim, int bands, ControlDiagram& d) {
  // `d.cols` must be set before this call, since the pile positions are clamped to it.
  const auto& piles = e.R.piles;
  const int pileCount = static_cast<int>(piles.size());
  d.pl.assign(pileCount, {});
  d.top.assign(bands, 0);
  std::vector<double> base(bands, 0);
  double y = 0;
  for (int b = 0; b < bands; ++b) {
    d.top[b] = y;
    const double gap = b == 0 ? 0 : kBandGap;
    std::vector<int> band;
    for (int p = 0; p < pileCount; ++p) {
      const Placement* src = sourcePlace(at, piles[p].i, prim);
      // Piles whose source has no place go to the first band, so that every pile belongs to
      // exactly one band.
      if ((src ? src->band : 0) == b) band.push_back(p);
    }
    spreadPiles(e, at, prim, d.cols, band, y + gap + kPileRise, d.pl);
    base[b] = y + gap + (!band.empty() ? kBaseWithPiles : (b == 0 && prim) ? kBaseWithPrimaryPair : kBaseBare);
    const int returns = returnsInto(e, at, prim, b);
    int deepest = 0;
    for (const auto& p : at)
      if (p && p->band == b) deepest = std::max(deepest, p->level);
    // The next band starts below the deepest level and the returning belts. A first band with base
    // 60, one level and two returns ends at 60 + 92 + 60 + (24 + 32) = 268; a second band without
    // piles then has its base at 268 + 46 + 60 = 374.
    y = base[b] + deepest * kLevelPitch + kBandFoot + (returns > 0 ? kReturnRoom + kReturnPitch * returns : 0);
  }
  d.H = y;
  return base;
}

// One channel per belt route (the raw-material belt has none), sources
// sorted by level; routes ending neither at a pile nor at a machine dropped.
std::vector<Channel> channelsOf(const plant::Evaluation& e, const std::vector<Placement>& at) {
  const scheme::Scheme& s = e.S;
  const int steps = static_cast<int>(s.steps.size());
  const auto& piles = e.R.piles;
  const int pileCount = static_cast<int>(piles.size());
  std::map<std::pair<int, int>, std::size_t> routeOf;
  std::vector<Channel> channels;
  for (int k = 0; k < static_cast<int>(e.R.B.size()); ++k) {
    const belts::BeltSegment& belt = e.R.B[k];
    if (belt.i < 0) continue;
    // Belts with the same (i, j) share a channel. The map holds indices, not references, because
    // `channels` may reallocate as it grows; the channels themselves stay in the order their
    // routes first appear.
    auto [it, fresh] = routeOf.try_emplace({belt.i, belt.j}, channels.size());
    if (fresh) {
      Channel ch;
      ch.sources = belt.mem.empty() ? std::vector<int>{belt.i} : belt.mem;
      channels.push_back(std::move(ch));
    }
    Channel& ch = channels[it->second];
    ch.belts.push_back(k);
    // The first final belt that ends at a step sets the targets, and later ones do not replace
    // them.
    if (belt.last && belt.t >= 0 && belt.t < steps && ch.targets.empty()) ch.targets = withMembers(s, belt.t);
  }
  for (auto& [key, index] : routeOf) {
    Channel& ch = channels[index];
    if (!ch.targets.empty()) continue;
    // A pile matching the route exactly is preferred; the loop after it settles for the first pile
    // of the same step.
    for (int p = 0; p < pileCount && ch.pile < 0; ++p)
      if (piles[p].i == key.first && piles[p].j == key.second) ch.pile = p;
    for (int p = 0; p < pileCount && ch.pile < 0; ++p)
      if (piles[p].i == key.first) ch.pile = p;
  }
  std::vector<Channel> kept;
  for (Channel& ch : channels) {
    if (ch.targets.empty() && ch.pile < 0) continue;
    std::stable_sort(ch.sources.begin(), ch.sources.end(), [&](int a, int b) {
      // A source index outside the steps sorts as level 0. Sources on equal levels keep their
      // order.
      auto level = [&](int i) { return i >= 0 && i < steps ? at[i].level : 0; };
      return level(a) < level(b);
    });
    kept.push_back(std::move(ch));
  }
  return kept;
}

}  // namespace

ControlDiagram layoutControlDiagram(const plant::Evaluation& e) {
  const int steps = static_cast<int>(e.S.steps.size());
  // The pair is steps 0 and 1, and `at[1]` is read further down, so a single step cannot count as
  // one.
  const bool prim = e.Y.prim && steps >= 2;
  ControlDiagram d;

  const std::vector<int> order = diagramOrder(e);
  const std::vector<int> line = mainLine(e, order, prim);
  const int length = static_cast<int>(line.size());
  const int bandColumns = bandCols(length);
  // An empty line has 0 columns. The limits of 1 prevent a division by zero and still leave one
  // band for piles and leftover steps.
  const int bands = std::max(1, (length + std::max(1, bandColumns) - 1) / std::max(1, bandColumns));
  d.cols = std::max(kMinGridCols, bandColumns);

  const Places at = placeSteps(e, order, line, bandColumns, prim);
  const std::vector<double> base = stackBands(e, at, prim, bands, d);

  d.at.resize(steps);
  for (int i = 0; i < steps; ++i) {
    if (!at[i]) continue;
    d.at[i] = *at[i];
    d.at[i].y = base[d.at[i].band] + d.at[i].level * kLevelPitch;
  }
  if (prim) {
    // The feeder has no place of its own until here; it takes its crusher's band and column. On a
    // base of 110 a crusher at level 0 leaves it at 110 - 88 = 22, still inside the band.
    d.at[0] = d.at[1];
    d.at[0].y -= kFeederAbovePrimary;
  }
  d.ch = channelsOf(e, d.at);
  return d;
}

api::Json toJson(const ControlDiagram& d) {
  using api::Json;
  using scheme::jsonNumber;
  Json at = Json::array();
  for (const Placement& p : d.at)
    at.push_back(Json{{"m", p.band}, {"c", p.col}, {"l", p.level}, {"low", p.low}, {"y", jsonNumber(p.y)}});
  Json top = Json::array();
  for (double t : d.top) top.push_back(jsonNumber(t));
  Json pl = Json::array();
  for (const PilePlace& p : d.pl)
    pl.push_back(Json{{"c", jsonNumber(p.col)}, {"y", jsonNumber(p.y)}, {"k", p.k}, {"n", p.n}});
  Json ch = Json::array();
  // A negative pile index means the channel ends at machines, and is written as null.
  for (const Channel& c : d.ch)
    ch.push_back(Json{{"b", c.belts}, {"s", c.sources}, {"d", c.targets}, {"p", c.pile >= 0 ? Json(c.pile) : Json()}});
  Json out = api::objectWithRoom(6);
  out["at"] = std::move(at);
  out["cols"] = d.cols;
  out["H"] = jsonNumber(d.H);
  out["top"] = std::move(top);
  out["pl"] = std::move(pl);
  out["ch"] = std::move(ch);
  return out;
}

}  // namespace vude::control
