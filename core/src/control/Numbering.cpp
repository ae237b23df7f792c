/*
 * Turns an evaluated plant into one list of nodes, machines first and belts after them, and
 * derives the graph that control works on. Direct feeds come first, then everything reachable
 * downstream, its inverse upstream, and finally the start order, each built from the results
 * before it. A belt's node index is the machine count plus its own index, and the edges rely on
 * this layout.
 */
#include "control/Numbering.h"

#include <algorithm>
#include <string>

#include "catalog/Catalog.h"
#include "control/GroupMembers.h"
#include "scheme/StepTitle.h"

namespace vude::control {
namespace {

using belts::BeltSegment;

Node machineNode(const plant::Evaluation& e, int i) {
  const scheme::Step& st = e.S.steps[i];
  Node nd;
  // The id counts from 0 and the displayed number from 1: step 0 is `m0` and `M1`.
  nd.id = "m" + std::to_string(i);
  nd.step = i;
  nd.no = "M" + std::to_string(i + 1);
  nd.name = scheme::stepTitle(e.S, i);
  nd.m = st.m;
  nd.n = st.n;
  nd.kw = plant::stepKw(st);
  const catalog::Record* rec = catalog::lookupModel(st.m);
  // A model that the catalog does not know is treated as a crusher, the class with the longest
  // start gap.
  nd.c = rec ? machineClass(rec->kind) : EquipmentClass::Crusher;
  // The flow results may cover fewer steps than the scheme; the remaining nodes keep the default
  // figures.
  if (i < static_cast<int>(e.F.st.size())) {
    nd.q = e.F.st[i].q;
    nd.cap = e.F.st[i].cap;
    nd.r = e.F.st[i].r;
  }
  nd.gapS = startGapS(nd.c);
  return nd;
}

Node beltNode(const BeltSegment& b, int k) {
  Node nd;
  nd.id = "b" + std::to_string(k);
  nd.belt = k;
  nd.no = b.id;
  nd.name = b.use;
  nd.m = "B" + std::to_string(b.w) + " × " + std::to_string(b.L) + " m";
  nd.kw = b.kw;
  nd.q = b.qq;
  nd.cap = beltCapacityTph(b.w);
  // A belt in the 1000 mm class carrying 225 t/h reads 225 / 450 = 0.5.
  nd.r = nd.cap > 0 ? b.qq / nd.cap : 0;
  nd.c = EquipmentClass::Belt;
  nd.gapS = startGapS(nd.c);
  nd.key = b.key;
  nd.lengthM = b.L;
  return nd;
}

// Adds edges to lists that must already have one entry per node. Ends out of range, self-loops and
// repeats are dropped, so a feed named twice counts once.
class Edges {
 public:
  explicit Edges(std::vector<std::vector<int>>& out) : out_(out) {}
  void add(int from, int to) {
    if (from < 0 || to < 0 || from == to) return;
    const int size = static_cast<int>(out_.size());
    if (from >= size || to >= size) return;
    std::vector<int>& s = out_[from];
    if (std::find(s.begin(), s.end(), to) == s.end()) s.push_back(to);
  }

