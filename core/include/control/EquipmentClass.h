#pragma once
// Electrical classes of plant equipment and the figures that go with them.
#include <string_view>

#include "catalog/Record.h"

namespace vude::control {

// What a piece of equipment is, for starting and stopping it.
enum class EquipmentClass { Crusher, Mobile, Screen, Washer, Feeder, Mbin, Belt };

// "crusher", "mobile", "screen", "washer", "feeder", "mbin", "belt".
std::string_view classKey(EquipmentClass c);

// The class of a machine of this catalog kind: screens and mobile screens
// are "screen"; jaw, cone, impact, vsi and hpgr are "crusher".
EquipmentClass machineClass(catalog::Kind k);

// [s] how long a piece of equipment of this class is given to come up to
// speed before the next one is started.
int startGapS(EquipmentClass c);

// [t/h] what a belt of this width is rated to carry, for its load ratio
// only; widths between the rated ones take the next wider one, widths above
// 1600 mm the widest.
double beltCapacityTph(int widthMm);

}  // namespace vude::control
