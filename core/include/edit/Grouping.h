#pragma once
// Crusher groups (several crushers fed from one bin, optionally discharging
// as one) and combining screens of the same model. Joining records the
// routing a crusher had in `bk`, so that leaving the group gives it back.
#include <optional>
#include <string>
#include <string_view>

#include "edit/PlantView.h"
#include "scheme/Scheme.h"

namespace vude::edit {

// What grouping two neighbours did.
struct GroupResult {
  bool merged = false;  // two screens became one step (b is gone)
  std::string a;        // the step that stays / the group head
  std::string b;        // the new member (crusher groups only)
  int n = 0;            // units of the combined screen
  std::string text;     // message for the hint line
};

// Groups steps i and k (their heads, for members): screens of one model
// with at most 4 units together become one step; two crushers become a
// group, the one receiving material from elsewhere heading it, sharing only
// the feed when `feedOnly`. Nothing for any other pair or a pair already joined.
std::optional<GroupResult> groupNeighbours(scheme::Scheme& s, const PlantView& y, int i, int k,
                                           bool feedOnly);

// The member leaves its group and gets the routing it had before joining
// back; with `remember` the merge offer for this pair is not repeated.
void leaveGroup(scheme::Scheme& s, std::string_view id, bool remember);

// The member leaves its group and keeps standing where it stood; a former
// full member goes on sharing the head's outlet belt, a feed-only member
// keeps the outlet it had in the group.
void takeOutOfGroup(scheme::Scheme& s, std::string_view id, const PlantView& y);

// Breaks up the head's group: the first member heads the rest, and the
// feeds are split between the two by coarse and fine. Returns the new head.
std::optional<std::string> splitGroup(scheme::Scheme& s, std::string_view head);

}  // namespace vude::edit
