#include "belts/RouteBelts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "belts/CollectingBelt.h"
#include "belts/OutletFlow.h"
#include "belts/Route.h"
#include "belts/RouteCost.h"

namespace vude::belts {
namespace {

constexpr double kRawSize = 0.16;            // [mm] median size given to the raw feed
constexpr double kSharedCostLimit = 400;     // a collecting belt costing more is not worth it
constexpr double kMinProductFlow = 0.5;      // [t/h] smaller products get no belt and no pile
constexpr double kPileShortM = 1.1;          // a product belt stops this far short of the pile centre
constexpr int kPileDirections = 24;          // every 15°
constexpr double kMultiSegmentPenalty = 10;  // a product route of more than one belt
constexpr double kPileTowardsZBonus = 3;     // piles on the +z side of their source read better

// A product pile grows with its flow: 4.2 m + √(flow [t/h]) / 5, held within
// 4.8 … 9 m; its radius is 1.28 × its height, and the belt onto it ends
// 2.3 m above its top.
constexpr double kPileBaseHeightM = 4.2;
constexpr double kPileRootFlowPerM = 5;      // √(t/h) per metre of pile height
constexpr double kPileLowestM = 4.8;
constexpr double kPileHighestM = 9.0;
constexpr double kPileRadiusPerHeight = 1.28;
constexpr double kBeltHeadAbovePileM = 2.3;

// Product belt candidates: the lengths added to the shortest run from a
// point port and from a single line, the room a straight belt leaves past the
// pile's edge, and where a collecting belt under a line ends (beyond the
// line's end and above the port).
constexpr std::array<double, 2> kPointExtraRunsM = {0.0, 10.0};
constexpr std::array<double, 3> kLineExtraRunsM = {0.0, 8.0, 16.0};
constexpr double kPastPileM = 2;
constexpr double kHeadBeyondLineM = 2.4;
constexpr double kHeadAbovePortM = 0.8;

// Material leaves a belt head 1 m lower for the next belt, never below 0.9 m.
constexpr double kDropM = 1;
constexpr double kLowestDropM = 0.9;

// Where a route may discharge onto a belt: points 1.2 m above it, at the
// fractions first, first + step, … of its length (count of them).
constexpr double kJoinRiseM = 1.2;
struct JoinPoints {
  double first, step;
  int count;
};
constexpr JoinPoints kMachineJoinPoints{0.1, 0.06, 11};  // 0.1 … 0.7
constexpr JoinPoints kProductJoinPoints{0.04, 0.05, 16};  // 0.04 … 0.79

// The plan directions a product belt may take (unit x and z), worked out once.
const std::pair<std::array<double, kPileDirections>, std::array<double, kPileDirections>>& pileDirections() {
  static const auto dirs = [] {
    std::pair<std::array<double, kPileDirections>, std::array<double, kPileDirections>> d;
    for (int k = 0; k < kPileDirections; ++k) {
      const double a = k * 15.0 * std::numbers::pi / 180;
      d.first[k] = std::cos(a);
      d.second[k] = std::sin(a);
    }
    return d;
  }();
  return dirs;
}

struct Edge {
  int s = -1, j = 0, t = -1;
  bool marked = false;  // joins onto the belts of the other members of a failed shared belt
  bool done = false;
  std::vector<int> members;  // for a marked edge: the sharing group
};

struct Candidate {
  Route route;
  double cost = std::numeric_limits<double>::infinity();
  bool jn = false;
  int on = -1;
  int step = -1, j = 0;  // first port of a collecting belt
  std::optional<PileSpot> pile;
  bool collected = false;
};

Point3 toBelt(const layout::Point3& p) { return {p.x, p.y, p.z}; }

Point3 pullBack(const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dz = b.z - a.z;
  const double d = std::hypot(dx, dz);
  if (d < 1e-9) return b;
  return {b.x - dx / d * kHeadPullBack, b.y, b.z - dz / d * kHeadPullBack};
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

bool insideRect(const layout::Rect& r, double x, double z) {
  return x >= r[0] && x <= r[1] && z >= r[2] && z <= r[3];
}

// Join point k of belt b (see JoinPoints).
Point3 joinPoint(const BeltSegment& b, const JoinPoints& points, int k) {
  const double fr = points.first + points.step * k;
  return {b.a.x + (b.b.x - b.a.x) * fr, b.a.y + (b.b.y - b.a.y) * fr + kJoinRiseM, b.a.z + (b.b.z - b.a.z) * fr};
}

struct PileSize {
  double h = 0;      // height [m]
  double r = 0;      // radius [m]
  double headY = 0;  // height at which the belt onto it ends [m]
};

PileSize pileSizeFor(double flowTph) {
  PileSize size;
  size.h = std::clamp(kPileBaseHeightM + std::sqrt(flowTph) / kPileRootFlowPerM, kPileLowestM, kPileHighestM);
  size.r = kPileRadiusPerHeight * size.h;
  size.headY = size.h + kBeltHeadAbovePileM;
  return size;
}

// Scores this close count as a tie: candidates that are equal in exact
// arithmetic (mirror-image routes, say) differ only by rounding, and that
// rounding differs between the native and the WebAssembly maths library.
constexpr double kTieCost = 1e-9;

// Keeps the cheapest; the first wins ties.
void consider(Candidate& best, Candidate&& c) {
  if (c.cost < best.cost - kTieCost) best = std::move(c);
}

// The route cost from which on a candidate scored by its route cost alone
// cannot be kept (see consider).
double plainLimit(const Candidate& best) {
  return hopelessFrom(best.cost, kTieCost, [](double rc) { return rc; });
}

class Router {
 public:
  Router(const scheme::Scheme& s, const flow::FlowResult& f, const layout::Layout& y) : s_(s), f_(f), y_(y) {
    const int n = static_cast<int>(s.steps.size());
    site_.rect.reserve(n);
    site_.top.reserve(n);
    for (int i = 0; i < n; ++i) {
      site_.rect.push_back(layout::rectOf(y, i));
      site_.top.push_back(y.geo[i].top);
    }
    site_.indexStations();
  }

  Routing run() {
    collectEdges();
    rawBelt();
    sharedIntoMachines();
    machineToMachine();
    products();
    productJoins();
    Routing r;
    r.B = site_.takeBelts();
    r.piles = std::move(site_.piles);
    r.shared = std::move(shared_);
    r.raw = raw_;
    return r;
  }

 private:
  const scheme::Scheme& s_;
  const flow::FlowResult& f_;
  const layout::Layout& y_;
  Site site_;
  std::vector<Edge> edges_;
  std::vector<SharedBelt> shared_;
  std::optional<PlanSpot> raw_;
  // Product joins still to route: (member, leader) of a shared pile without a collecting belt.
  std::vector<std::pair<int, int>> joinQueue_;
  // Per step: indices in the belt list of its product route (for product joins).
  std::vector<std::vector<int>> productRoute_;

  int steps() const { return static_cast<int>(s_.steps.size()); }
  bool loop(int i) const { return i >= 0 && i < static_cast<int>(y_.loop.size()) && y_.loop[i]; }

  layout::OutPort port(int i, int j) const {
    if (j < 0 || j >= static_cast<int>(y_.geo[i].outs.size())) return {};
    return layout::worldPort(y_, i, j);
  }
  Point3 inlet(int i) const { return toBelt(layout::worldInlet(y_, i)); }

  double flowOf(int i, int j) const {
    if (i < 0 || i >= static_cast<int>(f_.st.size())) return 0;
    return outletFlow(s_.steps[i], f_.st[i], j);
  }
  double d50(int i, int j) const {
    if (i < 0 || i >= static_cast<int>(f_.st.size())) return 0;
    const auto& outs = f_.st[i].outs;
    return j >= 0 && j < static_cast<int>(outs.size()) ? outs[j].d50 : 0;
  }

  CollectPort collectPort(int i, int j) const {
    CollectPort c;
    c.port = port(i, j);
    c.step = i;
    c.j = j;
    const layout::Geo& g = y_.geo[i];
    c.primary = g.shape == layout::Shape::Primary;
    c.free = (c.port.t == layout::PortType::Point && !c.primary) ||
             (c.port.t == layout::PortType::Line && g.shape == layout::Shape::Station && g.n == 1);
    c.box = g.box;
    return c;
  }

  // Adds a route's belts; returns the index of its first belt.
  int addRoute(const Route& route, const BeltSegment& proto) {
    const int first = static_cast<int>(site_.belts().size());
    for (std::size_t k = 0; k < route.size(); ++k) {
      BeltSegment b = proto;
      b.a = route[k].a;
      b.b = pullBack(route[k].a, route[k].b);
      b.seg = static_cast<int>(k);
      b.last = k + 1 == route.size();
      site_.addBelt(std::move(b));
    }
    return first;
  }

  void collectEdges() {
    for (int i = 0; i < steps(); ++i) {
      if (y_.prim && i == 0) continue;
      const scheme::Step& st = s_.steps[i];
      for (int j = 0; j < static_cast<int>(st.to.size()); ++j) {
        if (st.to[j] == scheme::kJoinNext) continue;
        Edge e;
        e.s = i;
        e.j = j;
        e.t = scheme::indexOf(s_, st.to[j]);
        edges_.push_back(std::move(e));
      }
    }
  }

  void rawBelt() {
    if (y_.prim || steps() == 0) return;
    const catalog::Kind kind = y_.geo[0].kind;
    if (kind == catalog::Kind::feeder || kind == catalog::Kind::mobile) return;
    const Point3 in = inlet(0);
    BeltSegment b;
    b.a = {in.x - (in.y - 1) / kMaxSlope - 1, 1, in.z};
    b.b = in;  // the raw belt's head lies exactly at the inlet
    b.i = -1;
    b.j = 0;
    b.t = 0;
    b.kind = BeltKind::Main;
    b.q = s_.tph;
    b.size = kRawSize;
    b.seg = 0;
    b.last = true;
    raw_ = PlanSpot{b.a.x - 0.5, b.a.z};
    site_.addBelt(std::move(b));
  }

  bool sharesInto(const Edge& e) const {
    if (e.t < 0) return false;
    const scheme::Step& st = s_.steps[e.s];
    return e.j < static_cast<int>(st.sh.size()) && st.sh[e.j] == s_.steps[e.t].id;
  }

  bool hasPort(int i, int j) const { return port(i, j).t != layout::PortType::None; }

  void sharedIntoMachines() {
    std::vector<int> targets;  // in order of first appearance
    for (const Edge& e : edges_)
      if (sharesInto(e) && !contains(targets, e.t)) targets.push_back(e.t);
    for (int t : targets) {
      std::vector<int> group;
      for (int k = 0; k < static_cast<int>(edges_.size()); ++k)
        if (sharesInto(edges_[k]) && edges_[k].t == t) group.push_back(k);
      if (group.size() < 2) continue;
      std::vector<int> mem;
      std::vector<CollectPort> ports;
      for (int k : group) {
        const Edge& e = edges_[k];
        if (!contains(mem, e.s)) mem.push_back(e.s);
        if (hasPort(e.s, e.j)) ports.push_back(collectPort(e.s, e.j));
      }
      const Point3 in = inlet(t);
      std::vector<int> ownTransfer = mem;
      ownTransfer.push_back(t);
      Candidate best;
      for (const CollectingBelt& cb : collectingBelts(ports)) {
        const Route head{cb.belt};
        const double headCost = routeCost(head, mem, nullptr, site_) + cb.extra;
        for (Route& r : continueTo(head, in)) {
          const Route transfer(r.begin() + 1, r.end());
          Candidate c;
          const double limit =
              hopelessFrom(best.cost, kTieCost, [&](double rc) { return headCost + rc; });
          c.cost = headCost + routeCost(transfer, ownTransfer, nullptr, site_, limit);
          c.route = std::move(r);
          c.step = cb.step;
          c.j = cb.j;
          consider(best, std::move(c));
        }
      }
      if (best.cost < kSharedCostLimit) {
        BeltSegment proto;
        proto.i = best.step;
        proto.j = best.j;
        proto.t = t;
        proto.mem = mem;
        proto.cost = best.cost;
        bool ret = true;
        for (int m : mem)
          if (!(loop(m) || loop(t) || t < m)) ret = false;
        proto.kind = ret ? BeltKind::Ret : BeltKind::Main;
        for (int k : group) {
          proto.q += flowOf(edges_[k].s, edges_[k].j);
          proto.size = std::max(proto.size, d50(edges_[k].s, edges_[k].j));
          edges_[k].done = true;
        }
        addRoute(best.route, proto);
        shared_.push_back({t, mem, true});
        continue;
      }
      shared_.push_back({t, mem, false});
      // The farthest member keeps its own belt; the others join onto it.
      std::vector<std::pair<double, int>> byDistance;
      for (int k : group) {
        const layout::OutPort p = port(edges_[k].s, edges_[k].j);
        byDistance.push_back({std::hypot(p.x - in.x, p.z - in.z), k});
      }
      std::stable_sort(byDistance.begin(), byDistance.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (std::size_t n = 1; n < byDistance.size(); ++n) {
        Edge& e = edges_[byDistance[n].second];
        e.marked = true;
        e.members = mem;
      }
    }
  }

  // Join points on the final belts into t that another route may discharge onto.
  void joinCandidates(const Edge& e, const layout::OutPort& p, Candidate& best) {
    const std::size_t existing = site_.belts().size();
    const std::vector<int> own{e.s};
    for (std::size_t bi = 0; bi < existing; ++bi) {
      const BeltSegment& b = site_.belts()[bi];
      if (b.t != e.t || !b.last || b.jn) continue;
      const bool fromSource = b.i == e.s || contains(b.mem, e.s);
      if (fromSource) continue;
      if (e.marked) {
        bool member = contains(e.members, b.i);
        for (int m : b.mem) member = member || contains(e.members, m);
        if (!member) continue;
      }
      const bool hasSource = b.i >= 0 && b.i < steps();
      for (int k = 0; k < kMachineJoinPoints.count; ++k) {
        const Point3 pt = joinPoint(b, kMachineJoinPoints, k);
        if (hasSource && insideRect(site_.rect[b.i], pt.x, pt.z)) continue;
        for (Route& r : portRoutes(p, pt)) {
          if (e.marked && tooSteep(r, kJoinSlope)) continue;
          Candidate c;
          c.cost = routeCost(r, own, nullptr, site_, plainLimit(best));
          c.route = std::move(r);
          c.jn = true;
          c.on = static_cast<int>(bi);
          consider(best, std::move(c));
        }
      }
    }
  }

  static bool tooSteep(const Route& r, double limit) {
    for (const Leg& l : r)
      if (legSlope(l) > limit) return true;
    return false;
  }

  void directCandidates(const Edge& e, const layout::OutPort& p, Candidate& best) {
    const std::vector<int> own{e.s, e.t};
    for (Route& r : portRoutes(p, inlet(e.t))) {
      if (e.marked && tooSteep(r, kJoinSlope)) continue;
      Candidate c;
      c.cost = routeCost(r, own, nullptr, site_, plainLimit(best));
      c.route = std::move(r);
      consider(best, std::move(c));
    }
  }

  void machineToMachine() {
    std::vector<int> order;
    for (int pass = 0; pass < 4; ++pass) {
      const bool marked = pass >= 2, closed = pass % 2 == 1;
      for (int k = 0; k < static_cast<int>(edges_.size()); ++k) {
        const Edge& e = edges_[k];
        if (e.t < 0 || e.done || e.marked != marked || loop(e.s) != closed) continue;
        order.push_back(k);
      }
    }
    for (int k : order) {
      Edge& e = edges_[k];
      e.done = true;
      const layout::OutPort p = port(e.s, e.j);
      if (p.t == layout::PortType::None) continue;
      Candidate best;
      if (!e.marked) directCandidates(e, p, best);
      if (e.marked || loop(e.s) || e.t < e.s) joinCandidates(e, p, best);
      if (!std::isfinite(best.cost) && e.marked) directCandidates(e, p, best);
      if (!std::isfinite(best.cost)) continue;  // every candidate too steep: no belt
      BeltSegment proto;
      proto.i = e.s;
      proto.j = e.j;
      proto.t = e.t;
      proto.q = flowOf(e.s, e.j);
      proto.size = d50(e.s, e.j);
      proto.kind = loop(e.s) || loop(e.t) || e.t < e.s ? BeltKind::Ret : BeltKind::Main;
      proto.jn = best.jn;
      proto.onto = best.jn ? best.on : -1;
      proto.cost = best.cost;
      addRoute(best.route, proto);
    }
  }

  // A belt from `start` in plan direction (dx, dz) rising at the product
  // slope to height H.
  static Leg productLeg(const Point3& start, double dx, double dz, double H) {
    const double run = std::max(1.0, (H - start.y) / kProductSlope);
    return {start, {start.x + dx * run, H, start.z + dz * run}};
  }

  static Point3 dropFrom(const Point3& head) { return {head.x, std::max(kLowestDropM, head.y - kDropM), head.z}; }

  // The plan direction (dx, dz) as a unit vector; +x when it has no length.
  static std::pair<double, double> planUnit(double dx, double dz) {
    const double d = std::hypot(dx, dz);
    if (d > 1e-9) return {dx / d, dz / d};
    return {1.0, 0.0};
  }

  // The pile a route ends on: 1.1 m beyond its last point along its last plan direction.
  static PileSpot pileBeyond(const Route& r, double radius, double height) {
    const Leg& l = r.back();
    const auto [dx, dz] = planUnit(l.b.x - l.a.x, l.b.z - l.a.z);
    return {l.b.x + dx * kPileShortM, l.b.z + dz * kPileShortM, radius, height};
  }

  // Manual pile at C: the point 1.1 m short of C on the way from `from`, at height H.
  static Point3 shortOf(const Point3& from, double cx, double cz, double H) {
    const auto [dx, dz] = planUnit(cx - from.x, cz - from.z);
    return {cx - dx * kPileShortM, H, cz - dz * kPileShortM};
  }

  void products() {
    productRoute_.assign(steps(), {});
    // Shared product groups: single "P" outlet whose first belt key is "P:...".
    std::vector<std::string> keys;
    std::vector<int> groupOf(steps(), -1);
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < steps(); ++i) {
      const scheme::Step& st = s_.steps[i];
      if (st.to.size() != 1 || st.to[0] != scheme::kProduct || st.sh.empty() ||
          st.sh[0].rfind(scheme::kPileKeyPrefix, 0) != 0)
        continue;
      auto it = std::find(keys.begin(), keys.end(), st.sh[0]);
      if (it == keys.end()) {
        keys.push_back(st.sh[0]);
        groups.push_back({});
        it = keys.end() - 1;
      }
      groups[it - keys.begin()].push_back(i);
    }
    std::vector<int> leaderOf(groups.size(), -1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].size() < 2) continue;
      leaderOf[g] = groups[g][0];
      for (int m : groups[g])
        if (flowOf(m, 0) >= kMinProductFlow) {
          leaderOf[g] = m;
          break;
        }
      for (int m : groups[g]) groupOf[m] = static_cast<int>(g);
    }

    std::vector<int> order;
    for (int manual = 1; manual >= 0; --manual)
      for (int k = 0; k < static_cast<int>(edges_.size()); ++k) {
        const Edge& e = edges_[k];
        if (e.t >= 0) continue;
        const bool hasPp = s_.steps[e.s].pp.count(e.j) > 0;
        if (hasPp == (manual == 1)) order.push_back(k);
      }

    for (int k : order) {
      const Edge& e = edges_[k];
      const int g = groupOf[e.s];
      if (g >= 0 && leaderOf[g] != e.s) continue;
      productEdge(e, g >= 0 ? groups[g] : std::vector<int>{}, e.s);
    }
  }

