#pragma once
// Adding, removing and re-modelling steps, and putting a surge bin into an
// outlet. Each changes the scheme in place; steps are named by id.
#include <optional>
#include <string>
#include <string_view>

#include "edit/PlantView.h"
#include "scheme/Scheme.h"

namespace vude::edit {

// Appends a new step of `model` and connects it: the last step's product
// outlet feeds it, or else the last screen sends its oversize to a new
// crusher and takes the crusher's product back (closed circuit), or its
// undersize, or its first product outlet, to the new step. Returns the new
// step's id.
std::string addStep(scheme::Scheme& s, const std::string& model);

// Removes the step and reroutes: a group keeps going under its first
// member; otherwise everything that fed the step goes on to its target (for
// feeders, bins and crushers) or becomes a product.
void removeStep(scheme::Scheme& s, std::string_view id);

// Switches the step to another model: chamber, setting, motor and duty go
// to the new model's defaults, screen apertures are kept where they fit,
// outlets and unit count are fitted to the new machine.
void changeModel(scheme::Scheme& s, std::string_view id, const std::string& model);

// The smallest bin whose capacity is at least 5 % above `tph`, else the largest.
const std::string& binModelFor(double tph);

// Puts a surge bin into outlet j of the step (of its head for a group
// member), sized for `tph` [t/h] of that outlet. Returns the bin's id, or
// nothing when the outlet does not exist or is joined to the next one.
std::optional<std::string> insertBin(scheme::Scheme& s, std::string_view id, int j, double tph,
                                     const PlantView& y);

}  // namespace vude::edit
