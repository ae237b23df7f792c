/*
 * Turns the results of the mass balance into JSON and reads a single product back. The two
 * streaming writers fix the keys and their order; the toJson functions run those same writers
 * through api::treeOf, so text and tree output cannot drift apart. A result is written with the
 * product writer for its products, and productFromJson looks for the same keys, so a key renamed
 * on one side must be renamed on the other.
 */
#include "api/JsonWriter.h"
#include "api/Registry.h"
#include "flow/MassBalance.h"

namespace vude::flow {

using scheme::Json;

void write(api::JsonWriter& w, const Product& p) {
  w.beginObject().member("s", p.s).member("j", p.j).member("q", p.q).member("lo", p.lo).key("hi");
  if (p.hi) w.number(*p.hi);
  else w.null();
  w.member("d", p.d).member("name", p.name).endObject();
}

Json toJson(const Product& p) {
  return api::treeOf([&](api::JsonWriter& w) { write(w, p); });
}

// A missing key or a value of the wrong type falls back to a default, and JSON that is no object
// gives a default Product.
Product productFromJson(const Json& j) {
  Product p;
  if (!j.is_object()) return p;
  auto num = [&](const char* k, double fallback) {
    auto it = j.find(k);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
  };
  if (auto it = j.find("s"); it != j.end() && it->is_string()) p.s = it->get<std::string>();
  p.j = static_cast<int>(num("j", 0));
  p.q = num("q", 0);
  p.lo = num("lo", 0);
  // A null or absent `hi` leaves the optional empty, meaning no upper limit; falling back to 0
  // would make it a real limit.
  if (auto it = j.find("hi"); it != j.end() && it->is_number()) p.hi = it->get<double>();
  p.d = num("d", 0);
  if (auto it = j.find("name"); it != j.end() && it->is_string()) p.name = it->get<std::string>();
  return p;
}

// `passes` and `change` are not written: readers of the JSON learn only from `bad` that the
// balance did not settle.
void write(api::JsonWriter& w, const FlowResult& f) {
  w.beginObject().key("st").beginArray();
  for (const StepLoad& l : f.st) {
    w.beginObject().member("all", l.all).member("by", l.by).member("q", l.q).member("cap", l.cap);
    w.member("lo", l.lo).member("r", l.r).member("need", l.need).member("d97", l.d97).member("st", statusKey(l.status));
    w.key("outs").beginArray();
    for (const OutletFlow& o : l.outs) w.beginObject().member("q", o.q).member("d", o.d).member("d50", o.d50).endObject();
    w.endArray().key("warn").beginArray();
    for (const Warning& x : l.warn)
      w.beginArray().string(x.level == WarnLevel::Bad ? "bad" : "tight").string(x.text).endArray();
    w.endArray().endObject();
  }
  w.endArray().key("prods").beginArray();
  for (const Product& p : f.prods) write(w, p);
  w.endArray().member("bad", f.bad).key("dest").beginArray();
  for (const auto& row : f.dest) {
    w.beginArray();
    for (const OutletDest& d : row) w.beginArray().string(d.target).integer(d.j).endArray();
    w.endArray();
  }
  w.endArray().endObject();
}

Json toJson(const FlowResult& f) {
  return api::treeOf([&](api::JsonWriter& w) { write(w, f); });
}

}  // namespace vude::flow