  // The cheapest product route and its pile so far, scored as consider()
  // decides; the route is copied only when it becomes the best.
  struct ProductChoice {
    const Site& site;
    const std::vector<int>& own;
    double sourceZ;
    Candidate best;
    Route scratch;  // the candidate being scored, its room kept from one to the next

    void score(const Route& route, const PileSpot& spot, bool collected) {
      const double extra = route.size() > 1 ? kMultiSegmentPenalty : 0;
      const double bonus = spot.z > sourceZ ? kPileTowardsZBonus : 0;
      const double limit = hopelessFrom(best.cost, kTieCost, [&](double rc) { return rc + extra - bonus; });
      const double cost = routeCost(route, own, &spot, site, limit) + extra - bonus;
      if (!(cost < best.cost - kTieCost)) return;
      Candidate c;
      c.cost = cost;
      c.route = route;
      c.pile = spot;
      c.collected = collected;
      best = std::move(c);
    }
  };

  void productEdge(const Edge& e, const std::vector<int>& group, int leader) {
    const bool grouped = !group.empty();
    std::vector<CollectingBelt> collecting;
    if (grouped) {
      std::vector<CollectPort> ports;
      for (int m : group)
        if (hasPort(m, 0)) ports.push_back(collectPort(m, 0));
      collecting = collectingBelts(ports);
      shared_.push_back({-1, group, !collecting.empty()});
      if (collecting.empty())
        for (int m : group)
          if (m != leader) joinQueue_.push_back({m, leader});
    }
    double f = 0;
    if (grouped)
      for (int m : group) f += flowOf(m, 0);
    else
      f = flowOf(e.s, e.j);
    if (f < kMinProductFlow) return;

    const layout::OutPort p = port(e.s, e.j);
    if (collecting.empty() && p.t == layout::PortType::None) return;
    const PileSize size = pileSizeFor(f);

    const std::vector<int> own = grouped ? group : std::vector<int>{e.s};
    ProductChoice choice{site_, own, y_.P[e.s].z, {}, {}};
    const auto pp = s_.steps[e.s].pp.find(e.j);
    if (pp != s_.steps[e.s].pp.end())
      routesToPileAt(choice, collecting, p, pp->second.x, pp->second.z, size);
    else
      routesToFreePile(choice, collecting, p, size);
    if (!std::isfinite(choice.best.cost) || !choice.best.pile) return;
    addProduct(e, group, leader, f, !collecting.empty(), size, choice.best);
  }

