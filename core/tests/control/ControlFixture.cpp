/*
 * Fills an evaluated plant directly from short tables of steps and belts, without running the
 * evaluation, and turns a start order into ids for comparison. What the tables do not carry keeps
 * its default, so tests that need piles or belt throughput add them to the returned plant.
 */
#include "ControlFixture.h"

#include "control/Numbering.h"

namespace vude::control::test {

plant::Evaluation handPlant(const std::vector<StepRow>& steps, const std::vector<BeltRow>& belts, bool prim,
                            std::vector<bool> loop) {
  plant::Evaluation e;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    scheme::Step st;
    st.id = "k" + std::to_string(i);
    st.m = steps[i].m;
    st.to = steps[i].to;
    st.n = steps[i].n;
    if (!steps[i].par.empty()) st.par = steps[i].par;
    e.S.steps.push_back(std::move(st));
  }
  e.F.st.resize(steps.size());
  e.Y.prim = prim;
  // A short or empty list is padded with false, so callers need flags only up to the last
  // closed-circuit step.
  loop.resize(steps.size(), false);
  e.Y.loop = std::move(loop);
  for (std::size_t k = 0; k < belts.size(); ++k) {
    const BeltRow& r = belts[k];
    belts::BeltSegment b;
    b.i = r.i;
    b.j = r.j;
    b.t = r.t;
    b.seg = r.seg;
    b.last = r.last;
    b.mem = r.mem;
    b.jn = r.jn;
    b.on = r.on;
    b.L = r.L;
    b.w = 800;
    b.id = std::to_string(k + 1) + "#";
    // Step 3, outlet 0, segment 0 gives "k3:0:0"; a belt without a source step is the raw one.
    b.key = r.i < 0 ? "raw" : "k" + std::to_string(r.i) + ":" + std::to_string(r.j) + ":" + std::to_string(r.seg);
    b.use = r.t < 0 ? "成品皮带" : "主皮带";
    e.R.B.push_back(std::move(b));
  }
  return e;
}

plant::Evaluation simpleLine() {
  return handPlant({{kFeeder, {"k1"}}, {kJaw, {"k2"}}, {kScreen, {"k3", "P"}}, {kCone, {"k2"}}},
                   {{.i = 0, .t = 1}, {.i = 1, .t = 2}, {.i = 2, .t = 3}, {.i = 3, .t = 2}, {.i = 2, .j = 1}},
                   false, {false, false, false, true});
}

std::vector<std::string> orderIds(const Numbering& n) {
  std::vector<std::string> out;
  for (int v : n.order) out.push_back(n.nodes[v].id);
  return out;
}

}  // namespace vude::control::test
