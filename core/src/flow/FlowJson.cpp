#include "api/Registry.h"
#include "flow/MassBalance.h"
#include "scheme/JsonNumber.h"

namespace vude::flow {

using scheme::Json;
using scheme::jsonNumber;

Json toJson(const Product& p) {
  Json j = api::objectWithRoom(12);
  j["s"] = p.s;
  j["j"] = p.j;
  j["q"] = jsonNumber(p.q);
  j["lo"] = jsonNumber(p.lo);
  j["hi"] = p.hi ? jsonNumber(*p.hi) : Json(nullptr);
  j["d"] = jsonNumber(p.d);
  j["name"] = p.name;
  return j;
}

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
  if (auto it = j.find("hi"); it != j.end() && it->is_number()) p.hi = it->get<double>();
  p.d = num("d", 0);
  if (auto it = j.find("name"); it != j.end() && it->is_string()) p.name = it->get<std::string>();
  return p;
}

Json toJson(const FlowResult& f) {
  Json st = Json::array();
  for (const StepLoad& l : f.st) {
    Json outs = Json::array();
    for (const OutletFlow& o : l.outs)
      outs.push_back({{"q", jsonNumber(o.q)}, {"d", jsonNumber(o.d)}, {"d50", jsonNumber(o.d50)}});
    Json warn = Json::array();
    for (const Warning& w : l.warn)
      warn.push_back(Json::array({w.level == WarnLevel::Bad ? "bad" : "tight", w.text}));
    Json j = api::objectWithRoom(12);
    j["all"] = jsonNumber(l.all);
    j["by"] = jsonNumber(l.by);
    j["q"] = jsonNumber(l.q);
    j["cap"] = jsonNumber(l.cap);
    j["lo"] = jsonNumber(l.lo);
    j["r"] = jsonNumber(l.r);
    j["need"] = l.need;
    j["d97"] = jsonNumber(l.d97);
    j["outs"] = std::move(outs);
    j["warn"] = std::move(warn);
    st.push_back(std::move(j));
  }
  Json prods = Json::array();
  for (const Product& p : f.prods) prods.push_back(toJson(p));
  Json dest = Json::array();
  for (const auto& row : f.dest) {
    Json r = Json::array();
    for (const OutletDest& d : row) r.push_back(Json::array({d.target, d.j}));
    dest.push_back(std::move(r));
  }
  Json j = api::objectWithRoom(8);
  j["st"] = std::move(st);
  j["prods"] = std::move(prods);
  j["bad"] = f.bad;
  j["dest"] = std::move(dest);
  return j;
}

}  // namespace vude::flow