  // A pile the user put at (cx, cz): from each collecting belt, or else from
  // the port, the routes to the point 1.1 m short of it.
  void routesToPileAt(ProductChoice& choice, const std::vector<CollectingBelt>& collecting, const layout::OutPort& p,
                      double cx, double cz, const PileSize& size) const {
    const PileSpot spot{cx, cz, size.r, size.h};
    if (!collecting.empty()) {
      for (const CollectingBelt& cb : collecting) {
        const Point3 start = dropFrom(cb.belt.b);
        for (Route& rest : straightOrBent(start, shortOf(start, cx, cz, size.headY))) {
          choice.scratch.assign(1, cb.belt);
          choice.scratch.insert(choice.scratch.end(), rest.begin(), rest.end());
          choice.score(choice.scratch, spot, true);
        }
      }
    } else if (p.t != layout::PortType::None) {
      const Point3 from{p.x, p.y, p.z};
      for (Route& route : portRoutes(p, shortOf(from, cx, cz, size.headY))) choice.score(route, spot, false);
    }
  }

  // A pile placed by the routing: belts in every pile direction from each
  // collecting belt, from a point port, or along and off a line port.
  void routesToFreePile(ProductChoice& choice, const std::vector<CollectingBelt>& collecting,
                        const layout::OutPort& p, const PileSize& size) const {
    const auto& dirX = pileDirections().first;
    const auto& dirZ = pileDirections().second;
    const double H = size.headY;
    const double run = (H - p.y) / kProductSlope;
    Route& scratch = choice.scratch;
    auto fan = [&](const Route& lead, const Point3& start, bool collected) {
      for (int d = 0; d < kPileDirections; ++d) {
        scratch.assign(lead.begin(), lead.end());
        scratch.push_back(productLeg(start, dirX[d], dirZ[d], H));
        const PileSpot spot = pileBeyond(scratch, size.r, size.h);
        choice.score(scratch, spot, collected);
      }
    };
    if (!collecting.empty()) {
      for (const CollectingBelt& cb : collecting) fan(Route{cb.belt}, dropFrom(cb.belt.b), true);
    } else if (p.t == layout::PortType::Point) {
      for (int d = 0; d < kPileDirections; ++d)
        for (double extra : kPointExtraRunsM) {
          const Point3 tail{p.x - dirX[d] * p.back, p.y, p.z - dirZ[d] * p.back};
          const double len = run + extra;
          scratch.assign(1, Leg{tail, {tail.x + dirX[d] * len, H, tail.z + dirZ[d] * len}});
          const PileSpot spot = pileBeyond(scratch, size.r, size.h);
          choice.score(scratch, spot, false);
        }
    } else if (p.t == layout::PortType::Line) {
      const double ax = p.ax == layout::Axis::X ? 1 : 0;
      const double az = p.ax == layout::Axis::Z ? 1 : 0;
      for (double sg : {1.0, -1.0}) {
        if (p.only && sg < 0) break;
        const Point3 tail{p.x - sg * ax * p.half, p.y, p.z - sg * az * p.half};
        if (p.isSingle()) {
          for (double extra : kLineExtraRunsM) {
            const double len = std::max(run, 2 * p.half + size.r + kPastPileM) + extra;
            scratch.assign(1, Leg{tail, {tail.x + sg * ax * len, H, tail.z + sg * az * len}});
            const PileSpot spot = pileBeyond(scratch, size.r, size.h);
            choice.score(scratch, spot, false);
          }
        }
        const double m = (p.ext ? std::max(p.half, *p.ext) : p.half) + kHeadBeyondLineM;
        const Point3 head{p.x + sg * ax * m, p.y + kHeadAbovePortM, p.z + sg * az * m};
        fan(Route{{tail, head}}, dropFrom(head), false);
      }
    }
  }

