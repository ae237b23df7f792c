#include "api/Registry.h"
#include "belts/RoutingJson.h"

#include "scheme/JsonNumber.h"

namespace vude::belts {
namespace {

using scheme::jsonNumber;

api::Json point(const Point3& p) {
  return api::Json{{"x", jsonNumber(p.x)}, {"y", jsonNumber(p.y)}, {"z", jsonNumber(p.z)}};
}

api::Json indices(const std::vector<int>& v) {
  api::Json a = api::Json::array();
  for (int i : v) a.push_back(i);
  return a;
}

}  // namespace

api::Json toJson(const BeltSegment& b) {
  api::Json j = api::objectWithRoom(26);
  j["a"] = point(b.a);
  j["b"] = point(b.b);
  j["i"] = b.i;
  j["j"] = b.j;
  j["t"] = b.t;
  j["seg"] = b.seg;
  j["last"] = b.last;
  j["kind"] = beltKindText(b.kind);
  j["q"] = jsonNumber(b.q);
  j["size"] = jsonNumber(b.size);
  j["mem"] = b.mem.empty() ? api::Json() : indices(b.mem);
  j["jn"] = b.jn;
  j["on"] = b.on >= 0 ? api::Json(b.on) : api::Json();
  j["qq"] = jsonNumber(b.qq);
  j["id"] = b.id;
  j["key"] = b.key;
  j["w"] = b.w;
  j["H"] = jsonNumber(b.H);
  j["L"] = b.L;
  j["kw"] = jsonNumber(b.kw);
  j["cost"] = jsonNumber(b.cost);
  j["walk"] = b.walk;
  j["ft"] = b.ft;
  j["use"] = b.use;
  j["steel"] = jsonNumber(b.steel);
  return j;
}

api::Json toJson(const Pile& p, const flow::FlowResult& f) {
  api::Json j = api::objectWithRoom(12);
  j["x"] = jsonNumber(p.x);
  j["z"] = jsonNumber(p.z);
  j["r"] = jsonNumber(p.r);
  j["h"] = jsonNumber(p.h);
  j["i"] = p.i;
  j["j"] = p.j;
  j["q"] = jsonNumber(p.q);
  j["size"] = jsonNumber(p.size);
  j["pr"] = p.pr >= 0 && p.pr < static_cast<int>(f.prods.size()) ? flow::toJson(f.prods[p.pr]) : api::Json();
  return j;
}

void writeRouting(api::Json& y, const Routing& r, const flow::FlowResult& f) {
  api::Json B = api::Json::array();
  for (const BeltSegment& b : r.B) B.push_back(toJson(b));
  y["B"] = std::move(B);
  api::Json piles = api::Json::array();
  for (const Pile& p : r.piles) piles.push_back(toJson(p, f));
  y["piles"] = std::move(piles);
  api::Json shared = api::Json::array();
  for (const SharedBelt& s : r.shared)
    shared.push_back(api::Json{{"t", s.t}, {"mem", indices(s.mem)}, {"full", s.full}});
  y["shared"] = std::move(shared);
  y["room"] = r.room ? api::Json{{"x", jsonNumber(r.room->x)}, {"z", jsonNumber(r.room->z)}, {"r", r.room->r}} : api::Json();
  y["raw"] = r.raw ? api::Json{{"x", jsonNumber(r.raw->x)}, {"z", jsonNumber(r.raw->z)}} : api::Json();
}

}  // namespace vude::belts
