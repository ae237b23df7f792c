/*
 * Builds small schemes for the tests, prints their routing on one line and checks the rules a
 * scheme must keep. The builders go through newStep, so fields a test does not set have the
 * program's defaults. invariantProblem answers the first broken rule as text, or an empty string,
 * so a test can compare it with "" and show the reason on failure.
 */
#include "EditFixture.h"

#include <set>

#include "catalog/Catalog.h"

namespace vude::edit::test {

using scheme::Scheme;
using scheme::Step;

Scheme plant(std::initializer_list<StepRow> steps) {
  Scheme s = scheme::newScheme();
  for (const StepRow& row : steps) {
    Step given;
    given.id = row.id;
    given.to = row.to;
    given.n = row.n;
    s.steps.push_back(scheme::newStep(row.m, given));
  }
  return s;
}

Scheme plantWithTwoCones() {
  return plant({{"k0", "RGV-600×180", {"k1"}},
                {"k1", "JKQ-1200×1500II", {"k2"}},
                {"k2", "QMC-675", {"k3"}},
                {"k3", "2CSQ-3072", {"k4", "P", "P"}},
                {"k4", "QMV-675", {"P"}}});
}

Scheme groupOfThreeCones() {
  Scheme s = plant({{"k1", "JKQ-1200×1500II", {"k2"}},
                    {"k2", "QMC-675", {"k5"}},
                    {"k3", "QMV-675", {"k5"}},
                    {"k4", "QMV-675", {"k5"}},
                    {"k5", "2CSQ-3072", {"P", "P", "P"}}});
  // StepRow has no field for a group, so membership is set afterwards.
  for (Step& step : s.steps)
    if (step.id == "k3" || step.id == "k4") step.par = "k2";
  return s;
}

std::string routing(const Scheme& s) {
  std::string out;
  for (const Step& st : s.steps) {
    if (!out.empty()) out += ';';
    out += st.id + ':';
    for (std::size_t j = 0; j < st.to.size(); ++j) out += (j ? "," : "") + st.to[j];
  }
  return out;
}

std::string invariantProblem(const Scheme& s0) {
  // Works on a copy: the caller's scheme stays as the operation left it, not normalised.
  Scheme s = s0;
  scheme::normaliseGroups(s);
  if (!scheme::isValidScheme(scheme::toJson(s))) return "isValidScheme fails";
  std::set<std::string> ids;
  for (const Step& st : s.steps) {
    // These spellings have a meaning of their own as a target or belt key, so a step with such an
    // id could not be told from them.
    if (st.id.empty() || st.id == "P" || st.id == "+" || st.id.starts_with("P:")) return "bad id " + st.id;
    if (!ids.insert(st.id).second) return "duplicate id " + st.id;
  }
  for (const Step& st : s.steps) {
    const std::string at = " at " + st.id + " (" + st.m + ")";
    const catalog::Record* r = catalog::lookupModel(st.m);
    if (!r) return "unknown model" + at;
    const bool screen = catalog::isScreen(*r);
    int limit = catalog::isSingleUnit(*r) ? 1 : (r->kind == catalog::Kind::screen || r->kind == catalog::Kind::washer) ? 4 : 6;
    if (st.n < 1 || st.n > limit) return "unit count " + std::to_string(st.n) + at;
    // A screen has one outlet more than r->k: a k of 2 gives three outlets and two mesh sizes.
    const std::size_t outlets = screen ? static_cast<std::size_t>(r->k.value_or(1)) + 1 : 1;
    if (st.to.size() != outlets) return "outlet count " + std::to_string(st.to.size()) + at;
    if (screen && st.mesh.size() + 1 != outlets) return "mesh count" + at;
    if (st.to.back() == "+") return "last outlet joined" + at;
    if (st.sh.size() > outlets || st.split.size() > outlets || st.pn.size() > outlets)
      return "list longer than the outlets" + at;
    // Material for a group enters through its head, so an outlet must not point at a member.
    for (const std::string& t : st.to) {
      const Step* x = scheme::findStep(s, t);
      if (x && x->par) return "outlet targets member " + t + at;
    }
    if (st.par) {
      const Step* h = scheme::findStep(s, *st.par);
      if (!h || h->par || h->id == st.id) return "bad par" + at;
      const catalog::Record* hr = catalog::lookupModel(h->m);
      if (!catalog::isCrusher(*r) || !hr || !catalog::isCrusher(*hr)) return "par on a non-crusher" + at;
      if (!st.sep) {
        // The key is the head's target when that is a step, else a "P:" key the head already has,
        // else one made from its id. A group headed by k2 has key "k5" when it feeds k5, and by
        // default "P:k2" when it discharges as a product.
        std::string key = scheme::findStep(s, h->to[0]) ? h->to[0]
                          : (!h->sh.empty() && h->sh[0].starts_with("P:")) ? h->sh[0]
                                                                           : "P:" + h->id;
        if (st.to != std::vector<std::string>{h->to[0]}) return "member outlet differs from head" + at;
        if (st.sh != std::vector<std::string>{key} || h->sh != std::vector<std::string>{key})
          return "group belt key" + at;
      }
    }
  }
  return {};
}

}  // namespace vude::edit::test