  // The chosen product route's belts and its pile.
  void addProduct(const Edge& e, const std::vector<int>& group, int leader, double f, bool collected,
                  const PileSize& size, const Candidate& best) {
    const bool grouped = !group.empty();
    BeltSegment proto;
    proto.i = leader;
    proto.j = e.j;
    proto.t = -1;
    // A collecting belt carries the whole group; without one the leader's
    // belt carries its own flow and the others are added where they join it.
    proto.q = grouped && !collected ? flowOf(leader, 0) : f;
    proto.size = d50(e.s, e.j);
    proto.kind = BeltKind::Out;
    proto.cost = best.cost;
    if (grouped && collected) proto.mem = group;
    const int first = addRoute(best.route, proto);
    for (std::size_t n = 0; n < best.route.size(); ++n) productRoute_[leader].push_back(first + static_cast<int>(n));

    Pile pile;
    pile.x = best.pile->x;
    pile.z = best.pile->z;
    pile.r = size.r;
    pile.h = size.h;
    pile.i = leader;
    pile.j = e.j;
    pile.size = proto.size;
    const std::string& pid = s_.steps[grouped ? group[0] : e.s].id;
    pile.q = f;
    for (std::size_t n = 0; n < f_.prods.size(); ++n)
      if (f_.prods[n].s == pid && f_.prods[n].j == e.j) {
        pile.pr = static_cast<int>(n);
        pile.q = f_.prods[n].q;
        break;
      }
    site_.piles.push_back(pile);
  }

