/*
 * Holds the fixed figures and mappings that numbering draws on: catalog kind to equipment class,
 * class to JSON key and start gap in seconds, and belt width to rated capacity.
 */
#include "control/EquipmentClass.h"

#include <array>
#include <utility>

namespace vude::control {
namespace {

// [mm] -> [t/h]; rated a little above the width ladder of the belt sizing,
// so that a belt sized for its load reads below 1.
constexpr std::array<std::pair<int, double>, 6> kBeltCapacity{{
    {650, 120}, {800, 290}, {1000, 450}, {1200, 700}, {1400, 1550}, {1600, 2200}}};

}  // namespace

std::string_view classKey(EquipmentClass c) {
  switch (c) {
    case EquipmentClass::Crusher: return "crusher";
    case EquipmentClass::Mobile: return "mobile";
    case EquipmentClass::Screen: return "screen";
    case EquipmentClass::Washer: return "washer";
    case EquipmentClass::Feeder: return "feeder";
    case EquipmentClass::Mbin: return "mbin";
    case EquipmentClass::Belt: return "belt";
  }
  return "crusher";
}

// Kinds without a case of their own count as Crusher and so get its 30 s gap. Belt is never
// returned, since belts have no catalog kind here; beltNode sets that class itself.
EquipmentClass machineClass(catalog::Kind k) {
  switch (k) {
    case catalog::Kind::screen:
    case catalog::Kind::mscreen: return EquipmentClass::Screen;
    case catalog::Kind::feeder: return EquipmentClass::Feeder;
    case catalog::Kind::mbin: return EquipmentClass::Mbin;
    case catalog::Kind::mobile: return EquipmentClass::Mobile;
    case catalog::Kind::washer: return EquipmentClass::Washer;
    default: return EquipmentClass::Crusher;
  }
}

int startGapS(EquipmentClass c) {
  switch (c) {
    case EquipmentClass::Crusher: return 30;
    case EquipmentClass::Mobile: return 20;
    case EquipmentClass::Screen:
    case EquipmentClass::Washer:
    case EquipmentClass::Feeder: return 10;
    case EquipmentClass::Mbin:
    case EquipmentClass::Belt: return 5;
  }
  return 5;
}

double beltCapacityTph(int widthMm) {
  // The first width that is large enough wins, so the table must stay ascending. A 900 mm belt
  // reads the 1000 mm entry, 450 t/h; anything above 1600 mm gets 2200.
  for (const auto& [w, cap] : kBeltCapacity)
    if (widthMm <= w) return cap;
  return kBeltCapacity.back().second;
}

}  // namespace vude::control
