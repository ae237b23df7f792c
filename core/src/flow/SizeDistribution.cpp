/*
 * Builds the sieve ladder, spreads the raw feed over it and reads sizes back from a distribution.
 * Distributions are cumulative, so the last entry is the total.
 */
#include "flow/SizeDistribution.h"

#include <algorithm>
#include <cmath>

namespace vude::flow {
namespace {
constexpr double kFeedExponent = 0.8;  // Gaudin–Schuhmann slope of blasted rock
}

std::vector<double> sieveLadder(const scheme::Scheme& s) {
  std::vector<double> ladder(kStandardSievesMm.begin(), kStandardSievesMm.end());
  for (const scheme::Step& st : s.steps)
    for (double a : st.mesh)
      if (std::isfinite(a)) ladder.push_back(a);
  std::sort(ladder.begin(), ladder.end());
  // This relies on the sort, since unique drops only neighbouring equals, such as a mesh that is
  // also a standard sieve.
  ladder.erase(std::unique(ladder.begin(), ladder.end()), ladder.end());
  return ladder;
}

std::vector<double> rawFeed(std::span<const double> ladder, double tph, std::optional<double> topMm) {
  const double top = topMm && *topMm > 0 ? *topMm : scheme::kDefaultTopMm;
  std::vector<double> feed(ladder.size());
  for (std::size_t i = 0; i < ladder.size(); ++i)
    feed[i] = tph * std::min(1.0, std::pow(std::max(0.0, ladder[i]) / top, kFeedExponent));
  // When the top size lies above the ladder's end, the formula stays below `tph`; this keeps the
  // full tonnage in the balance.
  if (!feed.empty()) feed.back() = tph;
  return feed;
}

double sizeAtPassing(std::span<const double> dist, std::span<const double> ladder, double fraction) {
  if (dist.empty()) return 0;
  const double total = dist.back();
  if (!(total > 0)) return 0;
  const double want = fraction * total;
  // Without interpolation the answer is a ladder size, the first to reach the share: 194 of 200
  // t/h for 0.97.
  for (std::size_t i = 0; i < dist.size(); ++i)
    if (dist[i] >= want) return ladder[i];
  return ladder.back();
}

}  // namespace vude::flow
