#pragma once
// Crusher groups: which stationary crushers stand as one station row, how
// the row is turned and in which order its units stand.
#include <vector>

#include "catalog/Record.h"
#include "scheme/Scheme.h"

namespace vude::layout {

// jaw, cone, impact, vsi, hpgr: the crushers that stand on a platform.
bool isStationaryCrusher(catalog::Kind kind);

// Turn of a step's station: for a grouped stationary crusher (its head has
// several units, or the step has, or it has a `par`, or some step names the
// head as `par`) the head's `d`; otherwise the step's own `r`.
int groupTurn(const std::vector<scheme::Step>& steps, const scheme::Step& step);

// A stationary crusher that has more than one unit, has a `par`, or is
// named as `par` by another step; turning it turns the whole group.
bool isGroupedCrusher(const scheme::Scheme& s, const scheme::Step& step);

// Sort key of a unit within its group row: the head's `go` (0 when
// missing); a member's `go`, or without one −1 − index/100 when its `pd` is
// negative and 1 + index/100 otherwise.
double groupOrderKey(const scheme::Step& step, int index, bool isHead);

// The head and member indices in their side-by-side order along the group's
// length (ascending keys; equal keys keep list order).
std::vector<int> groupOrder(const std::vector<scheme::Step>& steps, int head,
                            const std::vector<int>& members);

}  // namespace vude::layout
