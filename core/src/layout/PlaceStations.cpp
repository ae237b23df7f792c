#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "api/UserError.h"
#include "catalog/Catalog.h"
#include "layout/Layout.h"
#include "layout/StationGeometry.h"

namespace vude::layout {

using catalog::Kind;

namespace {

constexpr int kJoin = -2;        // "+": joined to the next outlet
constexpr double kClearM = 1.2;  // free space kept around a station being placed
constexpr double kStepM = 2.5;   // search step
constexpr int kMaxMoves = 60;
constexpr double kGroupGapM = 0.3;   // between the boxes of units in a group row
constexpr double kBesideGapM = 0.5;  // between stations standing beside another
constexpr double kUnreachedGapM = 30;

// Something that moves with a step: another step at a fixed plan offset.
struct Attached {
  int step;
  Plan off;
};

// The scheme resolved to indices, the form the placement works on.
struct Plant {
  const scheme::Scheme& s;
  int N = 0;
  std::vector<const catalog::Record*> rec;
  std::vector<std::vector<int>> to;  // step index, -1 no step, kJoin
  std::vector<int> par;              // head index, -1
  std::vector<std::vector<int>> members;
  std::vector<std::vector<std::pair<int, int>>> incoming;  // (source, outlet)

  explicit Plant(const scheme::Scheme& sc) : s(sc), N(static_cast<int>(sc.steps.size())) {
    std::unordered_map<std::string_view, int> index;
    for (int i = 0; i < N; ++i) index.emplace(s.steps[i].id, i);
    auto find = [&](const std::string& id) {
      auto it = index.find(id);
      return it == index.end() ? -1 : it->second;
    };
    rec.resize(N);
    to.resize(N);
    par.assign(N, -1);
    members.resize(N);
    incoming.resize(N);
    for (int i = 0; i < N; ++i) {
      const scheme::Step& st = s.steps[i];
      rec[i] = catalog::lookupModel(st.m);
      if (!rec[i]) throw api::InvalidInput("未知的设备型号：" + st.m);
      for (const std::string& t : st.to) to[i].push_back(t == scheme::kJoinNext ? kJoin : find(t));
    }
    for (int i = 0; i < N; ++i) {
      const scheme::Step& st = s.steps[i];
      if (!st.par) continue;
      int h = find(*st.par);
      if (h < 0 || h == i) continue;
      // Groups are one level deep; a head is a stationary crusher without par.
      if (!s.steps[h].par && isStationaryCrusher(rec[i]->kind) && isStationaryCrusher(rec[h]->kind)) {
        par[i] = h;
        members[h].push_back(i);
      }
    }
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < static_cast<int>(to[i].size()); ++j)
        if (to[i][j] >= 0) incoming[to[i][j]].push_back({i, j});
  }

  bool manual(int i) const { return s.steps[i].x.has_value(); }
  Plan manualPos(int i) const { return {*s.steps[i].x, s.steps[i].z.value_or(0)}; }
  int firstTarget(int i) const { return to[i].empty() ? -1 : to[i][0]; }

  // Closed circuit: a crusher fed only by the step its first outlet feeds.
  bool closedCircuit(int i) const {
    if (!catalog::isCrusher(rec[i]->kind)) return false;
    int t = firstTarget(i);
    if (t < 0 || incoming[i].empty()) return false;
    for (auto [src, j] : incoming[i])
      if (src != t) return false;
    return true;
  }

  bool primaryPair() const {
    if (N < 2 || rec[0]->kind != Kind::feeder || firstTarget(0) != 1) return false;
    Kind k1 = rec[1]->kind;
    if ((k1 != Kind::jaw && k1 != Kind::impact) || s.steps[1].n != 1) return false;
    for (auto [src, j] : incoming[1])
      if (src != 0) return false;
    for (const scheme::Step& st : s.steps)
      if (st.par && *st.par == s.steps[1].id) return false;
    return true;
  }

