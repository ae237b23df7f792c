#pragma once
// Card order, unit order within a group and machine turns.
#include <optional>
#include <string>
#include <string_view>

#include "scheme/Scheme.h"

namespace vude::edit {

// What a card move did.
enum class MoveResult {
  Refused,  // a feeder, or a step that does not exist
  Row,      // same group: nothing changed, the units swap inside the group
  List,     // only the card order changed
  Flow,     // the two machines also exchanged their places in the flow
};
// "flow", "row", "list" or "" for a refusal.
std::string_view moveResultKey(MoveResult r);

// Swaps cards i and k (refused for a card onto itself); two machines of the same build also exchange their
// places in the flow (every target and belt key naming one names the other).
MoveResult moveCard(scheme::Scheme& s, int i, int k);

// Exchanges the unit with its neighbour in its group row (with the previous
// one when it is last) and writes the new order into `go`.
void swapInGroup(scheme::Scheme& s, std::string_view id);

// Turns the machine to `turn` (quarter turns 0–3); without a turn, one
// quarter further — for a grouped crusher that flips the whole group row.
void turnStep(scheme::Scheme& s, std::string_view id, std::optional<int> turn);

// The group row direction (0 横排, 1 竖排) on the step's head.
void setRowDirection(scheme::Scheme& s, std::string_view id, int d);

}  // namespace vude::edit
