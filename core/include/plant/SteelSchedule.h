#pragma once
#include <string>
#include <vector>

#include "belts/BeltSegment.h"
#include "layout/Layout.h"
#include "scheme/Scheme.h"

// Estimate of the plant's steel structure in tonnes: belt frames, feeder
// hoppers, bins, crusher platforms, screen towers and washer stands.
namespace vude::plant {

struct SteelRow {
  std::string name;  // e.g. "PE-900 设备平台"
  std::string detail;  // e.g. "7.3 × 4.6 m，高 4.2 m"; may be empty
  double t = 0;      // [t], unrounded
};

struct SteelRecord {
  std::vector<SteelRow> rows;
  double total = 0;  // [t]
};

// The belts' own share is also written into each belt's `steel`.
SteelRecord steelSchedule(const scheme::Scheme& s, const layout::Layout& y, std::vector<belts::BeltSegment>& B);

// Mass [kg] of a belt conveyor's frame, legs and walkway.
double beltSteelKg(const belts::BeltSegment& b);

}  // namespace vude::plant