  // The head named by `par` decides even when it stands as a station of its
  // own (a mobile plant heading a group), so turning the group turns this one.
  int turnOf(int i) const { return groupTurn(s.steps, s.steps[i]); }
};

bool overlaps(const Rect& a, const Rect& b) {
  return a[XMin] < b[XMax] && b[XMin] < a[XMax] && a[ZMin] < b[ZMax] && b[ZMin] < a[ZMax];
}

Rect moved(const Rect& box, Plan at, double margin = 0) {
  return {box[XMin] + at.x - margin, box[XMax] + at.x + margin, box[ZMin] + at.z - margin,
          box[ZMax] + at.z + margin};
}

// Geometry of every step in its own frame, crusher groups assembled, every
// record turned; also the plan offsets of members from their heads.
void buildGeometry(const Plant& pl, Layout& y, std::vector<Plan>& memberOff) {
  const int N = pl.N;
  std::vector<int> turn(N);
  for (int i = 0; i < N; ++i) turn[i] = pl.turnOf(i);

  y.geo.resize(N);
  for (int i = 0; i < N; ++i) {
    const scheme::Step& st = pl.s.steps[i];
    StationSpec spec;
    spec.n = st.n;
    spec.outlets = static_cast<int>(st.to.size());
    spec.joinNext.resize(st.to.size());
    for (std::size_t j = 0; j < st.to.size(); ++j) spec.joinNext[j] = pl.to[i][j] == kJoin;
    spec.rel = st.r.value_or(0) - turn[i] + 4;
    if (catalog::isScreen(pl.rec[i]->kind) && !pl.to[i].empty()) {
      int last = pl.to[i].back();
      spec.inlineScreen = last > i && !y.loop[last];
    }
    spec.primary = y.prim && i == 1;
    if (spec.primary) spec.feederFk = feederFactor(*pl.rec[0]);
    y.geo[i] = stationGeometry(*pl.rec[i], spec);
  }

  memberOff.assign(N, Plan{});
  for (int h = 0; h < N; ++h) {
    const std::vector<int>& mem = pl.members[h];
    if (mem.empty()) continue;
    std::vector<int> units{h};
    units.insert(units.end(), mem.begin(), mem.end());

    // One bin bottom for the whole row.
    double yb = 0;
    for (int u : units) yb = std::max(yb, y.geo[u].yb);
    for (int u : units) {
      Geo& g = y.geo[u];
      g.yp += yb - g.yb;
      g.yb = yb;
      g.yt = yb + 2.6;
      g.top = g.yt + 1;
      g.inlet.y = g.yt + 1.1;
    }

    // Members stand under the head's bin; a member that discharges on its
    // own is in closed circuit when the head is fed only from its target.
    for (int m : mem) {
      y.geo[m].nobin = true;
      if (pl.s.steps[m].sep) {
        int t = pl.firstTarget(m);
        bool closed = t >= 0 && !pl.incoming[h].empty();
        for (auto [src, j] : pl.incoming[h]) closed = closed && src == t;
        y.loop[m] = closed;
      } else {
        y.loop[m] = y.loop[h];
      }
    }

    // Side by side along the row, 0.3 m between boxes, in the row's frame.
    std::vector<int> order = groupOrder(pl.s.steps, h, mem);
    std::vector<double> shift(N, 0);
    int hp = static_cast<int>(std::find(order.begin(), order.end(), h) - order.begin());
    for (int k = hp + 1; k < static_cast<int>(order.size()); ++k) {
      int prev = order[k - 1], u = order[k];
      shift[u] = shift[prev] + y.geo[prev].box[XMax] + kGroupGapM - y.geo[u].box[XMin];
    }
    for (int k = hp - 1; k >= 0; --k) {
      int next = order[k + 1], u = order[k];
      shift[u] = shift[next] + y.geo[next].box[XMin] - kGroupGapM - y.geo[u].box[XMax];
    }

    // The shared buffer bin spans every unit of the row.
    std::vector<double> centres;
    for (int u : units)
      for (double c : y.geo[u].us) centres.push_back(c + shift[u]);
    std::sort(centres.begin(), centres.end());
    if (!centres.empty()) {
      CommonBin bin;
      bin.x = (centres.front() + centres.back()) / 2;
      bin.lx = centres.back() - centres.front() + 4.2;
      for (double c : centres) bin.outs.push_back(c - bin.x);
      y.geo[h].inlet.x = bin.x;
      y.geo[h].common = std::move(bin);
    }
    for (int m : mem) memberOff[m] = turnPoint(turn[h], {shift[m], 0});
  }

  for (int i = 0; i < N; ++i)
    if (!(y.prim && i == 1)) turnGeo(y.geo[i], turn[i]);
}

class Placer {
 public:
  Placer(const Plant& pl, Layout& y, const std::vector<Plan>& memberOff)
      : pl_(pl), y_(y), N_(pl.N) {
    placed_.assign(N_, false);
    visited_.assign(N_, false);
    stamp_.assign(N_, 0);
    plus_.assign(N_, 0);
    minus_.assign(N_, 0);
    y_.P.assign(N_, Plan{});
    besideOf_.assign(N_, -1);
    findBeside();
    buildAttachments(memberOff);
  }

