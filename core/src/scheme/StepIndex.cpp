/*
 * Maps step ids to positions; the first of duplicate ids wins, and outlet markers and unknown ids
 * give -1.
 */
#include "scheme/StepIndex.h"

namespace vude::scheme {

StepIndex::StepIndex(const Scheme& s) {
  first_.reserve(s.steps.size());
  for (std::size_t i = 0; i < s.steps.size(); ++i) first_.emplace(s.steps[i].id, static_cast<int>(i));
}

int StepIndex::operator()(std::string_view id) const {
  if (isOutletMarker(id)) return -1;
  auto it = first_.find(id);
  return it == first_.end() ? -1 : it->second;
}

}  // namespace vude::scheme
