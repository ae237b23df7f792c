#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "belts/BeltSizing.h"
#include "belts/RouteBelts.h"
#include "flow/SizeRangeLabel.h"

namespace vude::belts {
namespace {

constexpr double kWalkwayFromM = 10;  // belts this long get a walkway on the left by default
constexpr double kLongestBeltM = 1e9;  // keeps a length from far-flung manual positions a whole number

const flow::Product* productOf(const scheme::Scheme& s, const flow::FlowResult& f, int i, int j) {
  if (i < 0 || i >= static_cast<int>(s.steps.size())) return nullptr;
  const std::string& id = s.steps[i].id;
  for (const flow::Product& p : f.prods)
    if (p.s == id && p.j == j) return &p;
  return nullptr;
}

std::string modelOf(const scheme::Scheme& s, int i) {
  return i >= 0 && i < static_cast<int>(s.steps.size()) ? s.steps[i].m : std::string();
}

std::string fromText(const scheme::Scheme& s, const BeltSegment& b) {
  if (b.i < 0) return "原料";
  if (b.mem.size() > 1) {
    std::vector<std::string> names;
    for (int m : b.mem) {
      std::string n = modelOf(s, m);
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
    }
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k) out += (k ? "、" : "") + names[k];
    return out;
  }
  return modelOf(s, b.i);
}

std::string toText(const scheme::Scheme& s, const flow::FlowResult& f, const std::vector<BeltSegment>& B,
                   const BeltSegment& b) {
  if (!b.last) return "转运";
  if (b.on >= 0 && b.on < static_cast<int>(B.size())) return modelOf(s, B[b.on].i) + " 的出料皮带";
  if (b.t < 0) {
    const flow::Product* p = productOf(s, f, b.i, b.j);
    if (!p && !b.mem.empty()) p = productOf(s, f, b.mem.front(), b.j);
    if (!p) return "料堆";
    return flow::productLabel(*p) + " 料堆";
  }
  return modelOf(s, b.t) + (b.jn ? " 的上料皮带" : "");
}

// Stable key for per-belt settings: "<source step id>:<j>:<seg>".
std::string beltKey(const scheme::Scheme& s, const BeltSegment& b) {
  return s.steps[b.i].id + ":" + std::to_string(b.j) + ":" + std::to_string(b.seg);
}

}  // namespace

void finishBelts(const scheme::Scheme& s, const flow::FlowResult& f, std::vector<BeltSegment>& B) {
  const int steps = static_cast<int>(s.steps.size());
  auto lastOutlet = [&](const BeltSegment& b) {
    return b.i >= 0 && b.i < steps && b.j == static_cast<int>(s.steps[b.i].to.size()) - 1;
  };
  std::vector<int> order(B.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
    const BeltSegment& a = B[l];
    const BeltSegment& b = B[r];
    if (a.i != b.i) return a.i < b.i;
    const bool la = lastOutlet(a), lb = lastOutlet(b);
    if (la != lb) return la;
    if (a.j != b.j) return a.j < b.j;
    return a.seg < b.seg;
  });
  std::vector<int> newIndex(B.size());
  for (std::size_t n = 0; n < order.size(); ++n) newIndex[order[n]] = static_cast<int>(n);
  std::vector<BeltSegment> sorted;
  sorted.reserve(B.size());
  for (int k : order) {
    sorted.push_back(std::move(B[k]));
    if (sorted.back().on >= 0) sorted.back().on = newIndex[sorted.back().on];
    if (sorted.back().onto >= 0) sorted.back().onto = newIndex[sorted.back().onto];
  }
  B = std::move(sorted);

  // The belts that end on another one, by the source of the product belt
  // they drop onto and by the belt into a machine they drop onto, each list
  // in belt order (so every load adds up in the same order as a scan).
  std::unordered_map<int, std::vector<std::size_t>> ontoProductOf;
  std::vector<std::vector<std::size_t>> ontoBelt(B.size());
  for (std::size_t k = 0; k < B.size(); ++k) {
    const BeltSegment& o = B[k];
    if (!o.last) continue;
    if (o.on >= 0) ontoProductOf[B[o.on].i].push_back(k);
    if (o.jn && o.onto >= 0 && o.onto < static_cast<int>(B.size())) ontoBelt[o.onto].push_back(k);
  }
  for (std::size_t n = 0; n < B.size(); ++n) {
    BeltSegment& b = B[n];
    double extra = 0;
    if (b.t < 0 && !b.jn) {
      if (auto it = ontoProductOf.find(b.i); it != ontoProductOf.end())
        for (std::size_t k : it->second)
          if (B[B[k].on].seg <= b.seg) extra += B[k].q;
    } else if (b.t >= 0 && b.last && !b.jn) {
      // Only the belts that drop onto this one: other belts into the same
      // machine carry their joiners themselves.
      for (std::size_t k : ontoBelt[n]) extra += B[k].q;
    }
    b.qq = b.q + extra;
    b.id = std::to_string(n + 1) + "#";
    b.key = b.i < 0 ? std::string("raw") : beltKey(s, b);
    b.w = beltWidthFor(b.qq);
    b.H = b.b.y - b.a.y;
    const double slope = std::sqrt(std::pow(b.b.x - b.a.x, 2) + std::pow(b.b.z - b.a.z, 2) + b.H * b.H);
    b.L = static_cast<int>(std::min(std::ceil(slope - 1e-9), kLongestBeltM));
    b.kw = beltMotorKw(b.w, b.L, b.H, b.qq);
    const auto w = s.walk.find(b.key);
    b.walk = w != s.walk.end() ? w->second : (b.L >= kWalkwayFromM ? "L" : "N");
    b.ft = fromText(s, b) + " → " + toText(s, f, B, b);
    b.use = beltUseText(b.kind);
  }
}

}  // namespace vude::belts