  void run() {
    if (N_ == 0) return;
    if (y_.prim) {
      Plan at = pl_.manual(0) ? pl_.manualPos(0) : Plan{};
      placeAt(1, at);
      placeAt(0, at);
      visited_[0] = true;
      enqueue(1);
    } else {
      placeAt(0, pl_.manual(0) ? pl_.manualPos(0) : Plan{});
      enqueue(0);
    }
    for (;;) {
      walk();
      int next = -1;
      for (int i = 0; i < N_ && next < 0; ++i)
        if (!placed_[i] && pl_.par[i] < 0) next = i;
      if (next < 0) break;
      if (pl_.manual(next)) {
        placeAt(next, pl_.manualPos(next));
      } else {
        double maxX = -1e300;
        for (int i = 0; i < N_; ++i)
          if (placed_[i]) maxX = std::max(maxX, y_.P[i].x);
        search(next, {maxX + kUnreachedGapM, -y_.geo[next].inlet.z}, {1, 0});
      }
      enqueue(next);
    }
  }

 private:
  // Beside-steps: W stands beside A when both ask for one shared belt key
  // and neither is fixed by hand or part of the primary pair.
  void findBeside() {
    const auto& steps = pl_.s.steps;
    auto sh0 = [&](int i) -> std::string_view {
      return steps[i].sh.empty() ? std::string_view{} : std::string_view{steps[i].sh[0]};
    };
    for (int w = 0; w < N_; ++w) {
      const scheme::Step& W = steps[w];
      if (!W.at) continue;
      int a = scheme::indexOf(pl_.s, *W.at);
      if (a < 0 || a == w || w == 0 || a == 0) continue;
      if (y_.prim && (w == 1 || a == 1)) continue;
      if (W.par || pl_.manual(w) || pl_.manual(a) || steps[a].at) continue;
      if (sh0(w).empty() || sh0(w) != sh0(a)) continue;
      besideOf_[w] = a;
    }
  }

  // Everything that moves with each step, at its offset from the step.
  void buildAttachments(const std::vector<Plan>& memberOff) {
    std::vector<std::vector<Attached>> group(N_);  // members of each head
    for (int h = 0; h < N_; ++h)
      for (int m : pl_.members[h]) group[h].push_back({m, memberOff[m]});

    // Beside-steps of A in a row towards +x after A's group, on A's z line.
    std::vector<std::vector<Attached>> beside(N_);
    for (int a = 0; a < N_; ++a) {
      double right = -1e300;
      bool any = false;
      for (int w = 0; w < N_; ++w) {
        if (besideOf_[w] != a) continue;
        if (!any) {
          // A's whole group row, seen from A's origin (A may be a member).
          const int h = pl_.par[a] >= 0 ? pl_.par[a] : a;
          const double ax = h == a ? 0 : memberOff[a].x;
          right = y_.geo[h].box[XMax] - ax;
          for (const Attached& m : group[h]) right = std::max(right, m.off.x - ax + y_.geo[m.step].box[XMax]);
          any = true;
        }
        double left = y_.geo[w].box[XMin], wRight = y_.geo[w].box[XMax];
        for (const Attached& m : group[w]) {
          left = std::min(left, m.off.x + y_.geo[m.step].box[XMin]);
          wRight = std::max(wRight, m.off.x + y_.geo[m.step].box[XMax]);
        }
        double x = right + kBesideGapM - left;
        beside[a].push_back({w, {x, 0}});
        for (const Attached& m : group[w]) beside[a].push_back({m.step, {x + m.off.x, m.off.z}});
        right = x + wRight;
      }
    }

    attach_.assign(N_, {});
    for (int i = 0; i < N_; ++i) {
      attach_[i] = group[i];
      for (const Attached& b : beside[i]) attach_[i].push_back(b);
      for (const Attached& m : group[i])
        for (const Attached& b : beside[m.step])
          attach_[i].push_back({b.step, {m.off.x + b.off.x, m.off.z + b.off.z}});
      besideRects_.push_back({});
      for (const Attached& b : beside[i]) besideRects_.back().push_back(b);
    }
  }

