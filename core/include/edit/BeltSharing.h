#pragma once
// Several machines discharging onto one belt, and undoing it. The target a
// step had before it joined a shared belt is kept in `ob`, so that
// separating restores it even after the scheme was saved and reopened.
#include <string>
#include <string_view>

#include "edit/PlantView.h"
#include "scheme/Scheme.h"

namespace vude::edit {

// Outlet j's belt key becomes its target (on) or an own belt (off); the
// other outlets keep theirs.
void setShare(scheme::Scheme& s, std::string_view id, int j, bool on);

// The belt-share check box of a screen outlet: on shares outlet j with the
// other outlets into the same step (and, when none of them shares yet, with
// the one standing nearest); off clears it, and the last partner left
// sharing alone is cleared too — one outlet makes no shared belt.
void setBeltShare(scheme::Scheme& s, std::string_view id, int j, bool on, const PlantView& y);

// Sends the single outlet onto the shared belt into `g`, remembering its
// former target.
void routeIntoBelt(scheme::Scheme& s, std::string_view id, const std::string& g);

// Lets `a` discharge onto `b`'s belt. With `reroute`, a machine feeding the
// other is sent on to the screen behind it (whose top deck then feeds the
// fed one), the finer machine stands beside the coarser one, and the feeds
// are split "前面来的料进粗的，筛上的料进细的". A feed-only group member
// becomes a full member instead.
void shareOutlet(scheme::Scheme& s, std::string_view a, std::string_view b, const PlantView& y,
                 bool reroute);

// Gives the step (or a group's members) its own outlet belt again.
void separateOutlet(scheme::Scheme& s, std::string_view id);

// Takes the step (with its group) off the belt it shares with other groups.
void detachFromBelt(scheme::Scheme& s, std::string_view id);

// Which of two belt-sharing steps to detach so that the rest stays shared.
std::string pickToDetach(const scheme::Scheme& s, std::string_view a, std::string_view b);

// Fresh feed to the coarser of the two, the screen's return to the finer;
// nothing changes when both already have feeds.
void routeCoarseFine(scheme::Scheme& s, std::string_view a, std::string_view b);

}  // namespace vude::edit
