/*
 * Streams a routing result into a JsonWriter member by member, so the order of the calls is the
 * order of the keys in the text. writeRouting walks the belts, piles and shared belts and hands
 * the first two to the write overloads, which stay free of any state of their own. toJson runs the
 * belt overload through api::treeOf, so a belt has the same keys as a tree and as text.
 */
#include "belts/RoutingJson.h"

#include "api/JsonWriter.h"

namespace vude::belts {
namespace {

using api::JsonWriter;

void point(JsonWriter& w, const Point3& p) {
  w.beginObject().member("x", p.x).member("y", p.y).member("z", p.z).endObject();
}

void indices(JsonWriter& w, const std::vector<int>& v) {
  w.beginArray();
  for (int i : v) w.integer(i);
  w.endArray();
}

}  // namespace

void write(JsonWriter& w, const BeltSegment& b) {
  w.beginObject().key("a");
  point(w, b.a);
  w.key("b");
  point(w, b.b);
  w.member("i", b.i).member("j", b.j).member("t", b.t).member("seg", b.seg).member("last", b.last);
  w.member("kind", beltKindText(b.kind)).member("q", b.q).member("size", b.size).key("mem");
  // An empty member list is written as null, not as [], so a reader has to expect both null and a
  // list.
  if (b.mem.empty()) w.null();
  else indices(w, b.mem);
  w.member("jn", b.jn).key("on");
  // Index 0 is a real value and is written; a negative one becomes null.
  if (b.on >= 0) w.integer(b.on);
  else w.null();
  w.member("qq", b.qq).member("id", b.id).member("key", b.key).member("w", b.w).member("H", b.H);
  w.member("L", b.L).member("kw", b.kw).member("cost", b.cost).member("walk", b.walk).member("ft", b.ft);
  w.member("use", b.use).member("steel", b.steel).endObject();
}

void write(JsonWriter& w, const Pile& p, const flow::FlowResult& f) {
  w.beginObject().member("x", p.x).member("z", p.z).member("r", p.r).member("h", p.h).member("i", p.i);
  w.member("j", p.j).member("q", p.q).member("size", p.size).key("pr");
  // pr is a position in f.prods: with 3 products 0 to 2 are written, while -1 or 3 gives null
  // instead of a read outside the list.
  if (p.pr >= 0 && p.pr < static_cast<int>(f.prods.size())) flow::write(w, f.prods[p.pr]);
  else w.null();
  w.endObject();
}

api::Json toJson(const BeltSegment& b) {
  return api::treeOf([&](JsonWriter& w) { write(w, b); });
}

// Writes members only, so the caller must have an object open and must close it afterwards.
void writeRouting(JsonWriter& w, const Routing& r, const flow::FlowResult& f) {
  w.key("B").beginArray();
  for (const BeltSegment& b : r.B) write(w, b);
  w.endArray().key("piles").beginArray();
  for (const Pile& p : r.piles) write(w, p, f);
  w.endArray().key("shared").beginArray();
  for (const SharedBelt& s : r.shared) {
    w.beginObject().member("t", s.t).key("mem");
    indices(w, s.mem);
    w.member("full", s.full).endObject();
  }
  w.endArray().key("room");
  if (r.room) w.beginObject().member("x", r.room->x).member("z", r.room->z).member("r", r.room->r).endObject();
  else w.null();
  w.key("raw");
  if (r.raw) w.beginObject().member("x", r.raw->x).member("z", r.raw->z).endObject();
  else w.null();
}

}  // namespace vude::belts
