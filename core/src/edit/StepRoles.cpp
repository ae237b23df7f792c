/*
 * Answers the questions the edits ask about steps: what kind of machine a model is, which step an
 * id names, who feeds whom and who belongs to which group. Kinds come from the catalog by model
 * name, and relations are found by scanning the scheme on each call, so nothing here has to be
 * kept up to date.
 */
#include "edit/StepRoles.h"

#include <stdexcept>

namespace vude::edit {

using catalog::Kind;

std::optional<Kind> kindOf(const Step& s) {
  const catalog::Record* r = catalog::lookupModel(s.m);
  if (!r) return std::nullopt;
  return r->kind;
}

// An unknown model has no kind and compares unequal, so it counts as none of these machines.
bool isFeeder(const Step& s) { return kindOf(s) == Kind::feeder; }

bool isScreenStep(const Step& s) {
  auto k = kindOf(s);
  return k && catalog::isScreen(*k);
}

bool isCrusherStep(const Step& s) {
  auto k = kindOf(s);
  return k && catalog::isCrusher(*k);
}

bool isBinStep(const Step& s) { return kindOf(s) == Kind::mbin; }
bool isConeStep(const Step& s) { return kindOf(s) == Kind::cone; }

// Returns 0 both for an unknown model and when the catalog gives no limit, so 0 does not mean a
// measured size.
double maxFeedMm(const Step& s) {
  const catalog::Record* r = catalog::lookupModel(s.m);
  if (!r) return 0;
  catalog::StepSetting set;
  set.css = s.css;
  set.ch = s.ch.value_or(0);
  set.po = s.po.value_or(0);
  return catalog::maxFeedOf(*r, set).value_or(0);
}

int unitLimit(const Step& s) { return catalog::maxUnitsOf(s.m); }

bool namesStep(const Scheme& s, std::string_view t) { return scheme::indexOf(s, t) >= 0; }

Step* find(Scheme& s, std::string_view id) {
  int i = scheme::indexOf(s, id);
  return i < 0 ? nullptr : &s.steps[static_cast<std::size_t>(i)];
}

// For ids that must exist: a missing one throws, where find returns null. The reference holds
// until s.steps is resized or reordered.
Step& get(Scheme& s, std::string_view id) {
  Step* p = find(s, id);
  if (!p) throw std::logic_error("edit: no step " + std::string(id));
  return *p;
}

const Step& get(const Scheme& s, std::string_view id) {
  const Step* p = scheme::findStep(s, id);
  if (!p) throw std::logic_error("edit: no step " + std::string(id));
  return *p;
}

bool feeds(const Step& a, const Step& b) {
  for (const std::string& t : a.to)
    if (t == b.id) return true;
  return false;
}

// One entry per outlet, not per step: a screen going to {b, product, b} is listed for b with
// outlets 0 and 2.
std::vector<Feed> feedsInto(const Scheme& s, std::string_view id) {
  std::vector<Feed> out;
  for (const Step& x : s.steps)
    for (std::size_t a = 0; a < x.to.size(); ++a)
      if (x.to[a] == id) out.emplace_back(x.id, static_cast<int>(a));
  return out;
}

std::string beltKey(const Step& s, int j) {
  if (j < 0 || static_cast<std::size_t>(j) >= s.sh.size()) return {};
  return s.sh[static_cast<std::size_t>(j)];
}

// The key list may be shorter than the outlets; it grows on writing, and beltKey reads a missing
// entry as empty.
void setBeltKey(Step& s, int j, std::string key) {
  if (j < 0) return;
  if (s.sh.size() <= static_cast<std::size_t>(j)) s.sh.resize(static_cast<std::size_t>(j) + 1);
  s.sh[static_cast<std::size_t>(j)] = std::move(key);
}

// Members come in scheme order, which decides who leads after a split.
std::vector<std::string> membersOf(const Scheme& s, std::string_view id) {
  std::vector<std::string> out;
  for (const Step& x : s.steps)
    if (x.par && *x.par == id && x.id != id) out.push_back(x.id);
  return out;
}

std::vector<std::string> fullMembersOf(const Scheme& s, std::string_view id) {
  std::vector<std::string> out;
  for (const Step& x : s.steps)
    if (x.par && *x.par == id && !x.sep && x.id != id) out.push_back(x.id);
  return out;
}

bool isMember(const Step& s) { return s.par.has_value(); }
bool isFullMember(const Step& s) { return s.par.has_value() && !s.sep; }
std::string groupHeadId(const Step& s) { return s.par ? *s.par : s.id; }

std::string headId(const Scheme& s, std::string_view id) {
  return scheme::headOf(s, get(s, id)).id;
}

}  // namespace vude::edit
