#include "layout/LayoutJson.h"

#include "catalog/Catalog.h"

namespace vude::layout {

using api::Json;

namespace {

Json plan(Plan p) { return Json{{"x", p.x}, {"z", p.z}}; }
Json point(const Point3& p) { return Json{{"x", p.x}, {"y", p.y}, {"z", p.z}}; }
Json list(const std::vector<double>& v) {
  Json a = Json::array();
  for (double x : v) a.push_back(x);
  return a;
}
Json rect(const Rect& r) { return Json::array({r[0], r[1], r[2], r[3]}); }
Json row(const FootRow& r) {
  Json a = Json::array();
  for (double x : r) a.push_back(x);
  return a;
}

}  // namespace

Json toJson(const OutPort& o) {
  if (o.t == PortType::None) return nullptr;
  Json j;
  j["t"] = o.t == PortType::Point ? "pt" : "line";
  j["x"] = o.x;
  j["z"] = o.z;
  j["y"] = o.y;
  if (o.t == PortType::Point) {
    j["back"] = o.back;
    return j;
  }
  j["ax"] = o.ax == Axis::X ? "x" : "z";
  j["half"] = o.half;
  if (o.ext) j["ext"] = *o.ext;
  if (o.single) j["single"] = *o.single;
  if (o.only) j["only"] = true;
  return j;
}

Json toJson(const Geo& g) {
  Json j;
  j["kind"] = catalog::kindKey(g.kind);
  j["p"] = g.p ? catalog::toJson(*g.p) : Json(nullptr);
  j["n"] = g.n;
  j["k"] = g.k;
  j["inlet"] = point(g.inlet);
  Json outs = Json::array();
  for (const OutPort& o : g.outs) outs.push_back(toJson(o));
  j["outs"] = std::move(outs);
  j["box"] = rect(g.box);
  j["top"] = g.top;
  if (g.rot != 0) j["rot"] = g.rot;
  switch (g.shape) {
    case Shape::Feeder:
      j["fk"] = g.fk;
      j["y"] = g.y;
      break;
    case Shape::Primary:
      j["primary"] = true;
      j["fk"] = g.fk;
      j["yj"] = g.yj;
      j["E"] = row(g.E);
      break;
    case Shape::Station:
      j["rel"] = g.rel;
      j["w"] = g.w;
      j["d"] = g.d;
      j["xc"] = g.xc;
      j["zc"] = g.zc;
      j["yp"] = g.yp;
      j["off"] = g.off;
      j["yb"] = g.yb;
      j["yt"] = g.yt;
      j["lx"] = g.lx;
      j["lz"] = g.lz;
      j["us"] = list(g.us);
      j["E"] = row(g.E);
      j["zl"] = g.zl;
      if (g.common) j["common"] = Json{{"x", g.common->x}, {"lx", g.common->lx}, {"outs", list(g.common->outs)}};
      if (g.nobin) j["nobin"] = true;
      break;
    case Shape::Screen: {
      j["W"] = g.W;
      j["l"] = g.l;
      j["D"] = g.D;
      j["zs"] = g.zs;
      j["zm"] = g.zm;
      j["half"] = g.half;
      j["ang"] = g.ang;
      j["hop"] = Json{{"x", g.hop.x}, {"y", g.hop.y}, {"r", g.hop.r}};
      Json gr = Json::array();
      for (const ScreenGroup& s : g.gr) gr.push_back(Json{{"decks", s.decks}, {"j", s.j}});
      j["gr"] = std::move(gr);
      j["yF"] = g.yF;
      j["yE"] = g.yE;
      j["yT"] = g.yT;
      break;
    }
    case Shape::Washer:
      j["W"] = g.W;
      j["l"] = g.l;
      j["zs"] = g.zs;
      j["zm"] = g.zm;
      j["half"] = g.half;
      j["yE"] = g.yE;
      j["yT"] = g.yT;
      break;
    case Shape::Bin:
      j["lx"] = g.lx;
      j["lz"] = g.lz;
      j["yb"] = g.yb;
      j["ym"] = g.ym;
      j["yt"] = g.yt;
      j["us"] = list(g.us);
      break;
    case Shape::MobileCrusher:
    case Shape::MobileScreen: break;
  }
  return j;
}

void writeStations(Json& y, const Layout& l) {
  Json geo = Json::array();
  for (const Geo& g : l.geo) geo.push_back(toJson(g));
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
