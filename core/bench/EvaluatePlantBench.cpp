// evaluatePlant runs on every edit: the presets and the generated plants of
// 10 to 80 steps (one recipe, plant/SamplePlant.h), each stage on its own and
// the whole road through the entry point (scheme text in, answer text out).
#include <benchmark/benchmark.h>

#include <cmath>

#include "api/Call.h"
#include "cards/CardFacts.h"
#include "plant/EvaluatePlant.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"
#include "scheme/SchemeArg.h"

namespace {

using namespace vude;

const std::vector<int> kSizes{10, 20, 40, 80};

void presetPlant(benchmark::State& state) {
  const scheme::Scheme s = scheme::buildPreset(static_cast<int>(state.range(0)));
  state.SetLabel(scheme::presetList()[state.range(0)] + " (" + std::to_string(s.steps.size()) + " 步)");
  for (auto _ : state) benchmark::DoNotOptimize(plant::evaluatePlant(s));
}
BENCHMARK(presetPlant)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void generated(benchmark::State& state) {
  const scheme::Scheme s = plant::samplePlant(static_cast<int>(state.range(0)));
  std::size_t belts = 0;
  for (auto _ : state) {
    plant::Evaluation e = plant::evaluatePlant(s);
    belts = e.R.B.size();
    benchmark::DoNotOptimize(e);
  }
  state.counters["belts"] = static_cast<double>(belts);
}
BENCHMARK(generated)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// The stages of one evaluation, so a profile needs no second tool.
void stages(benchmark::State& state) {
  scheme::Scheme s = plant::samplePlant(static_cast<int>(state.range(0)));
  const flow::FlowResult f = flow::massBalance(s);
  const layout::Layout y = layout::placeStations(s);
  const plant::Evaluation e = plant::evaluatePlant(s);
  const int stage = static_cast<int>(state.range(1));
  state.SetLabel(stage == 0 ? "massBalance" : stage == 1 ? "placeStations" : stage == 2 ? "connectStations" : "answer text");
  for (auto _ : state) {
    switch (stage) {
      case 0: benchmark::DoNotOptimize(flow::massBalance(s)); break;
      case 1: benchmark::DoNotOptimize(layout::placeStations(s)); break;
      case 2: benchmark::DoNotOptimize(belts::connectStations(s, f, y)); break;
      default: benchmark::DoNotOptimize(plant::answerText(e)); break;
    }
  }
}
BENCHMARK(stages)->ArgsProduct({{40}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// The page's road: scheme JSON in, evaluation JSON out.
std::string argsOf(const scheme::Scheme& s) { return api::Json{{"scheme", scheme::toJson(s)}}.dump(); }

// The input side of that road alone: argument text to the typed scheme.
void schemeArgument(benchmark::State& state) {
  const std::string args = argsOf(plant::samplePlant(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(scheme::schemeArg(api::Json::parse(args)));
}
BENCHMARK(schemeArgument)->Arg(40)->Unit(benchmark::kMillisecond);

void entryPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string args = argsOf(n < 10 ? scheme::buildPreset(n) : plant::samplePlant(n));
  std::size_t bytes = 0;
  for (auto _ : state) {
    api::Answer a = api::call("evaluatePlant", args);
    bytes = a.json.size();
    benchmark::DoNotOptimize(a);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(entryPoint)->Arg(1)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The cards' facts, asked again on every edit of a step.
void cardFactsOf(benchmark::State& state) {
  const vude::scheme::Scheme s = vude::plant::samplePlant(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vude::cards::cardFacts(s, std::nullopt));
}
BENCHMARK(cardFactsOf)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
