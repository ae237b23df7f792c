#include "belts/BeltSizing.h"

#include <algorithm>
#include <cmath>

namespace vude::belts {
namespace {

constexpr int kMaxSupports = 1000000;

}  // namespace

const BeltWidthRow& beltWidthRow(int widthMm) {
  for (const auto& row : kBeltWidths)
    if (widthMm <= row.widthMm) return row;
  return kBeltWidths.back();
}

int beltWidthFor(double loadTph) {
  for (const auto& row : kBeltWidths)
    if (loadTph <= row.maxLoadTph) return row.widthMm;
  return kBeltWidths.back().widthMm;
}

double beltMotorKw(int widthMm, double lengthM, double riseM, double loadTph) {
  const BeltWidthRow& row = beltWidthRow(widthMm);
  const double v = kBeltSpeedMs;
  const double materialKgM = loadTph / 3.6 / v;
  // Friction along the whole run (factor 2.6, coefficient 0.025) plus lift;
  // a downhill belt is not credited with the material's fall.
  const double frictionN = 2.6 * 0.025 * lengthM * 9.81 *
                           (row.carryIdlerKgM + row.returnIdlerKgM + 2 * row.beltKgM + materialKgM);
  const double liftN = materialKgM * std::max(0.0, riseM) * 9.81;
  const double driveKw = (frictionN + liftN) * v / 1000;
  const double neededKw = driveKw / 0.9 * 1.25;  // drive efficiency, margin
  for (double size : kMotorLadderKw)
    if (size >= neededKw) return size;
  return kMotorLadderKw.back();
}

int supportCount(double lengthM) {
  if (!(lengthM >= 10)) return 1;
  // Rounded in floating point and capped, so that an absurd length cannot
  // overflow the count.
  const double n = std::round(lengthM / 15);
  return n >= kMaxSupports ? kMaxSupports : std::max(2, static_cast<int>(n));
}

}  // namespace vude::belts
