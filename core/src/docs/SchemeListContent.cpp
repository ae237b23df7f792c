/*
 * Turns an evaluated scheme and its equipment numbering into the texts and tables of the scheme
 * list, all as finished strings. schemeListContent fills the head fields and calls one builder per
 * table; processText writes the sentence for each step, through screenText for screens and
 * machineText for the rest. Totals for power and steel are taken from the evaluation, while belt
 * length is summed here. Nothing is kept between calls, and the inputs are only read.
 */
#include "docs/SchemeListContent.h"

#include <algorithm>
#include <cmath>

#include "catalog/Catalog.h"
#include "docs/NumberForms.h"
#include "flow/MassBalance.h"
#include "flow/NumberText.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/StepTitle.h"

namespace vude::docs {
namespace {

using flow::numberText;
using scheme::Scheme;
using scheme::Step;

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test must come first, as the unsigned subtraction would wrap for a short s.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? sep : "") + parts[k];
  return out;
}

// Keeps the order of first appearance, which a set would lose.
void addDistinct(std::vector<std::string>& list, const std::string& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

const catalog::Record* recordOf(const Step& st) { return catalog::lookupModel(st.m); }

catalog::StepSetting settingOf(const Step& st) {
  catalog::StepSetting c;
  c.css = st.css;
  c.ch = st.ch.value_or(0);
  c.po = st.po.value_or(0);
  return c;
}

// Empty for a model the catalog lacks; powerCell later shows that as a dash.
std::string powerTextOf(const Step& st) {
  const catalog::Record* r = recordOf(st);
  return r ? catalog::stepPowerText(*r, settingOf(st)) : "";
}

int stepIndex(const Scheme& s, const std::string& id) {
  for (std::size_t k = 0; k < s.steps.size(); ++k)
    if (s.steps[k].id == id) return static_cast<int>(k);
  return -1;
}

// Falls back to the id itself when no step has it, so a sentence never has a gap.
std::string modelOf(const Scheme& s, const std::string& id) {
  const int k = stepIndex(s, id);
  return k >= 0 ? s.steps[k].m : id;
}

// toProduct is the caller's wording for material that leaves as product; any other target is named
// by its step's model.
std::string destination(const Scheme& s, const std::string& target, const char* toProduct) {
  if (target == scheme::kProduct) return toProduct;
  return "去 " + modelOf(s, target);
}

// "<mesh> mm 以上", "<lower>–<upper> mm" or "<mesh> mm 以下" for outlet k of a
// screen whose outlets k' in [s, k) are joined into k.
std::string deckRange(const std::vector<double>& mesh, int k, int s) {
  // With meshes 40, 20, 10: k = 0, s = 0 gives "40 mm 以上"; k = 1, s = 1 gives "20–40 mm"; k = 2, s
  // = 1, with outlet 1 joined in, gives "10–40 mm"; k = 3, s = 3 gives "10 mm 以下". An undersize
  // outlet joined with every deck above it is "全部". The meshes must run from coarse to fine, and s
  // may not exceed their number.
  const int decks = static_cast<int>(mesh.size());
  if (k >= decks) return s > 0 ? numberText(mesh[s - 1]) + " mm 以下" : "全部";
  if (s > 0) return numberText(mesh[k]) + "–" + numberText(mesh[s - 1]) + " mm";
  return numberText(mesh[k]) + " mm 以上";
}

std::string screenText(const Scheme& s, const Step& st) {
  std::vector<std::string> meshes;
  for (double m : st.mesh) meshes.push_back(numberText(m));
  std::vector<std::string> outlets;
  int runStart = -1;  // first outlet of the "+" run just before the current one
  for (int k = 0; k < static_cast<int>(st.to.size()); ++k) {
    // A joined outlet gets no text of its own; the outlet that ends the run speaks for all of
    // them. With one mesh and the first of two outlets joined, k = 1 and from = 0, so the text is
    // "全部".
    if (st.to[k] == scheme::kJoinNext) {
      if (runStart < 0) runStart = k;
      continue;
    }
    const int from = runStart >= 0 ? runStart : k;
    runStart = -1;
    outlets.push_back(deckRange(st.mesh, k, from) + destination(s, st.to[k], "出成品"));
  }
  return std::to_string(st.n) + " 台 " + st.m + "，筛网 " + join(meshes, "、") + " mm。" + join(outlets, "，") + "。";
}

bool sameGroup(const Step& a, const Step& b) {
  // A step without par stands for its own group, so a leader and its members compare equal.
  const std::string ha = a.par.value_or(a.id), hb = b.par.value_or(b.id);
  return ha == hb;
}

// Steps discharging onto the same output belt as step i, in step order: its
// full members (they share its bin and outlet belt), then any step outside
// the group whose outlet joins the same belt.
std::vector<std::string> beltSharers(const Scheme& s, int i) {
  const Step& st = s.steps[i];
  std::vector<std::string> models;
  std::string key = st.sh.empty() ? "" : st.sh[0];
  const bool productBelt = key.rfind(scheme::kPileKeyPrefix, 0) == 0;
  // An empty key switches off the search outside the group. Apart from pile keys, a key counts
  // only if it names the step's own first target.
  if (key == "0" || st.to.empty() || (!productBelt && key != st.to[0])) key.clear();
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const Step& x = s.steps[k];
    if (static_cast<int>(k) == i) continue;
    // Only a step without par of its own can have members, and those with sep set are left out
    // here.
    const bool fullMember = !st.par && x.par == st.id && !x.sep;
    const bool outside = !key.empty() && !sameGroup(st, x) && !x.sh.empty() && !x.to.empty() && x.sh[0] == key &&
                         (productBelt || x.to[0] == key);
    if (fullMember || outside) addDistinct(models, x.m);
  }
  return models;
}

