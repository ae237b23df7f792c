#pragma once
// Generated plants of any length for the benchmarks and for tests that need a
// big plant: one recipe, so every measurement of "a 40-step plant" means the
// same plant.
#include "scheme/Scheme.h"

namespace vude::plant {

// A plant of exactly `steps` steps (at least 4) at `tph` t/h: feeder, primary
// jaw and a surge bin, then cone / 3-deck screen circuits one after the other
// (each screen returns its oversize to its cone, sends its second deck on to
// the next circuit and makes two products), a second cone grouped with the
// cone of every fourth circuit, and a sand washer at the end. Unit counts are
// those the loads need, so machines run near, not far over, capacity.
scheme::Scheme samplePlant(int steps, double tph = 600);

}  // namespace vude::plant