  Rect rectAt(int i, Plan origin) const { return moved(y_.geo[i].box, origin); }

  bool pairExempt(int a, int b) const {
    return y_.prim && ((a == 0 && b == 1) || (a == 1 && b == 0));
  }

  bool isFree(int s, Plan origin) {
    ++stampNo_;
    stamp_[s] = stampNo_;
    for (const Attached& a : attach_[s]) stamp_[a.step] = stampNo_;
    auto clear = [&](int e, Plan at) {
      Rect r = moved(y_.geo[e].box, at, kClearM);
      for (int q = 0; q < N_; ++q) {
        if (!placed_[q] || stamp_[q] == stampNo_ || pairExempt(e, q)) continue;
        if (overlaps(r, rectAt(q, y_.P[q]))) return false;
      }
      return true;
    };
    if (!clear(s, origin)) return false;
    for (const Attached& a : attach_[s])
      if (!clear(a.step, {origin.x + a.off.x, origin.z + a.off.z})) return false;
    return true;
  }

  void placeAt(int s, Plan origin) {
    y_.P[s] = origin;
    placed_[s] = true;
    for (const Attached& a : attach_[s]) {
      y_.P[a.step] = {origin.x + a.off.x, origin.z + a.off.z};
      placed_[a.step] = true;
    }
  }

  // From the origin that puts the inlet at the given spot, step along the
  // direction until the station is free; the last spot stands even when not.
  void search(int s, Plan origin, Plan dir) {
    for (int move = 0; move < kMaxMoves && !isFree(s, origin); ++move) {
      origin.x += kStepM * dir.x;
      origin.z += kStepM * dir.z;
    }
    placeAt(s, origin);
  }

  void searchFromInlet(int s, Plan inlet, Plan dir) {
    const Point3& in = y_.geo[s].inlet;
    search(s, {inlet.x - in.x, inlet.z - in.z}, dir);
  }

  void enqueue(int i) {
    visited_[i] = true;
    queue_.push_back(i);
    for (int m : pl_.members[i]) {
      visited_[m] = true;
      queue_.push_back(m);
    }
  }

  void walk() {
    while (!queue_.empty()) {
      int s = queue_.front();
      queue_.pop_front();
      const std::vector<int>& to = pl_.to[s];
      for (int j = static_cast<int>(to.size()) - 1; j >= 0; --j) {
        int t = to[j];
        if (t < 0) continue;
        if (pl_.par[t] >= 0) t = pl_.par[t];  // material for a member goes to its group
        if (visited_[t]) continue;
        if (besideOf_[t] >= 0 && placed_[t]) {  // already standing beside its step
          enqueue(t);
          continue;
        }
        enqueue(t);
        if (pl_.manual(t)) placeAt(t, pl_.manualPos(t));
        else placeByPort(s, j, t);
      }
    }
  }

  // Belt run needed to climb from height y to the target's inlet [m].
  double run(int t, double fromY) const {
    return std::max(kMinClimbRunM, (y_.geo[t].inlet.y - fromY) / kPlanSlope);
  }

