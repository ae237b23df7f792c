#pragma once
// Size factor of a machine model and the crusher footprint rows it scales.
#include <array>
#include <optional>

#include "catalog/Record.h"
#include "layout/Geometry.h"

namespace vude::layout {

// Crusher footprint rows before scaling [m]: x−, x+, z−, z+, x shift of the
// feed point, machine height, top allowance.
struct FootprintRow {
  catalog::Kind kind;
  FootRow row;
};
inline constexpr std::array<FootprintRow, 5> kFootprints{{
    {catalog::Kind::jaw, {-3.7, 2, -1.6, 1.6, 0.5, 3.05, 0.25}},
    {catalog::Kind::cone, {-1.5, 2.1, -2.2, 1.6, 0, 3.18, 0.38}},
    {catalog::Kind::vsi, {-3, 3, -1.5, 1.5, 0, 3.84, 0.4}},
    {catalog::Kind::impact, {-1.8, 1.9, -2.5, 1.7, -0.75, 2.8, 0.02}},
    {catalog::Kind::hpgr, {-2.7, 2.9, -3.5, 1.2, 0, 3.8, 0.02}},
}};

// The unscaled row of a stationary crusher kind; nothing for other kinds.
std::optional<FootRow> footprintOf(catalog::Kind kind);

// Size factor `k` of a model, from its mass `w` [t] or, without a mass, from
// its power (100 kW when the power text gives nothing); 1 for kinds that are
// not scaled.
double scaleFactor(const catalog::Record& p);

// The footprint row with all seven values multiplied by k (`E`).
FootRow scaledFootprint(catalog::Kind kind, double k);

}  // namespace vude::layout
