#pragma once
#include <array>

// Sizing of a belt conveyor from its load, length and rise.
namespace vude::belts {

// Per-width data of a belt conveyor.
struct BeltWidthRow {
  int widthMm;
  double maxLoadTph;      // first row whose load limit fits gives the width
  double carryIdlerKgM;   // carrying idlers s
  double returnIdlerKgM;  // return idlers r
  double beltKgM;         // belt o
  double frameKgM;        // frame section term f
  double fixedKg;         // fixed mass per belt (drive, pulleys, chutes)
};

inline constexpr std::array<BeltWidthRow, 6> kBeltWidths{{
    {650, 110, 10, 4, 7.5, 6.4, 700},
    {800, 290, 13, 5, 10, 7.38, 850},
    {1000, 450, 18, 7, 13, 9.66, 1100},
    {1200, 700, 25, 9, 17, 10.64, 1500},
    {1400, 1550, 32, 12, 22, 12.28, 1900},
    {1600, 1e300, 38, 14, 26, 14, 2200},
}};

// Motor sizes [kW]; the largest is also the answer beyond the ladder.
inline constexpr std::array<double, 18> kMotorLadderKw{
    4, 5.5, 7.5, 11, 15, 18.5, 22, 30, 37, 45, 55, 75, 90, 110, 132, 160, 200, 250};

inline constexpr double kBeltSpeedMs = 2.0;

// Row for a width in mm; an unknown width takes the nearest wider row (the
// widest when above all).
const BeltWidthRow& beltWidthRow(int widthMm);

// Belt width [mm] for a total load [t/h].
int beltWidthFor(double loadTph);

// Drive motor [kW] for width [mm], length [m], rise [m] (negative downhill)
// and load [t/h].
double beltMotorKw(int widthMm, double lengthM, double riseM, double loadTph);

// Number of support trestles under a belt of the given length [m].
int supportCount(double lengthM);

}  // namespace vude::belts
