#pragma once
// The multi-merge table of a step card and the card's "合并" selector: which
// other machines a step may share its feed bin or its outlet belt with, and
// applying a choice.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"
#include "edit/PlantView.h"
#include "scheme/Scheme.h"
#include "scheme/StepIndex.h"

namespace vude::edit {

struct MergeCell {
  bool on = false;  // already merged
  bool ok = false;  // may be merged (ticked or not)
};

struct OutletCell {
  bool on = false;
  bool ok = false;
  std::string why;  // why not, when not ok
};

// One row of the multi-merge table.
struct MergeRow {
  std::string x;       // candidate step id
  int k = 0;           // its index
  bool after = false;  // it comes after the step
  MergeCell feed;
  int j = -1;          // screen outlet of the row, -1 for a single-outlet machine
  bool scr = false;    // a row per screen outlet
  OutletCell out;
};

// Rows for the step's multi-merge table; none for a step with several
// outlets, a feeder, or the feeder of a primary pair.
std::vector<MergeRow> mergeCandidates(const scheme::Scheme& s, const PlantView& y, std::string_view id);

// What the rows of every step read about the other steps: built once when
// the tables of all steps are asked together (the cards ask for each step's).
struct CandidateIndex {
  scheme::StepIndex stepOf;                                   // id -> first step carrying it
  std::vector<std::optional<catalog::Kind>> kinds;            // by step index
  std::vector<char> feedBin;                                  // may stand under a shared feed bin
};
CandidateIndex candidateIndex(const scheme::Scheme& s, const PlantView& y);
// `ix` is candidateIndex(s, y) of these very records.
std::vector<MergeRow> mergeCandidates(const scheme::Scheme& s, const PlantView& y, std::string_view id,
                                      const CandidateIndex& ix);

// What a merge choice touches.
enum class MergeKind { Feed, Outlet };

// Ticks or unticks one check box of the table (row `x`, screen outlet `j`
// or -1). False when the change is refused (it would send a machine's
// product into itself or target a missing step); the scheme is then left
// as it was.
bool applyMergeChoice(scheme::Scheme& s, const PlantView& y, std::string_view id, std::string_view x, int j,
                      MergeKind kind, bool on);

// The "合并" selector: 'n' 不合并, 'i' 只合并进料, 'o' 只合并出料, 'a'
// 进料、出料都合并. Returns the message for the hint line, or nothing when
// the partner no longer exists.
std::optional<std::string> setGroupMode(scheme::Scheme& s, const PlantView& y, std::string_view id,
                                        std::string_view partner, char mode);

}  // namespace vude::edit
