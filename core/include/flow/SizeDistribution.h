#pragma once
// Cumulative size distributions on the sieve ladder: entry i is the t/h of a
// stream finer than ladder size i; the last entry is the stream's total.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::flow {

// Standard sieve sizes [mm]; every screen aperture of the scheme is added.
inline constexpr std::array<double, 34> kStandardSievesMm = {
    0.15, 0.6, 1.18, 2.36, 4.75, 7,   12,  14,  18,  22,  28,   36,   45,   55,   70,   85,   100,
    125,  150, 180,  210,  250,  300, 360, 430, 500, 600, 700, 800, 950, 1100, 1300, 1600, 2000};

// The standard sizes plus every `mesh` aperture of every step, rising, without duplicates.
std::vector<double> sieveLadder(const scheme::Scheme& s);

// The plant feed [t/h] of `tph` with largest lump `topMm` (800 when absent or
// not positive): passing(x) = tph × min(1, (x / top)^0.8), the whole `tph` in
// the last entry.
std::vector<double> rawFeed(std::span<const double> ladder, double tph, std::optional<double> topMm);

// The first ladder size [mm] that at least `fraction` of the stream passes; 0
// for an empty stream, the largest size when none does.
double sizeAtPassing(std::span<const double> dist, std::span<const double> ladder, double fraction);

}  // namespace vude::flow
