#pragma once
// What the step cards need to know about every step of a scheme, answered in
// one pass: the scheme is read once and laid out once, where asking step by
// step would read and lay it out again for every question.
//
// Entry point `cardFacts` {scheme, [P], [open]} → one record per step, in step order:
//   {title, range, cands, nbrs, partners, same}
// each the answer the single function gives for that step:
//   title     stepTitle {scheme, i}
//   range     settingRange {step}              [min, max] of the setting [mm] or null
//   cands     mergeCandidates {scheme, id, P}  (its result)
//   nbrs      neighboursOf {scheme, i}         step indices, nearest first, or null
//   partners  beltPartners {scheme, id}        (its result)
//   same      per outlet j: sameTargetOutlets {scheme, id, j} (its result)
// A fact whose single function would fail for that step is null.
// `open`: the step ids whose merge table is open. Given, the other steps'
// `cands` hold only the rows with a tick set, and `nc` counts all their rows.
#include <optional>
#include <string>
#include <vector>

#include "catalog/Record.h"
#include "edit/FlowQueries.h"
#include "edit/MergeChoice.h"
#include "layout/Layout.h"
#include "scheme/Scheme.h"

namespace vude::cards {

struct CardFacts {
  std::optional<std::string> title;
  std::optional<catalog::Range> range;
  std::optional<std::vector<edit::MergeRow>> cands;
  std::optional<std::vector<int>> nbrs;
  std::optional<std::vector<std::string>> partners;
  std::vector<std::optional<std::vector<edit::TargetOutlet>>> same;  // per outlet
};

// Every step's facts. `positions` (in step order, as `P` of the single
// functions) replace the laid-out positions for the merge candidates.
std::vector<CardFacts> cardFacts(const scheme::Scheme& s,
                                 const std::optional<std::vector<std::optional<layout::Plan>>>& positions);

}  // namespace vude::cards
