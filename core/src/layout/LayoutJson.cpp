#include "api/Registry.h"
#include "layout/LayoutJson.h"

#include <unordered_map>

#include "catalog/Catalog.h"
#include "scheme/JsonNumber.h"

namespace vude::layout {

using api::Json;

namespace {

// Whole values as integers, so that 4.2 and 4 read as written.
Json num(double v) { return scheme::jsonNumber(v); }

Json plan(Plan p) { return Json{{"x", num(p.x)}, {"z", num(p.z)}}; }
Json point(const Point3& p) { return Json{{"x", num(p.x)}, {"y", num(p.y)}, {"z", num(p.z)}}; }
Json list(const std::vector<double>& v) {
  Json a = Json::array();
  for (double x : v) a.push_back(num(x));
  return a;
}
Json rect(const Rect& r) { return Json::array({num(r[0]), num(r[1]), num(r[2]), num(r[3])}); }
Json row(const FootRow& r) {
  Json a = Json::array();
  for (double x : r) a.push_back(num(x));
  return a;
}

}  // namespace

Json toJson(const OutPort& o) {
  if (o.t == PortType::None) return nullptr;
  Json j = api::objectWithRoom(10);
  j["t"] = o.t == PortType::Point ? "pt" : "line";
  j["x"] = num(o.x);
  j["z"] = num(o.z);
  j["y"] = num(o.y);
  if (o.t == PortType::Point) {
    j["back"] = num(o.back);
    return j;
  }
  j["ax"] = o.ax == Axis::X ? "x" : "z";
  j["half"] = num(o.half);
  if (o.ext) j["ext"] = num(*o.ext);
  if (o.single) j["single"] = *o.single;
  if (o.only) j["only"] = true;
  return j;
}

Json toJson(const Geo& g) { return toJson(g, g.p ? catalog::toJson(*g.p) : Json(nullptr)); }

Json toJson(const Geo& g, Json record) {
  Json j = api::objectWithRoom(36);
  j["kind"] = catalog::kindKey(g.kind);
  j["p"] = std::move(record);
  j["n"] = g.n;
  j["k"] = num(g.k);
  j["inlet"] = point(g.inlet);
  Json outs = Json::array();
  for (const OutPort& o : g.outs) outs.push_back(toJson(o));
  j["outs"] = std::move(outs);
  j["box"] = rect(g.box);
  j["top"] = num(g.top);
  if (g.rot != 0) j["rot"] = g.rot;
  switch (g.shape) {
    case Shape::Feeder:
      j["fk"] = num(g.fk);
      j["y"] = num(g.y);
      break;
    case Shape::Primary:
      j["primary"] = true;
      j["fk"] = num(g.fk);
      j["yj"] = num(g.yj);
      j["E"] = row(g.E);
      break;
    case Shape::Station:
      j["rel"] = g.rel;
      j["w"] = num(g.w);
      j["d"] = num(g.d);
      j["xc"] = num(g.xc);
      j["zc"] = num(g.zc);
      j["yp"] = num(g.yp);
      j["off"] = num(g.off);
      j["yb"] = num(g.yb);
      j["yt"] = num(g.yt);
      j["lx"] = num(g.lx);
      j["lz"] = num(g.lz);
      j["us"] = list(g.us);
      j["E"] = row(g.E);
      j["zl"] = num(g.zl);
      if (g.common) j["common"] = Json{{"x", num(g.common->x)}, {"lx", num(g.common->lx)}, {"outs", list(g.common->outs)}};
      if (g.nobin) j["nobin"] = true;
      break;
    case Shape::Screen: {
      j["W"] = num(g.W);
      j["l"] = num(g.l);
      j["D"] = g.D;
      j["zs"] = num(g.zs);
      j["zm"] = num(g.zm);
      j["half"] = num(g.half);
      j["ang"] = num(g.ang);
      j["hop"] = Json{{"x", num(g.hop.x)}, {"y", num(g.hop.y)}, {"r", num(g.hop.r)}};
      Json gr = Json::array();
      for (const ScreenGroup& s : g.gr) gr.push_back(Json{{"decks", s.decks}, {"j", s.j}});
      j["gr"] = std::move(gr);
      j["yF"] = num(g.yF);
      j["yE"] = num(g.yE);
      j["yT"] = num(g.yT);
      break;
    }
    case Shape::Washer:
      j["W"] = num(g.W);
      j["l"] = num(g.l);
      j["zs"] = num(g.zs);
      j["zm"] = num(g.zm);
      j["half"] = num(g.half);
      j["yE"] = num(g.yE);
      j["yT"] = num(g.yT);
      break;
    case Shape::Bin:
      j["lx"] = num(g.lx);
      j["lz"] = num(g.lz);
      j["yb"] = num(g.yb);
      j["ym"] = num(g.ym);
      j["yt"] = num(g.yt);
      j["us"] = list(g.us);
      break;
    case Shape::MobileCrusher:
    case Shape::MobileScreen: break;
  }
  return j;
}

void writeStations(Json& y, const Layout& l) {
  // A plant uses few models: each catalog record is written once and copied.
  std::unordered_map<const catalog::Record*, Json> records;
  Json geo = Json::array();
  for (const Geo& g : l.geo) {
    if (!g.p) {
      geo.push_back(toJson(g, Json(nullptr)));
      continue;
    }
    auto it = records.find(g.p);
    if (it == records.end()) it = records.emplace(g.p, catalog::toJson(*g.p)).first;
    geo.push_back(toJson(g, it->second));
  }
  y["geo"] = std::move(geo);
  Json P = Json::array();
  for (Plan p : l.P) P.push_back(plan(p));
  y["P"] = std::move(P);
  y["prim"] = l.prim;
  Json loop = Json::array();
  for (bool b : l.loop) loop.push_back(b);
  y["loop"] = std::move(loop);
}

}  // namespace vude::layout