std::string machineText(const Scheme& s, int i) {
  const Step& st = s.steps[i];
  const catalog::Record* r = recordOf(st);
  std::string t = std::to_string(st.n) + " 台 " + st.m;
  // Left out for vsi machines. A model the catalog lacks still gets it, with the wording for
  // non-impact machines.
  if (st.css && !(r && r->kind == catalog::Kind::vsi)) {
    const bool impact = r && r->kind == catalog::Kind::impact;
    t += std::string("，") + (impact ? "出料粒度" : "排料口") + "约 " + numberText(*st.css) + " mm";
  }
  if (!st.to.empty()) t += "，出料" + destination(s, st.to[0], "到料堆");
  t += "。";
  // A step with par names only that step's model; beltSharers is asked just for steps without one.
  if (st.par) {
    t += "和 " + modelOf(s, *st.par) + " 共用料仓" + (st.sep ? "" : "和出料皮带") + "。";
  } else if (const auto sharers = beltSharers(s, i); !sharers.empty()) {
    t += "和 " + join(sharers, "、") + " 共用出料皮带。";
  }
  return t;
}

// The card's word for the mass balance's judgement of a load.
std::string statusWord(const flow::StepLoad& load) {
  switch (flow::loadStatus(load)) {
    case flow::LoadStatus::Over: return "不够";
    case flow::LoadStatus::Tight: return "偏紧";
    case flow::LoadStatus::Unknown: return "不明";
    // Ok shares the return below, which also covers a value outside the enumerators.
    case flow::LoadStatus::Ok: break;
  }
  return "够用";
}

std::string serial(int k) {
  char b[16];
  // Pads to two digits: 7 gives "07", while 100 stays "100".
  std::snprintf(b, sizeof b, "%02d", k);
  return b;
}

// "2×37" → "2 × 37 kW"; "" → "—".
std::string powerCell(const std::string& text) {
  if (text.empty()) return "—";
  std::string t = text;
  const std::string times = "×";
  // Only the first "×" is spaced out.
  if (const auto at = t.find(times); at != std::string::npos) t.replace(at, times.size(), " × ");
  return t + " kW";
}

// One row per pair of model and power text, in order of first use: the same model at two power
// settings makes two rows, while equal ones add up their counts and list their uses together.
Table machineTable(const plant::Evaluation& e) {
  const Scheme& s = e.S;
  struct Group {
    std::string m, series, power;
    int count = 0;
    std::vector<std::string> uses;
  };
  std::vector<Group> groups;
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const Step& st = s.steps[k];
    const std::string power = powerTextOf(st);
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.m == st.m && x.power == power; });
    if (g == groups.end()) {
      const catalog::Record* r = recordOf(st);
      groups.push_back({st.m, r ? r->series : "", power, 0, {}});
      // push_back may move the elements, so the iterator is taken again.
      g = groups.end() - 1;
    }
    g->count += st.n;
    g->uses.push_back(scheme::stepTitle(s, static_cast<int>(k)));
  }
  Table t;
  int no = 0;
  for (const Group& g : groups)
    t.push_back({serial(++no), g.m + "\n" + g.series, join(g.uses, "、"), powerCell(g.power), std::to_string(g.count)});
  // The subtotal takes no serial number, so with three groups the belts are 04 and the steel 05.
  t.push_back({"", "主机小计", "", formatInt(e.kw) + " kW", std::to_string(e.n)});
  double length = 0;
  for (const auto& b : e.R.B) length += b.L;
  const std::string belts = std::to_string(e.R.B.size());
  t.push_back({serial(++no), "皮带机配件\n" + belts + " 条，共 " + numberText(length) + " 米", "明细见后页",
               numberText(e.bkw) + " kW", belts});
  t.push_back({serial(++no), "钢结构\n皮带机架、料仓、平台、溜槽", "明细见后页", "", formatInt(e.T.total) + " 吨"});
  return t;
}

