#include <benchmark/benchmark.h>

#include <string>

#include "layout/Layout.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace {

using namespace vude;

// A plant of n steps: feeder and jaw, then cone and screen pairs, each
// screen returning its oversize to its cone and passing the undersize on.
scheme::Scheme generatedPlant(int n) {
  scheme::Json steps = scheme::Json::array();
  auto id = [](int i) { return "g" + std::to_string(i); };
  for (int i = 0; i < n; ++i) {
    scheme::Json st{{"id", id(i)}, {"n", 1}};
    const std::string next = i + 1 < n ? id(i + 1) : "P";
    if (i == 0) {
      st["m"] = "RGV-600×180";
      st["to"] = {next};
    } else if (i == 1) {
      st["m"] = "JKQ-1200×1500II";
      st["to"] = {next};
    } else if (i % 2 == 0) {
      st["m"] = "QMV-560";
      st["n"] = 1 + i % 3;
      st["to"] = {next};
    } else {
      st["m"] = "2CSQ-2470";
      st["to"] = {id(i - 1), "P", next};
    }
    steps.push_back(st);
  }
  scheme::Scheme s = scheme::schemeFromJson(scheme::Json{{"tph", 400}, {"steps", steps}});
  scheme::normaliseGroups(s);
  return s;
}

void placePreset(benchmark::State& st) {
  scheme::Scheme s = scheme::buildPreset(static_cast<int>(st.range(0)));
  scheme::normaliseGroups(s);
  for (auto _ : st) benchmark::DoNotOptimize(layout::placeStations(s));
}
BENCHMARK(placePreset)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void placeGenerated(benchmark::State& st) {
  scheme::Scheme s = generatedPlant(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(layout::placeStations(s));
}
BENCHMARK(placeGenerated)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
