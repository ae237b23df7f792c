#pragma once
// Small facts about steps that every editing operation asks: the machine
// kind behind a step, who feeds whom, belt keys, group membership.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::edit {

using scheme::Scheme;
using scheme::Step;

// An outlet of a step: (step id, outlet index).
using Feed = std::pair<std::string, int>;

std::optional<catalog::Kind> kindOf(const Step& s);
bool isFeeder(const Step& s);
bool isScreenStep(const Step& s);
bool isCrusherStep(const Step& s);
bool isBinStep(const Step& s);
bool isConeStep(const Step& s);
// Largest feed lump of the step's machine at its chamber [mm]; 0 when unknown.
double maxFeedMm(const Step& s);
// Most units a step of this kind may have (feeders and mobile kinds 1,
// screens and washers 4, others 6).
int unitLimit(const Step& s);

// `t` names a step of the scheme (not "P", "+" or a dangling id).
bool namesStep(const Scheme& s, std::string_view t);
Step* find(Scheme& s, std::string_view id);
// The step with that id; throws std::logic_error when there is none (an
// operation asked for a step it had just checked).
Step& get(Scheme& s, std::string_view id);
const Step& get(const Scheme& s, std::string_view id);

// Some outlet of `a` targets `b`.
bool feeds(const Step& a, const Step& b);
// Every outlet (of any step) that targets the step `id`, in step and outlet order.
std::vector<Feed> feedsInto(const Scheme& s, std::string_view id);

// Belt key of outlet j, "" for an own belt.
std::string beltKey(const Step& s, int j);
// Sets the belt key of outlet j ("" = own belt), growing `sh` as needed.
void setBeltKey(Step& s, int j, std::string key);

// Ids of the steps whose `par` names `id`, in list order.
std::vector<std::string> membersOf(const Scheme& s, std::string_view id);
// Members of `id` that share its outlet (no `sep`).
std::vector<std::string> fullMembersOf(const Scheme& s, std::string_view id);
bool isMember(const Step& s);
bool isFullMember(const Step& s);
// The step named by `par` for a member, the step itself otherwise.
std::string groupHeadId(const Step& s);
// `headOf` by id.
std::string headId(const Scheme& s, std::string_view id);

}  // namespace vude::edit
