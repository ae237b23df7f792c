#pragma once
#include <string_view>
#include <unordered_map>

#include "scheme/Scheme.h"

namespace vude::scheme {

// `indexOf` for a question that looks up many ids of one plant: the first
// step carrying each id, found without a walk over the steps. The scheme's
// step ids must stay as they are while the index is used.
class StepIndex {
 public:
  explicit StepIndex(const Scheme& s);
  int operator()(std::string_view id) const;  // as indexOf(s, id)

 private:
  std::unordered_map<std::string_view, int> first_;
};

}  // namespace vude::scheme
