// The card facts on the core entry point (see cards/CardFacts.h).
#include <algorithm>

#include "api/JsonWriter.h"
#include "api/Modules.h"
#include "cards/CardFacts.h"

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

// The records below are written under the same keys as the single functions
// write them, straight as text: a 40-step plant answers some thousand merge rows.
void write(JsonWriter& w, const edit::MergeRow& r) {
  w.beginObject().member("X", r.x).member("k", r.k).member("after", r.after);
  w.key("feed").beginObject().member("on", r.feed.on).member("ok", r.feed.ok).endObject();
  w.member("j", r.j).member("scr", r.scr);
  w.key("out").beginObject().member("on", r.out.on).member("ok", r.out.ok).member("why", r.out.why).endObject();
  w.endObject();
}

void write(JsonWriter& w, const edit::TargetOutlet& t) {
  w.beginObject().member("X", t.x).member("a", t.a).member("on", t.on).endObject();
}

void write(JsonWriter& w, int v) { w.integer(v); }
void write(JsonWriter& w, const std::string& v) { w.string(v); }

template <class T>
void listOrNull(JsonWriter& w, const std::optional<std::vector<T>>& v) {
  if (!v) {
    w.null();
    return;
  }
  w.beginArray();
  for (const T& x : *v) write(w, x);
  w.endArray();
}

// Step ids whose merge table is open (`open`), or null when the argument is
// missing: then every table is written whole.
std::optional<std::vector<std::string>> openTablesArg(const Json& args) {
  auto it = args.find("open");
  if (it == args.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& id : *it)
    if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

// A closed table shows only which machines are merged already: its rows
// where a tick is set, and how many rows it has (`nc`). A long plant has a
// row for nearly every other machine on every card.
void closedTable(JsonWriter& w, const std::vector<edit::MergeRow>& rows) {
  w.key("cands").beginArray();
  for (const edit::MergeRow& r : rows)
    if (r.feed.on || r.out.on) write(w, r);
  w.endArray();
  w.member("nc", static_cast<int>(rows.size()));
}

void write(JsonWriter& w, const CardFacts& f, bool tableOpen) {
  w.beginObject().key("title");
  if (f.title) w.string(*f.title);
  else w.null();
  w.key("range");
  if (f.range) w.beginArray().number(f.range->lo).number(f.range->hi).endArray();
  else w.null();
  if (f.cands && !tableOpen) {
    closedTable(w, *f.cands);
  } else {
    w.key("cands");
    listOrNull(w, f.cands);
  }
  w.key("nbrs");
  listOrNull(w, f.nbrs);
  w.key("partners");
  listOrNull(w, f.partners);
  w.key("same").beginArray();
  for (const auto& o : f.same) listOrNull(w, o);
  w.endArray().endObject();
}

}  // namespace

void registerCardsApi(Registry& r) {
  r.addText("cardFacts", [](const Json& args) {
    const Json& j = needObject(args, "scheme");
    if (auto problem = scheme::schemeProblem(j)) throw ApiError(*problem);
    const scheme::Scheme s = scheme::schemeFromJson(j);
    std::string text;
    JsonWriter w(text);
    w.beginArray();
    const auto open = openTablesArg(args);
    const std::vector<CardFacts> all = cards::cardFacts(s, positionsArg(args));
    for (std::size_t k = 0; k < all.size(); ++k) {
      const std::string& id = s.steps[k].id;
      write(w, all[k], !open || std::find(open->begin(), open->end(), id) != open->end());
    }
    w.endArray();
    return text;
  });
}

}  // namespace vude::api
