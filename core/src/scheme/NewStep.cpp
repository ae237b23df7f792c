// New step records with the defaults a freshly placed machine starts with.
#include <algorithm>
#include <cmath>

#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

// Where in its setting range a new crusher starts, by kind.
constexpr double kStartShareJaw = 0.2;
constexpr double kStartShareImpact = 0.3;
constexpr double kStartShareOther = 0.35;

// The 560 cones start at their usual working settings.
constexpr double kQmc560StartCssMm = 38;
constexpr double kQmv560StartCssMm = 19;
// QMV cones without a default chamber start in chamber 4 ("M 中").
constexpr int kQmvStartChamber = 4;

// Screen apertures a new screen starts with, by number of decks.
const std::vector<double>& defaultMesh(int decks) {
  static const std::vector<std::vector<double>> kMesh = {
      {31.5}, {31.5, 5}, {31.5, 10, 5}, {31.5, 20, 10, 5}};
  return kMesh[static_cast<std::size_t>(std::clamp(decks, 1, 4) - 1)];
}

bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

void applyDefaults(Step& s) {
  if (s.id.empty()) s.id = newStepId();
  if (s.to.empty()) s.to = {std::string(kProduct)};
  const catalog::Record* rec = catalog::lookupModel(s.m);
  if (!rec) return;

  if (!rec->ch.empty() && !s.ch) {
    if (rec->dch) s.ch = *rec->dch;
    else s.ch = startsWith(s.m, "QMV-") ? kQmvStartChamber : 0;
  }
  if (!s.css) {
    catalog::StepSetting set{std::nullopt, s.ch.value_or(0), s.po.value_or(0)};
    if (auto range = catalog::settingRange(*rec, set)) {
      if (startsWith(s.m, "QMC-560")) {
        s.css = kQmc560StartCssMm;
      } else if (startsWith(s.m, "QMV-560")) {
        s.css = kQmv560StartCssMm;
      } else {
        double f = rec->kind == catalog::Kind::impact ? kStartShareImpact
                   : rec->kind == catalog::Kind::jaw  ? kStartShareJaw
                                                      : kStartShareOther;
        s.css = std::floor(range->lo + (range->hi - range->lo) * f + 0.5);
      }
    }
  }
  if (catalog::isScreen(*rec)) {
    int decks = rec->k.value_or(1);
    if (s.mesh.empty()) s.mesh = defaultMesh(decks);
    while (static_cast<int>(s.to.size()) < decks + 1) s.to.emplace_back(kProduct);
  }
}

}  // namespace

Step newStep(const std::string& model, Step given) {
  given.m = model;
  applyDefaults(given);
  return given;
}

Step newStepFromJson(const std::string& model, const Json& overrides) {
  Json base = Json::object();
  base["id"] = newStepId();
  base["m"] = model;
  base["n"] = 1;
  base["to"] = Json::array({std::string(kProduct)});
  if (overrides.is_object())
    for (auto it = overrides.begin(); it != overrides.end(); ++it) base[it.key()] = *it;
  Step s = stepFromJson(base);
  applyDefaults(s);
  return s;
}

}  // namespace vude::scheme
