#pragma once
// Questions the flow panel and the merge machinery ask about a scheme's
// graph before they change it. Steps are named by id.
#include <string>
#include <string_view>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::edit {

// The step exists, has exactly one outlet and is not a feeder.
bool isSingleOutlet(const scheme::Scheme& s, std::string_view id);

// One is the other's head, or both have the same head.
bool sameGroup(const scheme::Step& a, const scheme::Step& b);
// They are in one group and both discharge with it (a member with `sep`
// keeps its own outlet).
bool sameOutlet(const scheme::Step& a, const scheme::Step& b);

// The other single-outlet steps that put their material on the same belt as
// `id`: same target and the same belt key, where the key either is the
// target itself or, for a product, a "P:" key. Empty when `id` does not share.
std::vector<std::string> beltPartners(const scheme::Scheme& s, std::string_view id);

// Outlet j's belt key is set and equals its target.
bool outletShared(const scheme::Step& s, int j);

// An outlet of another machine into the same step as outlet j of `id`.
struct TargetOutlet {
  std::string x;    // step id
  int a = 0;        // its outlet
  bool on = false;  // that outlet already shares its belt into the target
};
// Every outlet of every other step (a feeder at step 0 and steps of the same
// group left out) whose target is outlet j's target; empty when that target
// is a product, "+" or names no step.
std::vector<TargetOutlet> sameTargetOutlets(const scheme::Scheme& s, std::string_view id, int j);

// Whether `a` and `b` may discharge onto one belt: always when neither
// feeds the other; otherwise the fed one must discharge onto a screen whose
// top deck is a product or returns to it, so that the shared belt can run
// onto that screen.
bool canShareOutlet(const scheme::Scheme& s, std::string_view a, std::string_view b);

}  // namespace vude::edit