  void productJoins() {
    for (const auto& [m, leader] : joinQueue_) {
      const layout::OutPort p = port(m, 0);
      const double flow = flowOf(m, 0);
      if (p.t == layout::PortType::None || flow < kMinProductFlow) continue;
      Candidate best;
      const std::vector<int> own{m};
      for (double limit : {kProductJoinSlope, kProductJoinSlopeLoose}) {
        for (int bi : productRoute_[leader]) {
          const BeltSegment& b = site_.belts()[bi];
          if (b.jn) continue;
          for (int k = 0; k < kProductJoinPoints.count; ++k) {
            const Point3 pt = joinPoint(b, kProductJoinPoints, k);
            for (Route& r : portRoutes(p, pt)) {
              if (tooSteep(r, limit)) continue;
              Candidate c;
              c.cost = routeCost(r, own, nullptr, site_, plainLimit(best));
              c.route = std::move(r);
              c.on = bi;
              consider(best, std::move(c));
            }
          }
        }
        if (std::isfinite(best.cost)) break;
      }
      if (!std::isfinite(best.cost)) continue;
      BeltSegment proto;
      proto.i = m;
      proto.j = 0;
      proto.t = -1;
      proto.q = flow;
      proto.size = d50(m, 0);
      proto.kind = BeltKind::Out;
      proto.jn = true;
      proto.on = best.on;
      proto.cost = best.cost;
      addRoute(best.route, proto);
    }
  }
};

}  // namespace

Routing routeBelts(const scheme::Scheme& s, const flow::FlowResult& f, const layout::Layout& y) {
  return Router(s, f, y).run();
}

Routing connectStations(const scheme::Scheme& s, const flow::FlowResult& f, const layout::Layout& y) {
  Routing r = routeBelts(s, f, y);
  finishBelts(s, f, r.B);
  r.room = placeRoom(s, y, r.B, r.piles);
  return r;
}

}  // namespace vude::belts
