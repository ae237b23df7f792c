// Crusher groups: lookups by id, group heads, and the group invariants.
#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

bool isCrusherModel(const std::string& m) {
  const catalog::Record* r = catalog::lookupModel(m);
  return r && catalog::isCrusher(*r);
}

bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

}  // namespace

int indexOf(const Scheme& s, std::string_view id) {
  if (isOutletMarker(id)) return -1;
  for (std::size_t i = 0; i < s.steps.size(); ++i)
    if (s.steps[i].id == id) return static_cast<int>(i);
  return -1;
}

const Step* findStep(const Scheme& s, std::string_view id) {
  int i = indexOf(s, id);
  return i < 0 ? nullptr : &s.steps[static_cast<std::size_t>(i)];
}

int headIndex(const Scheme& s, int i) {
  const Step& st = s.steps[static_cast<std::size_t>(i)];
  if (!st.par || st.sep) return i;
  int h = indexOf(s, *st.par);
  return h < 0 ? i : h;
}

const Step& headOf(const Scheme& s, const Step& step) {
  if (!step.par || step.sep) return step;
  const Step* h = findStep(s, *step.par);
  return h ? *h : step;
}

void normaliseGroups(Scheme& s) {
  const std::size_t count = s.steps.size();
  // 1 and 2: every `par` names a valid head; nothing targets a member.
  for (std::size_t i = 0; i < count; ++i) {
    Step& m = s.steps[i];
    if (!m.par) continue;
    int h = indexOf(s, *m.par);
    if (h >= 0 && s.steps[static_cast<std::size_t>(h)].par)
      h = indexOf(s, *s.steps[static_cast<std::size_t>(h)].par);
    if (h < 0 || static_cast<std::size_t>(h) == i || s.steps[static_cast<std::size_t>(h)].par ||
        !isCrusherModel(m.m) || !isCrusherModel(s.steps[static_cast<std::size_t>(h)].m)) {
      m.par.reset();
      continue;
    }
    Step& head = s.steps[static_cast<std::size_t>(h)];
    m.par = head.id;
    const std::string ownTarget = m.to.empty() ? std::string(kProduct) : m.to[0];
    if (!head.to.empty() && head.to[0] == m.id)
      head.to[0] = ownTarget == head.id ? std::string(kProduct) : ownTarget;
    // A member's outlet into itself also goes to the head, so that no outlet
    // anywhere targets a member (a feed-only member keeps its own outlet).
    for (std::size_t k = 0; k < count; ++k)
      for (std::string& t : s.steps[k].to)
        if (t == m.id) t = k == static_cast<std::size_t>(h) ? std::string(kProduct) : head.id;
  }
  // 3: full members discharge as their head does, over the group's belt key.
  for (std::size_t i = 0; i < count; ++i) {
    Step& m = s.steps[i];
    if (!m.par || m.sep) continue;
    int h = indexOf(s, *m.par);
    if (h < 0) continue;
    Step& head = s.steps[static_cast<std::size_t>(h)];
    const std::string target = head.to.empty() ? std::string(kProduct) : head.to[0];
    std::string key;
    if (indexOf(s, target) >= 0) key = target;
    else if (!head.sh.empty() && startsWith(head.sh[0], kPileKeyPrefix)) key = head.sh[0];
    else key = std::string(kPileKeyPrefix) + head.id;
    m.to = {target};
    m.sh = {key};
    head.sh = {key};
  }
}

}  // namespace vude::scheme
