// Which segments the video has, what their title bars say and which
// recorded sentences they speak.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "catalog/Catalog.h"
#include "edit/FlowQueries.h"
#include "flow/NumberText.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/StepTitle.h"
#include "control/ControlDiagram.h"
#include "control/GroupMembers.h"
#include "video/VideoScript.h"

namespace vude::video {
namespace {

using catalog::Kind;

// Minimum durations [s].
constexpr double kIntroMin = 4.2, kStepMin = 3.9, kProdMin = 3.8, kRoomMin = 5, kEndMin = 7;

// Number words for pile counts 1 … 7.
constexpr const char* kCountWord[] = {"", "一", "两", "三", "四", "五", "六", "七"};

const catalog::Record* recordOf(const scheme::Step& st) { return catalog::lookupModel(st.m); }

// An unknown model is treated as a feeder, so callers need no null check. familyOf and hasLook
// look up the record themselves and give an empty family or false.
Kind kindOf(const scheme::Step& st) {
  const catalog::Record* r = recordOf(st);
  return r ? r->kind : Kind::feeder;
}

// The narration family: the catalog's `voice`, else the kind.
std::string familyOf(const scheme::Step& st) {
  const catalog::Record* r = recordOf(st);
  if (!r) return "";
  return r->voice.empty() ? std::string(catalog::kindKey(r->kind)) : r->voice;
}

bool hasLook(const scheme::Step& st, const char* look) {
  const catalog::Record* r = recordOf(st);
  return r && r->look == look;
}

std::string unitsText(const scheme::Step& st) {
  return st.n > 1 ? st.m + " × " + std::to_string(st.n) : st.m;
}

std::string count(int v) { return std::to_string(v); }

struct StepContext {
  const plant::Evaluation& e;
  const scheme::Scheme& s;
  // An index outside the loop list counts as not in a loop.
  bool loop(int i) const { return i >= 0 && i < static_cast<int>(e.Y.loop.size()) && e.Y.loop[i]; }
};

// Builds the segment of the step h and the steps grouped with it: the branch on kind picks the
// clip keys, then the subtitle is put together from models and unit counts. Times are not set
// here, only the minimum duration.
Segment stepSegment(const StepContext& c, int h) {
  const scheme::Scheme& s = c.s;
  const scheme::Step& H = s.steps[h];
  const std::string P = scheme::stepTitle(s, h);
  const std::vector<int> G = control::withMembers(s, h);
  int C = 0;
  // C counts machines, not steps: a step with 2 units grouped with one of 1 unit gives 3.
  for (int k : G) C += s.steps[k].n;
  std::vector<int> S;  // sharing the head's outlet belt, outside the group
  for (const std::string& id : edit::beltPartners(s, H.id)) {
    const int k = scheme::indexOf(s, id);
    if (k >= 0 && std::find(G.begin(), G.end(), k) == G.end()) S.push_back(k);
  }
  const Kind kind = kindOf(H);
  // With Y.prim set, steps 0 and 1 are told as one segment. buildSegments skips step 0 for the
  // same reason, so the two conditions must change together.
  const bool primary = c.e.Y.prim && h == 1;
  auto allCones = [&] {
    return std::all_of(G.begin(), G.end(), [&](int k) { return kindOf(s.steps[k]) == Kind::cone; });
  };

  Segment g;
  g.kind = SegKind::Step;
  g.i = h;
  g.min = kStepMin;
  g.title = P;
  g.primary = primary;
  std::vector<std::string>& keys = g.keys;
  if (primary) {
    const std::string lead = hasLook(s.steps[0], "apron") ? "a_" : "f_";
    // A jaw always uses "jaw", whatever its voice; other kinds use the voice, or "pf" when it is
    // empty. An apron feeder before a jaw gives "a_jaw".
    std::string fam = kind == Kind::jaw ? "jaw" : recordOf(H) ? recordOf(H)->voice : "";
    keys.push_back(lead + (fam.empty() ? "pf" : fam));
  } else if (kind == Kind::feeder) {
    keys.push_back(hasLook(H, "apron") ? "a_" : "f_");
  } else if (kind == Kind::mbin) {
    keys.push_back("mbin");
  } else if (kind == Kind::mobile) {
    keys.push_back("mob");
  } else if (kind == Kind::mscreen) {
    keys = {"msc", "cls"};
  } else if (kind == Kind::washer) {
    keys.push_back("wash");
  } else if (kind == Kind::screen) {
    const catalog::Record* r = recordOf(H);
    // Three linear screens with k = 2 give "s3l_2". More than four units share the "s4" keys, and
    // a missing k counts as 1.
    keys = {"s" + count(std::min(4, H.n)) + (hasLook(H, "linear") ? "l" : "") + "_" + count(r && r->k ? *r->k : 1),
            "cls"};
  } else if (kind == Kind::cone && c.loop(h) && allCones()) {
    // Counts above 6 use the key for 6.
    keys.push_back("lz" + count(std::min(6, C)));
    // Looks for a cone outside the loop on the shared outlet belt; if there is one, "so" replaces
    // the key built from the title.
    const bool openCone = std::any_of(S.begin(), S.end(), [&](int k) {
      return kindOf(s.steps[k]) == Kind::cone && !c.loop(k);
    });
    keys.push_back(openCone ? "so" : "y_" + P);
  } else if (kind == Kind::cone && allCones() && [&] {
               // True when some other cone step runs in a loop. The step h itself is not in one
               // here, since the branch before took that case.
               for (int k = 0; k < static_cast<int>(s.steps.size()); ++k)
                 if (k != h && kindOf(s.steps[k]) == Kind::cone && c.loop(k)) return true;
               return false;
             }()) {
    keys = {"cc" + count(std::min(4, C)), "x_" + P};
  } else {
    keys.push_back(c.loop(h) ? "loop" : "bin");
    const std::string fam = familyOf(H);
    // When all members share a family, one key carries the total, so 2 + 1 units give "n3_" plus
    // the family. Otherwise each member gets a key with its own count.
    const bool same = std::all_of(G.begin(), G.end(), [&](int k) { return familyOf(s.steps[k]) == fam; });
    if (same) {
      keys.push_back("n" + count(std::min(6, C)) + "_" + fam);
    } else {
      for (int k : G) keys.push_back("n" + count(std::min(6, s.steps[k].n)) + "_" + familyOf(s.steps[k]));
    }
    // The prefix tells loop steps ("y_") from the others ("x_"). An hpgr uses a fixed word here
    // instead of its title.
    keys.push_back(std::string(c.loop(h) ? "y_" : "x_") + (kind == Kind::hpgr ? "制砂" : P));
    if (!S.empty()) keys.push_back("sog");
  }

  // The feeder's model leads the subtitle of a primary segment because step 0 has no segment of
  // its own.
  std::string sub = primary ? s.steps[0].m + " + " : "";
  for (size_t u = 0; u < G.size(); ++u) sub += (u ? " + " : "") + unitsText(s.steps[G[u]]);
  if (!S.empty()) {
    std::vector<std::string> models;
    // A model used by several belt partners is named once.
    for (int k : S)
      if (std::find(models.begin(), models.end(), s.steps[k].m) == models.end()) models.push_back(s.steps[k].m);
    sub += "，和 ";
    for (size_t u = 0; u < models.size(); ++u) sub += (u ? "、" : "") + models[u];
    sub += " 共用出料皮带";
  }
  g.sub = sub;
  return g;
}

// Returns null for a pile whose pr matches no product; callers must check. The pointer refers into
// e and is valid only as long as e is.
const flow::Product* productOf(const plant::Evaluation& e, int pile) {
  const int pr = e.R.piles[pile].pr;
  return pr >= 0 && pr < static_cast<int>(e.F.prods.size()) ? &e.F.prods[pr] : nullptr;
}

Segment productSegment(const plant::Evaluation& e, const ClipTable& clips, int i, std::vector<int> piles) {
  // Piles without a product sort as size 0, and the stable sort keeps equal sizes in their given
  // order.
  std::stable_sort(piles.begin(), piles.end(), [&](int a, int b) {
    const flow::Product* pa = productOf(e, a);
    const flow::Product* pb = productOf(e, b);
    return (pa ? pa->lo : 0) < (pb ? pb->lo : 0);
  });
  Segment g;
  g.kind = SegKind::Prod;
  g.i = i;
  g.min = kProdMin;
  g.piles = piles;
  const int n = static_cast<int>(piles.size());
  // The list must not be empty, which buildSegments ensures. One pile reads "成品", three read
  // "三种成品", and counts above 7 use the word for 7.
  g.title = n == 1 ? "成品" : std::string(kCountWord[std::min(7, n)]) + "种成品";
  std::vector<std::string> sizes;
  bool allSized = true;
  for (int u = 0; u < n; ++u) {
    const flow::Product* p = productOf(e, piles[u]);
    g.sub += (u ? "、" : "") + (p ? flow::productLabel(*p) : std::string("成品"));
    const std::string k = p ? sizeKey(*p) : "";
    // One pile without a size key or recorded clip drops the sizes of all piles, so the narration
    // gives just the count and never an incomplete list.
    if (k.empty() || !clips.contains(k)) allSized = false;
    sizes.push_back(k);
  }
  g.keys.push_back(std::string("p").append(count(std::min(7, n))));
  if (allSized) {
    g.keys.insert(g.keys.end(), sizes.begin(), sizes.end());
    g.keys.push_back("mm");
  }
  return g;
}

// A number at the start of `t` from position `pos`: digits with at most one
// decimal point. Moves `pos` past it.
std::optional<double> leadingNumber(const std::string& t, size_t& pos) {
  const size_t from = pos;
  bool dot = false;
  // The cast is needed because bytes of UTF-8 characters can be negative as char, which isdigit
  // does not accept. A second point ends the number, so "1.2.3" stops after "1.2".
  while (pos < t.size() && (std::isdigit(static_cast<unsigned char>(t[pos])) || (t[pos] == '.' && !dot))) {
    if (t[pos] == '.') dot = true;
    ++pos;
  }
  // A text starting with a point is refused, yet pos has already moved, so after a failure the
  // caller must not go on reading from it.
  if (pos == from || t[from] == '.') return std::nullopt;
  return std::strtod(t.substr(from, pos - from).c_str(), nullptr);
}

}  // namespace

// The range written in the product's name comes first, so a name starting "5-10" gives a key from
// 5 and 10 even if lo and hi differ. Without a readable range the key is built from lo and hi.
std::string sizeKey(const flow::Product& p) {
  size_t pos = 0;
  const std::string& t = p.name;
  if (auto a = leadingNumber(t, pos)) {
    static const std::string kDash = "–";
    size_t after = std::string::npos;
    // The en dash takes several bytes in UTF-8, so it is compared as a string, while the plain
    // hyphen is a single char.
    if (t.compare(pos, kDash.size(), kDash) == 0) after = pos + kDash.size();
    else if (pos < t.size() && t[pos] == '-') after = pos + 1;
    if (after != std::string::npos) {
      if (auto b = leadingNumber(t, after)) return "z_" + flow::numberText(*a) + "_" + flow::numberText(*b);
    }
  }
  // Without an upper limit there is no key, and productSegment then leaves out all sizes.
  if (!p.hi) return "";
  return "z_" + flow::numberText(p.lo) + "_" + flow::numberText(*p.hi);
}

// Puts the segments in playing order: intro, steps, products, control room, end. Numbers are given
// last, once it is settled which segments exist.
std::vector<Segment> buildSegments(const plant::Evaluation& e, const ClipTable& clips, const Options& o) {
  const scheme::Scheme& s = e.S;
  std::vector<Segment> segs;

  Segment intro;
  intro.kind = SegKind::Intro;
  intro.min = kIntroMin;
  std::string rockKey = "r_";
  // The rock's own clip is used if it was recorded; otherwise any hpgr in the scheme selects
  // "r_sand", and failing that the bare "r_" stays.
  if (!s.rock.empty() && clips.contains("r_" + s.rock)) rockKey = "r_" + s.rock;
  else if (std::any_of(s.steps.begin(), s.steps.end(), [](const scheme::Step& st) { return kindOf(st) == Kind::hpgr; }))
    rockKey = "r_sand";
  intro.keys = {rockKey, "q_" + flow::numberText(s.tph)};
  segs.push_back(intro);

  const std::vector<int> order = control::diagramOrder(e);
  const StepContext c{e, s};
  for (int i : order) {
    if (e.Y.prim && i == 0) continue;
    segs.push_back(stepSegment(c, i));
  }

  // Product segments in the same order; steps the walk does not list (group
  // members discharging on their own) follow in step order.
  std::vector<int> prodOrder = order;
  // Without this, piles belonging to steps missing from the diagram order would get no segment.
  for (int i = 0; i < static_cast<int>(s.steps.size()); ++i)
    if (std::find(prodOrder.begin(), prodOrder.end(), i) == prodOrder.end()) prodOrder.push_back(i);
  for (int i : prodOrder) {
    std::vector<int> piles;
    for (int p = 0; p < static_cast<int>(e.R.piles.size()); ++p)
      if (e.R.piles[p].i == i) piles.push_back(p);
    if (!piles.empty()) segs.push_back(productSegment(e, clips, i, piles));
  }

  // Needs both a room in the layout and the option switched on.
  if (e.R.room && o.room) {
    Segment r;
    r.kind = SegKind::Room;
    r.title = "电控房";
    r.sub = "集中控制，设备和皮带统一编号";
    r.keys = {"room1", "room2"};
    r.min = kRoomMin;
    segs.push_back(r);
  }

  Segment end;
  end.kind = SegKind::End;
  end.min = kEndMin;
  // A plant with no products still gets "e1", and one with nine gets "e7".
  const int products = std::clamp(static_cast<int>(e.F.prods.size()), 1, 7);
  end.keys = {"end1", "e" + count(products)};
  if (o.cta) end.keys.push_back("cta");
  segs.push_back(end);

  // Steps, products and the room share one running number from 1; intro and end keep their
  // default.
  int no = 0;
  for (Segment& g : segs)
    if (g.kind != SegKind::Intro && g.kind != SegKind::End) g.no = ++no;
  return segs;
}

// The return after the switch covers values outside the listed cases.
const char* segKindText(SegKind k) {
  switch (k) {
    case SegKind::Intro: return "intro";
    case SegKind::Step: return "step";
    case SegKind::Prod: return "prod";
    case SegKind::Room: return "room";
    case SegKind::End: return "end";
  }
  return "";
}

}  // namespace vude::video
