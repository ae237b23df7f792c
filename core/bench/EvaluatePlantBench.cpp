#include <benchmark/benchmark.h>

#include "api/Call.h"
#include "catalog/Catalog.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"

namespace {

using namespace vude;

const catalog::Record* firstOf(catalog::Kind kind, int decks = 0) {
  for (const catalog::Record* r : catalog::allModels())
    if (r->kind == kind && (decks == 0 || r->k.value_or(0) == decks)) return r;
  return nullptr;
}

// A feeder and a jaw, then closed-circuit blocks of a cone and a 3-deck
// screen returning its oversize to the cone, each block's undersize feeding
// the next; a washer fills an odd count.
scheme::Scheme generatedPlant(int steps) {
  scheme::Scheme s = scheme::newScheme();
  s.tph = 600;
  auto add = [&](const catalog::Record* r) {
    scheme::Step st;
    st.id = "k" + std::to_string(s.steps.size());
    s.steps.push_back(scheme::newStep(r->m, st));
    return static_cast<int>(s.steps.size()) - 1;
  };
  const int feeder = add(firstOf(catalog::Kind::feeder));
  const int jaw = add(firstOf(catalog::Kind::jaw));
  s.steps[feeder].to = {s.steps[jaw].id};
  int prev = jaw;
  while (static_cast<int>(s.steps.size()) + 2 <= steps) {
    const int cone = add(firstOf(catalog::Kind::cone));
    const int screen = add(firstOf(catalog::Kind::screen, 3));
    s.steps[prev].to.back() = s.steps[cone].id;
    s.steps[cone].to = {s.steps[screen].id};
    s.steps[screen].to = {s.steps[cone].id, "P", "P", "P"};
    prev = screen;
  }
  if (static_cast<int>(s.steps.size()) < steps) {
    const int washer = add(firstOf(catalog::Kind::washer));
    s.steps[prev].to.back() = s.steps[washer].id;
  }
  return s;
}

void presetPlant(benchmark::State& state) {
  const scheme::Scheme s = scheme::buildPreset(static_cast<int>(state.range(0)));
  state.SetLabel(scheme::presetList()[state.range(0)] + " (" + std::to_string(s.steps.size()) + " 步)");
  for (auto _ : state) benchmark::DoNotOptimize(plant::evaluatePlant(s));
}
BENCHMARK(presetPlant)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void generated(benchmark::State& state) {
  const scheme::Scheme s = generatedPlant(static_cast<int>(state.range(0)));
  std::size_t belts = 0;
  for (auto _ : state) {
    plant::Evaluation e = plant::evaluatePlant(s);
    belts = e.R.B.size();
    benchmark::DoNotOptimize(e);
  }
  state.counters["belts"] = static_cast<double>(belts);
}
BENCHMARK(generated)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// The page's road: scheme JSON in, evaluation JSON out.
void entryPoint(benchmark::State& state) {
  const std::string args =
      api::Json{{"scheme", scheme::toJson(scheme::buildPreset(static_cast<int>(state.range(0))))}}.dump();
  std::size_t bytes = 0;
  for (auto _ : state) {
    api::Answer a = api::call("evaluatePlant", args);
    bytes = a.json.size();
    benchmark::DoNotOptimize(a);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(entryPoint)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
