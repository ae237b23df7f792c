// The mass balance and the layout look models up and rate them for every
// step in every pass; these must stay far below a microsecond.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/Catalog.h"

using namespace vude::catalog;

namespace {

// Built on the first call, which both lookup benchmarks make before their loops, so timing
// excludes it. A name added here must resolve to a record, because LookupAndRateStep dereferences
// the result.
const std::vector<std::string>& someNames() {
  static const std::vector<std::string> names{"JKQ-1200×1500II", "QMV-560", "3CSQ-2460", "KLZ-1100",
                                              "中间料仓 60 方", "VFT-1303", "CKRB-2146", "GRQ300 Max"};
  return names;
}

void LookupModel(benchmark::State& state) {
  const auto& names = someNames();
  catalog();  // built before timing
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookupModel(names[i++ % names.size()]));
  }
}
BENCHMARK(LookupModel);

void LookupAndRateStep(benchmark::State& state) {
  const auto& names = someNames();
  catalog();
  std::size_t i = 0;
  double css = 10;
  for (auto _ : state) {
    const Record* r = lookupModel(names[i++ % names.size()]);
    // Raised before use: the first step gets 17, then 24 and so on up to 304, after which it
    // restarts at 10. The 43 values and 8 names share no factor, so pairs repeat only after 344
    // steps.
    css = css > 300 ? 10 : css + 7;
    const StepSetting s{css, 4, 0};
    benchmark::DoNotOptimize(capacityAt(*r, s));
    benchmark::DoNotOptimize(maxFeedOf(*r, s));
    benchmark::DoNotOptimize(powerKw(stepPowerText(*r, s)));
  }
}
BENCHMARK(LookupAndRateStep);

void MergeUserProducts(benchmark::State& state) {
  nlohmann::ordered_json products = nlohmann::ordered_json::object();
  for (int i = 0; i < 40; ++i)
    products["p" + std::to_string(i)] = {{"m", "自己的" + std::to_string(i)}, {"kind", "jaw"}, {"q", {100, 200}}, {"c", {80, 200}}};
  products["o"] = {{"m", "QMV-560"}, {"price", 1000}};
  Catalog c = Catalog::withBuiltins();
  // The same catalog takes every merge, so only the first iteration meets it without these
  // products.
  for (auto _ : state) benchmark::DoNotOptimize(c.mergeUserProducts(products));
}
BENCHMARK(MergeUserProducts);

}  // namespace
