#pragma once
// The ready-made schemes offered in the scheme library.
#include <string>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::scheme {

// Titles of the ready-made schemes, in library order.
const std::vector<std::string>& presetList();

// A fresh scheme record of ready-made scheme `position` (from 0); steps get
// the ids "k0", "k1", ... Throws std::out_of_range for a position outside the list.
Scheme buildPreset(int position);

}  // namespace vude::scheme
