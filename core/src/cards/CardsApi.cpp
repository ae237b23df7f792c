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

// The members of a record in the order written. The keys are this file's
// own and distinct, so they go straight onto the object's member list,
// skipping the look-up for an existing key that `operator[]` makes; a
// 40-step plant answers some thousand merge rows.
void put(Json::object_t::Container& o, const char* key, Json value) { o.emplace_back(key, std::move(value)); }

Json::object_t::Container& members(Json& o) {
  return static_cast<Json::object_t::Container&>(o.get_ref<Json::object_t&>());
}

// The records below are written under the same keys as the single functions write them.
Json toJson(const edit::MergeRow& r) {
  Json feed = objectWithRoom(2);
  put(members(feed), "on", r.feed.on);
  put(members(feed), "ok", r.feed.ok);
  Json out = objectWithRoom(3);
  put(members(out), "on", r.out.on);
  put(members(out), "ok", r.out.ok);
  put(members(out), "why", r.out.why);
  Json row = objectWithRoom(7);
  auto& m = members(row);
  put(m, "X", r.x);
  put(m, "k", r.k);
  put(m, "after", r.after);
  put(m, "feed", std::move(feed));
  put(m, "j", r.j);
  put(m, "scr", r.scr);
  put(m, "out", std::move(out));
  return row;
}

Json toJson(const edit::TargetOutlet& t) {
  Json o = objectWithRoom(3);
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
  Json out = objectWithRoom(6);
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