Table capacityTable(const plant::Evaluation& e) {
  Table t;
  // Stops at the shorter list, so a step without a computed load gets no row.
  for (std::size_t k = 0; k < e.S.steps.size() && k < e.F.st.size(); ++k) {
    const Step& st = e.S.steps[k];
    const flow::StepLoad& ld = e.F.st[k];
    t.push_back({scheme::stepTitle(e.S, static_cast<int>(k)), st.m + " × " + std::to_string(st.n),
                 formatInt(ld.q) + " t/h", formatInt(ld.cap) + " t/h", percentText(ld.r), statusWord(ld)});
  }
  return t;
}

Table productTable(const plant::Evaluation& e) {
  std::vector<const flow::Product*> prods;
  for (const auto& p : e.F.prods) prods.push_back(&p);
  // Largest lower size first; the stable sort keeps products with equal lo in their given order.
  // Pointers are sorted so that e stays untouched.
  std::stable_sort(prods.begin(), prods.end(), [](const flow::Product* a, const flow::Product* b) { return a->lo > b->lo; });
  Table t;
  for (const flow::Product* p : prods)
    t.push_back({flow::productLabel(*p), formatInt(p->q) + " t/h",
                 percentText(e.S.tph > 0 ? p->q / e.S.tph : 0), ""});
  return t;
}

Table beltTable(const plant::Evaluation& e) {
  Table t;
  double length = 0;
  for (const auto& b : e.R.B) {
    length += b.L;
    t.push_back({b.id, b.use, b.ft, "B" + std::to_string(b.w), std::to_string(b.L) + " m", formatInt(b.qq) + " t/h",
                 numberText(b.kw) + " kW"});
  }
  // The length is added up above, but the power comes from e.bkw, the same figure the machine
  // table shows.
  t.push_back({"", "合计", "", "", numberText(length) + " m", "", numberText(e.bkw) + " kW"});
  return t;
}

Table startTable(const control::Numbering& n) {
  Table t;
  // Rows follow n.order, the order in which startAll queues machines, and v indexes n.nodes.
  for (int v : n.order) {
    const control::Node& node = n.nodes[v];
    const std::string model = node.n > 1 ? node.m + " × " + std::to_string(node.n) : node.m;
    // Tests the rounded text and not the number, so 0.04, which rounds to no tenths, also shows a
    // dash.
    const std::string kw = tenthText(node.kw) == "0" ? "—" : tenthText(node.kw) + " kW";
    t.push_back({std::to_string(node.ord), node.no, node.name, model, kw, std::to_string(node.gapS) + " 秒", ""});
  }
  return t;
}

Table steelTable(const plant::Evaluation& e) {
  Table t;
  for (const auto& r : e.T.rows) t.push_back({r.name, r.detail, oneDecimal(r.t)});
  // The total is rounded by itself, so it can differ from the sum of the rounded rows.
  t.push_back({"合计", "", oneDecimal(e.T.total)});
  return t;
}

std::string titleOf(const Scheme& s) {
  const std::string name = s.name.empty() ? scheme::kDefaultSchemeName : s.name;
  // Avoids doubling the word: both "A" and "A方案" become "A方案清单".
  return endsWith(name, "方案") ? name + "清单" : name + "方案清单";
}

}  // namespace

std::string processText(const Scheme& s, int i) {
  const Step& st = s.steps[i];
  const catalog::Record* r = recordOf(st);
  // A model the catalog lacks is described as an ordinary machine, since only a record can tell
  // that it is a screen.
  return r && catalog::isScreen(*r) ? screenText(s, st) : machineText(s, i);
}

SchemeListContent schemeListContent(const plant::Evaluation& e, const control::Numbering& n) {
  const Scheme& s = e.S;
  SchemeListContent c;
  c.title = titleOf(s);
  c.rockTph = (s.rock.empty() ? std::string("—") : s.rock) + "，" + numberText(s.tph) + " t/h";
  c.top = numberText(s.top.value_or(scheme::kDefaultTopMm)) + " mm";
  std::vector<std::string> labels;
  // A pile whose pr is no index into the products is skipped; the others keep the order of
  // e.R.piles.
  for (const auto& p : e.R.piles)
    if (p.pr >= 0 && p.pr < static_cast<int>(e.F.prods.size())) labels.push_back(flow::productLabel(e.F.prods[p.pr]));
  c.piles = join(labels, "、");
  // Machines and belts are added before rounding, so this can differ by 1 from the sum of figures
  // rounded separately.
  c.powerKw = formatInt(e.kw + e.bkw);
  c.machines = machineTable(e);
  for (std::size_t k = 0; k < s.steps.size(); ++k)
    c.process.push_back({std::to_string(k + 1), scheme::stepTitle(s, static_cast<int>(k)), processText(s, static_cast<int>(k))});
  c.capacity = capacityTable(e);
  c.products = productTable(e);
  c.belts = beltTable(e);
  c.start = startTable(n);
  c.steel = steelTable(e);
  return c;
}

}  // namespace vude::docs
