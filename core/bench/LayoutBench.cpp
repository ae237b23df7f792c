/*
 * Times station placement alone, on preset and generated schemes, with each scheme built and its
 * groups normalised before the loop so that neither cost is counted.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "layout/Layout.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace {

using namespace vude;

void placePreset(benchmark::State& st) {
  scheme::Scheme s = scheme::buildPreset(static_cast<int>(st.range(0)));
  scheme::normaliseGroups(s);
  for (auto _ : st) benchmark::DoNotOptimize(layout::placeStations(s));
}
// Both ends of the range count, so presets 0 to 6 must all exist.
BENCHMARK(placePreset)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void placeGenerated(benchmark::State& st) {
  scheme::Scheme s = plant::samplePlant(static_cast<int>(st.range(0)));
  scheme::normaliseGroups(s);
  for (auto _ : st) benchmark::DoNotOptimize(layout::placeStations(s));
}
BENCHMARK(placeGenerated)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
