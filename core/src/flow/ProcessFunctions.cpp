/*
 * Holds the crushing and screening arithmetic of the mass balance. A stream is a row of cumulative
 * tonnages, one per ladder size, with its total in the last entry. curveFor picks a crusher's
 * product curve; crushShares and deckPassShares then turn curves and apertures into shares per
 * ladder size, which do not depend on the stream. crush and screen apply these shares to a stream,
 * so the shares must come from the same ladder as the stream.
 */
#include "flow/ProcessFunctions.h"

#include <algorithm>
#include <array>

namespace vude::flow {
namespace {

using catalog::CurvePoint;

// In the first three curves x is size divided by crusher setting, and y is the share of coarser
// feed that is broken below that size: {1, 0.6} means 60 % of what is coarser than the setting
// comes out finer than it.
constexpr std::array<CurvePoint, 11> kJaw = {{{0.05, 0.04}, {0.1, 0.07}, {0.2, 0.13}, {0.3, 0.19},
                                              {0.5, 0.31}, {0.7, 0.42}, {1, 0.6}, {1.2, 0.72},
                                              {1.5, 0.87}, {1.8, 0.95}, {2.2, 1}}};
constexpr std::array<CurvePoint, 11> kCone = {{{0.05, 0.04}, {0.1, 0.08}, {0.2, 0.15}, {0.3, 0.21},
                                               {0.5, 0.33}, {0.7, 0.44}, {1, 0.6}, {1.25, 0.76},
                                               {1.5, 0.87}, {1.8, 0.95}, {2.3, 1}}};
constexpr std::array<CurvePoint, 8> kImpact = {{{0.05, 0.13}, {0.1, 0.22}, {0.2, 0.36}, {0.4, 0.56},
                                                {0.6, 0.71}, {0.8, 0.85}, {1, 0.95}, {1.3, 1}}};
// From here on x is a size in mm and the setting plays no part. A curve added here must match the
// answer of curveOnSettingRatio, or its x values are read in the wrong unit.
constexpr std::array<CurvePoint, 7> kShaping = {
    {{0.15, 0.04}, {1, 0.12}, {2.5, 0.2}, {5, 0.31}, {10, 0.46}, {20, 0.48}, {50, 0.5}}};
constexpr std::array<CurvePoint, 7> kSandMaking = {
    {{0.15, 0.08}, {1, 0.24}, {2.5, 0.4}, {5, 0.56}, {10, 0.8}, {20, 0.88}, {50, 0.95}}};
constexpr std::array<CurvePoint, 8> kHpgr = {
    {{0.15, 0.1}, {0.6, 0.25}, {1.18, 0.38}, {2.36, 0.53}, {5, 0.7}, {10, 0.87}, {16, 0.95}, {25, 1}}};

// Screen deck efficiencies.
constexpr double kFinePass = 0.98;      // classes up to half the aperture
constexpr double kNearPass = 0.90;      // classes up to the aperture
constexpr double kFineShareOfAperture = 0.5;
constexpr double kApertureToleranceMm = 1e-6;

constexpr const char* kShapingDuty = "整形";

}  // namespace

std::span<const CurvePoint> productCurve(CurveKind k) {
  switch (k) {
    case CurveKind::Jaw: return kJaw;
    case CurveKind::Cone: return kCone;
    case CurveKind::Impact: return kImpact;
    case CurveKind::Shaping: return kShaping;
    case CurveKind::SandMaking: return kSandMaking;
    case CurveKind::Hpgr: return kHpgr;
  }
  return kCone;
}

bool curveOnSettingRatio(CurveKind k) {
  return k == CurveKind::Jaw || k == CurveKind::Cone || k == CurveKind::Impact;
}

std::optional<CurveKind> curveFor(const catalog::Record& r, const scheme::Step& s) {
  if (!catalog::isCrusher(r)) return std::nullopt;
  switch (r.kind) {
    case catalog::Kind::vsi: {
      // An empty duty is no choice: the model's own duty applies.
      const std::string& duty = s.use && !s.use->empty() ? *s.use : r.use;
      return duty == kShapingDuty ? CurveKind::Shaping : CurveKind::SandMaking;
    }
    case catalog::Kind::hpgr: return CurveKind::Hpgr;
    case catalog::Kind::jaw: return CurveKind::Jaw;
    case catalog::Kind::impact: return CurveKind::Impact;
    default:
      // Other crusher kinds go by `inner`; whatever is neither jaw nor impact is treated as a
      // cone.
      if (r.inner == "jaw") return CurveKind::Jaw;
      if (r.inner == "impact") return CurveKind::Impact;
      return CurveKind::Cone;
  }
}

// For a jaw set to 100 mm, the 50 mm sieve has the ratio 0.5 and so gets the share 0.31.
std::vector<double> crushShares(std::span<const double> ladder, CurveKind curve, double cssMm) {
  const auto points = productCurve(curve);
  const bool ratio = curveOnSettingRatio(curve);
  std::vector<double> shares(ladder.size());
  for (std::size_t i = 0; i < ladder.size(); ++i) {
    // A setting of 0 would make every size infinitely coarse relative to it:
    // the crusher then passes all of its feed as fines (L = 1).
    double x = ratio ? (cssMm > 0 ? ladder[i] / cssMm : 1e300) : ladder[i];
    shares[i] = std::clamp(catalog::curveAt(points, x), 0.0, 1.0);
  }
  return shares;
}

// Each size keeps what was already finer and gains its share of the coarser rest: with 40 of 100
// t/h passing and a share of 0.6, 40 + 60 × 0.6 = 76 t/h pass afterwards.
void crush(std::span<const double> in, std::span<const double> shares, std::span<double> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  const double total = in[n - 1];
  for (std::size_t i = 0; i + 1 < n; ++i) out[i] = in[i] + (total - in[i]) * shares[i];
  // The total is set directly, because a last share below 1 only describes size, not lost tonnage.
  out[n - 1] = total;
}

// The result holds one row of ladder length per deck, row d starting at d × ladder.size(), which
// is how screen reads it.
std::vector<double> deckPassShares(std::span<const double> ladder, std::span<const double> mesh) {
  std::vector<double> pass(ladder.size() * mesh.size());
  for (std::size_t d = 0; d < mesh.size(); ++d) {
    const double a = mesh[d];
    for (std::size_t i = 0; i < ladder.size(); ++i) {
      // A class is judged by its upper edge. For a 20 mm aperture, the class up to 10 mm passes at
      // 0.98, the one up to 20 mm at 0.90, and coarser ones not at all.
      const double upper = ladder[i];
      double p = 0;
      if (upper <= kFineShareOfAperture * a) p = kFinePass;
      else if (upper <= a + kApertureToleranceMm) p = kNearPass;
      pass[d * ladder.size() + i] = p;
    }
  }
  return pass;
}

// Outlets 0 to decks − 1 take the oversize of each deck from the top down, and outlet `decks`
// takes what falls through them all. `classes` is working space of at least the stream's length
// and is overwritten.
void screen(std::span<const double> in, std::span<const double> passShares, int decks,
            std::span<double> classes, std::span<const std::span<double>> outs) {
  const std::size_t n = in.size();
  if (n == 0) return;
  classes[0] = in[0];
  // Decks act on the tonnage of single size classes, so the cumulative stream is first split into
  // differences.
  for (std::size_t i = 1; i < n; ++i) classes[i] = in[i] - in[i - 1];
  for (int d = 0; d < decks; ++d) {
    const double* p = passShares.data() + static_cast<std::size_t>(d) * n;
    const bool keep = static_cast<std::size_t>(d) < outs.size();
    double over = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double stays = classes[i] * (1 - p[i]);
      // What stays on this deck is gone for the next one: of 10 t/h at a pass share of 0.9, 1 goes
      // over and 9 fall on. The running sum makes the outlet cumulative again.
      classes[i] -= stays;
      over += stays;
      if (keep) outs[static_cast<std::size_t>(d)][i] = over;
    }
  }
  if (static_cast<std::size_t>(decks) < outs.size()) {
    std::span<double> under = outs[static_cast<std::size_t>(decks)];
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) under[i] = sum += classes[i];
  }
}

}  // namespace vude::flow
