// massBalance runs on every edit, before the layout: it must stay far below
// a frame's time on real plants and on a large generated one.
#include <benchmark/benchmark.h>

#include "flow/MassBalance.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"

namespace {

using vude::scheme::Scheme;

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

// The generated plants (plant/SamplePlant.h) of 10 to 80 steps.
void BM_MassBalanceGenerated(benchmark::State& state) {
  Scheme s = vude::plant::samplePlant(static_cast<int>(state.range(0)));
  vude::flow::FlowResult f;
  for (auto _ : state) {
    f = vude::flow::massBalance(s);
    benchmark::DoNotOptimize(f.st.data());
  }
  state.counters["steps"] = static_cast<double>(s.steps.size());
  report(state, f);
}
BENCHMARK(BM_MassBalanceGenerated)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