  void placeByPort(int s, int j, int t) {
    const Geo& src = y_.geo[s];
    const Geo& tg = y_.geo[t];
    OutPort port = j < static_cast<int>(src.outs.size()) ? src.outs[j] : OutPort{};
    if (port.t == PortType::None) {
      // No port of its own (malformed data): treat it as a point at the origin.
      port.t = PortType::Point;
      port.y = 1;
    }
    const Plan at = y_.P[s];
    const double px = at.x + port.x, pz = at.z + port.z;
    const Rect sr = rectAt(s, at);
    const double R = sr[XMax];
    const double txMin = tg.box[XMin], ti = tg.inlet.x;

    if (port.t == PortType::Line && port.ax == Axis::Z) {
      // Alternate sides per source: +z first, then −z, and so on.
      double sigma = plus_[s] <= minus_[s] ? 1 : -1;
      (sigma > 0 ? plus_[s] : minus_[s])++;
      double reach = std::max(run(t, port.y), 2 * port.half - tg.box[ZMin] + 3);
      searchFromInlet(t, {px, pz - sigma * port.half + sigma * reach}, {0, sigma});
    } else if (port.t == PortType::Line) {
      double x;
      if (!besideRects_[s].empty()) {
        double right = -1e300;
        for (const Attached& b : besideRects_[s])
          right = std::max(right, at.x + b.off.x + y_.geo[b.step].box[XMax]);
        x = right + 2.4 + std::max(run(t, 1), 2 - txMin) + ti;
      } else if (port.only || port.isSingle()) {
        x = std::max(px - port.half + run(t, port.y), R + 2 - txMin + ti);
      } else {
        x = px + port.reach() + 2 + run(t, 1);
      }
      searchFromInlet(t, {x, pz}, {1, 0});
    } else if (src.rot != 0) {
      Plan u = turnedAxis(src.rot);
      double edge = 0;  // from the point to the source rectangle's edge along u
      if (u.x > 0.5) edge = sr[XMax] - px;
      else if (u.x < -0.5) edge = px - sr[XMin];
      else if (u.z > 0.5) edge = sr[ZMax] - pz;
      else edge = pz - sr[ZMin];
      double delta = std::max(run(t, port.y) - port.back, edge + 6);
      searchFromInlet(t, {px + delta * u.x, pz + delta * u.z}, u);
    } else {
      double floor = catalog::isScreen(src.kind) ? 0 : R + 2 - txMin + ti;
      searchFromInlet(t, {std::max(px - port.back + run(t, port.y), floor), pz}, {1, 0});
    }
  }

  const Plant& pl_;
  Layout& y_;
  int N_;
  std::vector<bool> placed_, visited_;
  std::vector<int> besideOf_;
  std::vector<std::vector<Attached>> attach_;
  std::vector<std::vector<Attached>> besideRects_;  // beside-steps of each step, with members
  std::vector<unsigned> stamp_;
  unsigned stampNo_ = 0;
  std::vector<int> plus_, minus_;  // side lines' targets sent to +z / −z per source
  std::deque<int> queue_;
};

}  // namespace

Layout placeStations(const scheme::Scheme& s) {
  Plant pl(s);
  Layout y;
  const int N = pl.N;
  y.prim = pl.primaryPair();
  y.loop.assign(N, false);
  for (int i = 0; i < N; ++i) y.loop[i] = pl.closedCircuit(i);
  y.head = pl.par;
  std::vector<Plan> memberOff;
  buildGeometry(pl, y, memberOff);
  Placer(pl, y, memberOff).run();
  return y;
}

Rect rectOf(const Layout& y, int i, std::optional<Plan> at, double margin) {
  return moved(y.geo[i].box, at ? *at : y.P[i], margin);
}

OutPort worldPort(const Layout& y, int i, int j) {
  OutPort o = y.geo[i].outs[j];
  o.x += y.P[i].x;
  o.z += y.P[i].z;
  return o;
}

Point3 worldInlet(const Layout& y, int i) {
  Point3 p = y.geo[i].inlet;
  p.x += y.P[i].x;
  p.z += y.P[i].z;
  return p;
}

}  // namespace vude::layout
