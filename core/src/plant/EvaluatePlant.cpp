#include "api/Registry.h"
#include "plant/EvaluatePlant.h"

#include "belts/RoutingJson.h"
#include "catalog/Catalog.h"
#include "layout/LayoutJson.h"
#include "scheme/JsonNumber.h"

namespace vude::plant {

double stepKw(const scheme::Step& st) {
  const catalog::Record* rec = catalog::lookupModel(st.m);
  if (!rec) return 0;
  catalog::StepSetting set;
  set.css = st.css;
  set.ch = st.ch.value_or(0);
  set.po = st.po.value_or(0);
  return catalog::powerKw(catalog::stepPowerText(*rec, set)) * st.n;
}

Evaluation evaluatePlant(scheme::Scheme s) {
  Evaluation e;
  e.F = flow::massBalance(s);  // normalises the groups in place first
  e.Y = layout::placeStations(s);
  e.R = belts::connectStations(s, e.F, e.Y);
  e.T = steelSchedule(s, e.Y, e.R.B);
  for (const scheme::Step& st : s.steps) {
    e.n += st.n;
    e.kw += stepKw(st);
  }
  for (const belts::BeltSegment& b : e.R.B) e.bkw += b.kw;
  e.S = std::move(s);
  return e;
}

api::Json toJson(const Evaluation& e) {
  api::Json T = api::Json::object();
  api::Json rows = api::Json::array();
  for (const SteelRow& r : e.T.rows) rows.push_back(api::Json::array({r.name, r.detail, scheme::jsonNumber(r.t)}));
  T["rows"] = std::move(rows);
  T["total"] = scheme::jsonNumber(e.T.total);

  api::Json Y = api::Json::object();
  layout::writeStations(Y, e.Y);
  belts::writeRouting(Y, e.R, e.F);

  api::Json out = api::objectWithRoom(8);
  out["S"] = scheme::toJson(e.S);
  out["F"] = flow::toJson(e.F);
  out["Y"] = std::move(Y);
  out["T"] = std::move(T);
  out["kw"] = scheme::jsonNumber(e.kw);
  out["bkw"] = scheme::jsonNumber(e.bkw);
  out["n"] = e.n;
  return out;
}

}  // namespace vude::plant

namespace vude::plant {
std::string answerText(const Evaluation& e) {
  return toJson(e).dump(-1, ' ', false, api::Json::error_handler_t::replace);
}
}  // namespace vude::plant
