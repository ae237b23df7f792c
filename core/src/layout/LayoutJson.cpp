/*
 * Streams a placed layout as JSON through a JsonWriter. writeStations adds its keys to an object
 * the caller has already opened and calls the Geo writer for each step, which in turn calls the
 * OutPort writer for each outlet. The toJson overloads run the same writers through api::treeOf,
 * so the tree and the streamed text share one list of fields.
 */
#include "layout/LayoutJson.h"

#include <unordered_map>

#include "api/JsonWriter.h"
#include "catalog/Catalog.h"

namespace vude::layout {

using api::Json;
using api::JsonWriter;

namespace {

void point(JsonWriter& w, const Point3& p) {
  w.beginObject().member("x", p.x).member("y", p.y).member("z", p.z).endObject();
}

template <class List>
void numbers(JsonWriter& w, const List& v) {
  w.beginArray();
  for (double x : v) w.number(x);
  w.endArray();
}

}  // namespace

void write(JsonWriter& w, const OutPort& o) {
  // An outlet without a port becomes null instead of being skipped, so position j in the array
  // still means outlet j.
  if (o.t == PortType::None) {
    w.null();
    return;
  }
  w.beginObject().member("t", o.t == PortType::Point ? "pt" : "line").member("x", o.x).member("z", o.z).member("y", o.y);
  if (o.t == PortType::Point) {
    w.member("back", o.back).endObject();
    return;
  }
  w.member("ax", o.ax == Axis::X ? "x" : "z").member("half", o.half);
  // ext and single are written whenever they hold a value, so single can appear as false. The flag
  // only appears just when it is true.
  if (o.ext) w.member("ext", *o.ext);
  if (o.single) w.member("single", *o.single);
  if (o.only) w.member("only", true);
  w.endObject();
}

// The record goes in as raw JSON, unescaped, so the caller must pass complete JSON text: a
// serialised catalog record or the word null.
void write(JsonWriter& w, const Geo& g, std::string_view record) {
  w.beginObject().member("kind", catalog::kindKey(g.kind)).key("p").raw(record).member("n", g.n).member("k", g.k);
  w.key("inlet");
  point(w, g.inlet);
  w.key("outs").beginArray();
  for (const OutPort& o : g.outs) write(w, o);
  w.endArray().key("box");
  numbers(w, g.box);
  w.member("top", g.top);
  if (g.rot != 0) w.member("rot", g.rot);
  // The keys so far are shared by every shape; the rest depend on the shape, and a reader must
  // check before using them. The two mobile shapes add nothing.
  switch (g.shape) {
    case Shape::Feeder:
      w.member("fk", g.fk).member("y", g.y);
      break;
    case Shape::Primary:
      w.member("primary", true).member("fk", g.fk).member("yj", g.yj).key("E");
      numbers(w, g.E);
      break;
    case Shape::Station:
      w.member("rel", g.rel).member("w", g.w).member("d", g.d).member("xc", g.xc).member("zc", g.zc);
      w.member("yp", g.yp).member("off", g.off).member("yb", g.yb).member("yt", g.yt);
      w.member("lx", g.lx).member("lz", g.lz).key("us");
      numbers(w, g.us);
      w.key("E");
      numbers(w, g.E);
      w.member("zl", g.zl);
      // Placement gives the shared bin to the head of a crusher group and sets nobin on its
      // members. The bin's outs are x offsets from the bin's own centre, not from the head's
      // origin.
      if (g.common) {
        w.key("common").beginObject().member("x", g.common->x).member("lx", g.common->lx).key("outs");
        numbers(w, g.common->outs);
        w.endObject();
      }
      if (g.nobin) w.member("nobin", true);
      break;
    case Shape::Screen:
      w.member("W", g.W).member("l", g.l).member("D", g.D).member("zs", g.zs).member("zm", g.zm);
      w.member("half", g.half).member("ang", g.ang);
      w.key("hop").beginObject().member("x", g.hop.x).member("y", g.hop.y).member("r", g.hop.r).endObject();
      w.key("gr").beginArray();
      for (const ScreenGroup& s : g.gr) {
        w.beginObject().key("decks").beginArray();
        for (int d : s.decks) w.integer(d);
        w.endArray().member("j", s.j).endObject();
      }
      w.endArray().member("yF", g.yF).member("yE", g.yE).member("yT", g.yT);
      break;
    case Shape::Washer:
      w.member("W", g.W).member("l", g.l).member("zs", g.zs).member("zm", g.zm).member("half", g.half);
      w.member("yE", g.yE).member("yT", g.yT);
      break;
    case Shape::Bin:
      w.member("lx", g.lx).member("lz", g.lz).member("yb", g.yb).member("ym", g.ym).member("yt", g.yt).key("us");
      numbers(w, g.us);
      break;
    case Shape::MobileCrusher:
    case Shape::MobileScreen: break;
  }
  w.endObject();
}

Json toJson(const OutPort& o) {
  return api::treeOf([&](JsonWriter& w) { write(w, o); });
}

Json toJson(const Geo& g) {
  return api::treeOf([&](JsonWriter& w) { write(w, g, g.p ? catalog::recordText(*g.p) : "null"); });
}

// The caller opens and closes the surrounding object, so other writers can add their keys beside
// these.
void writeStations(JsonWriter& w, const Layout& l) {
  // A plant uses few models: each catalog record is written once.
  std::unordered_map<const catalog::Record*, std::string> records;
  w.key("geo").beginArray();
  for (const Geo& g : l.geo) {
    if (!g.p) {
      write(w, g, "null");
      continue;
    }
    auto it = records.find(g.p);
    // The cache is keyed by the record's address, so steps share one text only when they point to
    // the same record.
    if (it == records.end()) it = records.emplace(g.p, catalog::recordText(*g.p)).first;
    write(w, g, it->second);
  }
  w.endArray().key("P").beginArray();
  for (Plan p : l.P) w.beginObject().member("x", p.x).member("z", p.z).endObject();
  // With prim set, steps 0 and 1 are the feeder and its crusher, standing on one origin.
  w.endArray().member("prim", l.prim).key("loop").beginArray();
  for (bool b : l.loop) w.boolean(b);
  w.endArray();
}

}  // namespace vude::layout
