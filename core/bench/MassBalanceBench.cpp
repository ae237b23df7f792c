// massBalance runs on every edit, before the layout: it must stay far below
// a frame's time on real plants and on a large generated one.
#include <benchmark/benchmark.h>

#include "flow/MassBalance.h"
#include "scheme/Presets.h"

namespace {

using vude::scheme::Scheme;
using vude::scheme::Step;

void report(benchmark::State& state, const vude::flow::FlowResult& f) {
  state.counters["passes"] = f.passes;
  state.counters["bad"] = f.bad ? 1 : 0;
  state.counters["change"] = f.change;
}

void BM_MassBalancePreset(benchmark::State& state) {
  Scheme s = vude::scheme::buildPreset(static_cast<int>(state.range(0)));
  vude::flow::FlowResult f;
  for (auto _ : state) {
    f = vude::flow::massBalance(s);
    benchmark::DoNotOptimize(f.st.data());
  }
  report(state, f);
}
BENCHMARK(BM_MassBalancePreset)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// Feeder, jaw and bin, then 16 cone / screen circuits one after the other
// (each screen returns its oversize to its cone and passes its undersize on),
// a second cone grouped with the cone of every fourth circuit, and a washer
// at the end: 40 steps.
Scheme fortyStepPlant() {
  Scheme s = vude::scheme::newScheme();
  s.name = "四十步测试线";
  s.tph = 600;
  s.top = 800;
  auto id = [](std::size_t i) { return "b" + std::to_string(i); };
  auto add = [&](const char* m, std::vector<std::string> to) -> Step& {
    Step st = vude::scheme::newStep(m);
    st.id = id(s.steps.size());
    st.to = std::move(to);
    s.steps.push_back(std::move(st));
    return s.steps.back();
  };
  add("RGV-600×180", {id(1)});
  add("JRV-1315", {id(2)}).css = 200;
  add("中间料仓 200 方", {id(3)});
  const char* cones[] = {"QMC-675", "QMV-675", "QMV-560"};
  constexpr int kCircuits = 16;
  for (int c = 0; c < kCircuits; ++c) {
    const std::size_t cone = s.steps.size();
    const bool grouped = c % 4 == 1;
    const std::size_t next = cone + (grouped ? 3 : 2);
    add(cones[c % 3], {id(cone + 1)}).n = 2;
    Step& sc = add("3CSQ-3072", {id(cone), "P", "P", id(next)});
    sc.mesh = {31.5, 10, 5};
    sc.n = 3;
    if (grouped) add(cones[c % 3], {"P"}).par = id(cone);
  }
  add("2WSQ-915", {"P"});
  return s;
}

void BM_MassBalanceFortySteps(benchmark::State& state) {
  Scheme s = fortyStepPlant();
  vude::flow::FlowResult f;
  for (auto _ : state) {
    f = vude::flow::massBalance(s);
    benchmark::DoNotOptimize(f.st.data());
  }
  state.counters["steps"] = static_cast<double>(s.steps.size());
  report(state, f);
}
BENCHMARK(BM_MassBalanceFortySteps)->Unit(benchmark::kMicrosecond);

}  // namespace
