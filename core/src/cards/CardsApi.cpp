// The card facts on the core entry point (see cards/CardFacts.h).
#include "api/Modules.h"
#include "cards/CardFacts.h"
#include "scheme/JsonNumber.h"

namespace vude::api {
namespace {

using cards::CardFacts;

// The positions `P` as the editing functions read them: {x, z} or null per step.
std::optional<std::vector<std::optional<layout::Plan>>> positionsArg(const Json& args) {
  auto it = args.find("P");
  if (it == args.end() || !it->is_array()) return std::nullopt;
  std::vector<std::optional<layout::Plan>> out;
  for (const Json& p : *it) {
    if (p.is_object() && p.contains("x") && p.contains("z") && p["x"].is_number() && p["z"].is_number())
      out.push_back(layout::Plan{p["x"].get<double>(), p["z"].get<double>()});
    else
      out.push_back(std::nullopt);
  }
  return out;
}

// An empty object with room for `keys` members. The members of an ordered
// object sit in a vector whose elements are copied, not moved, when it grows:
// without the room, every nested value would be copied over again as keys
// are added, and a 40-step plant answers some thousand merge rows.
Json objectFor(std::size_t keys) {
  Json o = Json::object();
  o.get_ref<Json::object_t&>().reserve(keys);
  return o;
}

// The records below are written under the same keys as the single functions write them.
Json toJson(const edit::MergeRow& r) {
  Json feed = objectFor(2);
  feed["on"] = r.feed.on;
  feed["ok"] = r.feed.ok;
  Json out = objectFor(3);
  out["on"] = r.out.on;
  out["ok"] = r.out.ok;
  out["why"] = r.out.why;
  Json row = objectFor(7);
  row["X"] = r.x;
  row["k"] = r.k;
  row["after"] = r.after;
  row["feed"] = std::move(feed);
  row["j"] = r.j;
  row["scr"] = r.scr;
  row["out"] = std::move(out);
  return row;
}

Json toJson(const edit::TargetOutlet& t) {
  Json o = objectFor(3);
  o["X"] = t.x;
  o["a"] = t.a;
  o["on"] = t.on;
  return o;
}

template <class T, class F>
Json listOrNull(const std::optional<std::vector<T>>& v, F each) {
  if (!v) return nullptr;
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(v->size());
  for (const T& x : *v) out.push_back(each(x));
  return out;
}

Json toJson(const CardFacts& f) {
  const auto same = [](const auto& x) { return Json(x); };
  Json out = objectFor(6);
  out["title"] = f.title ? Json(*f.title) : Json(nullptr);
  out["range"] = f.range ? Json::array({scheme::jsonNumber(f.range->lo), scheme::jsonNumber(f.range->hi)}) : Json(nullptr);
  out["cands"] = listOrNull(f.cands, [](const edit::MergeRow& r) { return toJson(r); });
  out["nbrs"] = listOrNull(f.nbrs, same);
  out["partners"] = listOrNull(f.partners, same);
  Json outlets = Json::array();
  for (const auto& o : f.same)
    outlets.push_back(listOrNull(o, [](const edit::TargetOutlet& t) { return toJson(t); }));
  out["same"] = std::move(outlets);
  return out;
}

}  // namespace

void registerCardsApi(Registry& r) {
  r.add("cardFacts", [](const Json& args) {
    const Json& j = needObject(args, "scheme");
    if (auto problem = scheme::schemeProblem(j)) throw ApiError(*problem);
    const scheme::Scheme s = scheme::schemeFromJson(j);
    Json out = Json::array();
    for (const CardFacts& f : cards::cardFacts(s, positionsArg(args))) out.push_back(toJson(f));
    return out;
  });
}

}  // namespace vude::api
