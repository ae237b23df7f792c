/*
 * Runs the whole evaluation of a scheme and writes the result as JSON text. evaluatePlant chains
 * flow, station layout, belt routing and steel, each stage using results of the earlier ones, then
 * sums power and unit counts. answerText serialises that Evaluation, and toJson parses the same
 * text back, so both forms agree.
 */
#include "plant/EvaluatePlant.h"

#include "api/JsonWriter.h"

#include "belts/RoutingJson.h"
#include "catalog/Catalog.h"
#include "layout/LayoutJson.h"

namespace vude::plant {

// A model that the catalogue lacks counts as 0 kW.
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
  // Also fills in each segment's steel mass, so e.R.B changes here.
  e.T = steelSchedule(s, e.Y, e.R.B);
  for (const scheme::Step& st : s.steps) {
    e.n += st.n;
    e.kw += stepKw(st);
  }
  for (const belts::BeltSegment& b : e.R.B) e.bkw += b.kw;
  // Moved last, because the loops above still read s.
  e.S = std::move(s);
  return e;
}

std::string answerText(const Evaluation& e) {
  std::string text;
  text.reserve(4096 + 2048 * e.S.steps.size());
  api::JsonWriter w(text);
  w.beginObject().key("S").value(scheme::toJson(e.S)).key("F");
  flow::write(w, e.F);
  w.key("Y").beginObject();
  layout::writeStations(w, e.Y);
  belts::writeRouting(w, e.R, e.F);
  w.endObject().key("T").beginObject().key("rows").beginArray();
  for (const SteelRow& r : e.T.rows) w.beginArray().string(r.name).string(r.detail).number(r.t).endArray();
  w.endArray().member("total", e.T.total).endObject();
  w.member("kw", e.kw).member("bkw", e.bkw).member("n", e.n).endObject();
  return text;
}

api::Json toJson(const Evaluation& e) { return api::Json::parse(answerText(e)); }

}  // namespace vude::plant