 private:
  std::vector<std::vector<int>>& out_;
};

void buildFeeds(const plant::Evaluation& e, int machines, std::vector<std::vector<int>>& feeds) {
  Edges edges(feeds);
  const std::vector<BeltSegment>& B = e.R.B;
  const int belts = static_cast<int>(B.size());
  const int steps = static_cast<int>(e.S.steps.size());
  // The feeder of a primary pair feeds its crusher directly, so this edge does not come from a
  // belt.
  if (e.Y.prim && steps >= 2) edges.add(0, 1);
  for (int k = 0; k < belts; ++k) {
    const BeltSegment& b = B[k];
    const int self = machines + k;
    // Only the first segment takes material from machines. When `mem` is filled, its steps are the
    // sources instead of `b.i`.
    if (b.seg == 0 && b.i >= 0) {
      if (!b.mem.empty()) {
        for (int m : b.mem)
          if (m >= 0 && m < steps) edges.add(m, self);
      } else if (b.i < steps) {
        edges.add(b.i, self);
      }
    }
    // A segment that is not the last only passes material on to the next segment of the same
    // route, so the delivery cases below are skipped.
    if (!b.last) {
      for (int o = 0; o < belts; ++o)
        if (B[o].i == b.i && B[o].j == b.j && B[o].t == b.t && B[o].seg == b.seg + 1) {
          edges.add(self, machines + o);
          break;
        }
      continue;
    }
    if (b.on >= 0) {
      edges.add(self, machines + b.on);
      continue;
    }
    // A joining belt delivers onto the first final belt with the same target that does not itself
    // join. If there is none, it falls through and feeds the target directly.
    if (b.jn) {
      int onto = -1;
      for (int o = 0; o < belts && onto < 0; ++o)
        if (o != k && B[o].last && !B[o].jn && B[o].t == b.t) onto = o;
      if (onto >= 0) {
        edges.add(self, machines + onto);
        continue;
      }
    }
    if (b.t >= 0 && b.t < steps)
      for (int t : withMembers(e.S, b.t)) edges.add(self, t);
  }
}

// Every node reachable from each node, ascending.
std::vector<std::vector<int>> reachable(const std::vector<std::vector<int>>& feeds) {
  const int n = static_cast<int>(feeds.size());
  std::vector<std::vector<int>> down(n);
  std::vector<char> seen(n);
  std::vector<int> stack;
  for (int s = 0; s < n; ++s) {
    std::fill(seen.begin(), seen.end(), 0);
    // The search starts from the successors and not from `s`, so `s` is in its own list only when
    // it lies on a cycle.
    stack.assign(feeds[s].begin(), feeds[s].end());
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      if (seen[v]) continue;
      seen[v] = 1;
      for (int w : feeds[v])
        if (!seen[w]) stack.push_back(w);
    }
    // Collecting by index keeps each list sorted, which the binary search in `contains` needs.
    for (int v = 0; v < n; ++v)
      if (seen[v]) down[s].push_back(v);
  }
  return down;
}

bool contains(const std::vector<int>& sorted, int v) { return std::binary_search(sorted.begin(), sorted.end(), v); }

// The successors the start order follows: a closed circuit is opened at its
// screen, so that the screen starts before the machines that return material
// to it, and whatever feeds the circuit starts after all of it.
std::vector<std::vector<int>> orderingSuccessors(const Numbering& nb) {
  const int n = static_cast<int>(nb.nodes.size());
  std::vector<std::vector<int>> succ = nb.feeds;
  for (int s = 0; s < n; ++s) {
    if (nb.nodes[s].c != EquipmentClass::Screen) continue;
    std::vector<int> returns;
    // A direct successor from which the screen can be reached again lies on the return path.
    for (int v : nb.feeds[s])
      if (contains(nb.down[v], s)) returns.push_back(v);
    if (returns.empty()) continue;
    std::erase_if(succ[s], [&](int v) { return std::find(returns.begin(), returns.end(), v) != returns.end(); });
    // The circuit is the screen plus every node that is both downstream of it and able to reach
    // it.
    std::vector<char> circuit(n);
    circuit[s] = 1;
    for (int v : nb.down[s])
      if (contains(nb.down[v], s)) circuit[v] = 1;
    for (int u = 0; u < n; ++u) {
      if (circuit[u]) continue;
      const bool into = std::any_of(nb.feeds[u].begin(), nb.feeds[u].end(), [&](int v) { return circuit[v] != 0; });
      if (!into) continue;
      // With the screen's edge to the returns cut, a feeder needs its own edge to them. For F
      // feeding S, and S and C feeding each other, S loses C and F gains it, so the start order
      // becomes S, C, F.
      for (int r : returns)
        if (std::find(succ[u].begin(), succ[u].end(), r) == succ[u].end()) succ[u].push_back(r);
    }
  }
  return succ;
}

std::vector<int> startOrder(const Numbering& nb) {
  const int n = static_cast<int>(nb.nodes.size());
  const std::vector<std::vector<int>> succ = orderingSuccessors(nb);
  std::vector<char> incoming(n), marked(n);
  // Taken from the original feeds, not from `succ`: a return machine whose edge was cut must not
  // look like a starting point.
  for (const std::vector<int>& s : nb.feeds)
    for (int v : s) incoming[v] = 1;
  std::vector<int> order;
  order.reserve(n);
  // Iterative post-order: each frame is a node and its sorted successors.
  struct Frame {
    int v;
    std::vector<int> next;
    std::size_t at = 0;
  };
  auto visit = [&](int root) {
    if (marked[root]) return;
    std::vector<Frame> stack;
    auto push = [&](int v) {
      marked[v] = 1;
      Frame f{v, succ[v]};
      // The successor with fewer nodes downstream is visited first and therefore starts earlier;
      // ties keep their order.
      std::stable_sort(f.next.begin(), f.next.end(),
                       [&](int a, int b) { return nb.down[a].size() < nb.down[b].size(); });
      stack.push_back(std::move(f));
    };
    push(root);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.at < f.next.size()) {
        const int w = f.next[f.at++];
        if (!marked[w]) push(w);
        continue;
      }
      // A node is added once its successors are done, so whatever receives material starts before
      // what feeds it.
      order.push_back(f.v);
      stack.pop_back();
    }
  };
  for (int v = 0; v < n; ++v)
    if (!incoming[v]) visit(v);
  // Picks up nodes that no starting point reaches, such as a cycle nothing feeds. `visit` skips
  // marked nodes, so each appears once in the order.
  for (int v = 0; v < n; ++v) visit(v);
  return order;
}

}  // namespace

int Numbering::indexOf(std::string_view id) const {
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (nodes[i].id == id) return i;
  return -1;
}

Numbering numberEquipment(const plant::Evaluation& e) {
  Numbering nb;
  const int machines = static_cast<int>(e.S.steps.size());
  const int belts = static_cast<int>(e.R.B.size());
  nb.nodes.reserve(machines + belts);
  for (int i = 0; i < machines; ++i) nb.nodes.push_back(machineNode(e, i));
  for (int k = 0; k < belts; ++k) nb.nodes.push_back(beltNode(e.R.B[k], k));
  for (const Node& nd : nb.nodes) nb.kw += nd.kw;

  const int n = static_cast<int>(nb.nodes.size());
  nb.feeds.assign(n, {});
  buildFeeds(e, machines, nb.feeds);
  nb.down = reachable(nb.feeds);
  nb.up.assign(n, {});
  // A node on a cycle is in its own `down` list; the test keeps it out of its own `up` list.
  for (int v = 0; v < n; ++v)
    for (int w : nb.down[v])
      if (w != v) nb.up[w].push_back(v);  // v ascending, so each list is in N order
  nb.order = startOrder(nb);
  for (int p = 0; p < static_cast<int>(nb.order.size()); ++p) nb.nodes[nb.order[p]].ord = p + 1;
  return nb;
}

// The reference points into `n` and is valid only as long as that numbering lives; an index out of
// range throws.
const std::vector<int>& upstreamOf(const Numbering& n, int i) { return n.up.at(i); }

}  // namespace vude::control
