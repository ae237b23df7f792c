/*
 * Exposes the control functions as named operations on the API registry. No handler keeps anything
 * between calls: each evaluates the plant anew from the scheme in its arguments, and the sequencer
 * operations also read the state from `seq`, apply one operation to it and answer with the new
 * state and an optional message. The caller has to send that state back with its next call, along
 * with a scheme whose numbering knows the same ids.
 */
#include <algorithm>
#include <cmath>

#include "api/Modules.h"
#include "control/ControlDiagram.h"
#include "control/ControlJson.h"
#include "control/Numbering.h"
#include "control/Sequencer.h"
#include "plant/EvaluatePlant.h"
#include "scheme/SchemeArg.h"

namespace vude::api {
namespace {

struct Plant {
  plant::Evaluation e;
  control::Numbering n;
};

Plant plantOf(const Json& args) {
  Plant p{plant::evaluatePlant(scheme::schemeArg(args)), {}};
  p.n = control::numberEquipment(p.e);
  return p;
}

int nodeArg(const control::Numbering& n, const Json& args) {
  const std::string id = needString(args, "id");
  const int v = n.indexOf(id);
  if (v < 0) throw ApiError("没有这台设备：" + id);
  return v;
}

// The sequencer state passed back by the page; without one, the screen's
// opening state.
control::SeqState seqArg(const control::Numbering& n, const Json& args) {
  if (!args.contains("seq") || args["seq"].is_null()) return control::allRunning(n);
  return control::seqFromJson(n, args["seq"]);
}

// Plant seconds to advance by: time does not run back, and a step that is
// not a real figure would end every wait at once.
double dtArg(const Json& args) {
  if (!args.contains("dt")) return needNumber(args, "dt");  // its message for a missing argument
  const Json& dt = args["dt"];
  // NaN < 0 is false, so the sign test alone would let NaN through. Zero is accepted.
  if (!dt.is_number() || !std::isfinite(dt.get<double>()) || dt.get<double>() < 0)
    throw ApiError("dt 要是不小于 0 的数");
  return dt.get<double>();
}

Json answer(const control::Numbering& n, const control::SeqStep& s) {
  // `msg` is written as null when the step has none, so the key is present either way.
  return Json{{"seq", control::toJson(n, s.seq)}, {"msg", s.msg ? Json(*s.msg) : Json()}};
}

using SeqOp = control::SeqStep (*)(const control::Numbering&, control::SeqState);

void addSeqOp(Registry& r, const char* name, SeqOp op) {
  r.add(name, [op](const Json& args) {
    const Plant p = plantOf(args);
    return answer(p.n, op(p.n, seqArg(p.n, args)));
  });
}

}  // namespace

void registerControlApi(Registry& r) {
  r.add("numberEquipment", [](const Json& args) {
    const Plant p = plantOf(args);
    return control::toJson(p.n, p.e);
  });
  r.add("upstreamOf", [](const Json& args) {
    const Plant p = plantOf(args);
    Json out = Json::array();
    // `upstreamOf` returns a reference into `p.n`, which stays alive for the loop because `p` is a
    // local.
    for (int v : control::upstreamOf(p.n, nodeArg(p.n, args))) out.push_back(p.n.nodes[v].id);
    return out;
  });
  addSeqOp(r, "startAll", control::startAll);
  addSeqOp(r, "stopAll", control::stopAll);
  addSeqOp(r, "resetFaults", control::resetFaults);
  addSeqOp(r, "emergencyStop", control::emergencyStop);
  r.add("trip", [](const Json& args) {
    const Plant p = plantOf(args);
    // Resolved before the state is read, so an unknown `id` is reported ahead of a bad `seq`.
    const int v = nodeArg(p.n, args);
    return answer(p.n, control::trip(p.n, seqArg(p.n, args), v));
  });
  r.add("advance", [](const Json& args) {
    const Plant p = plantOf(args);
    return answer(p.n, control::advance(p.n, seqArg(p.n, args), dtArg(args)));
  });
  r.add("layoutControlDiagram", [](const Json& args) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::schemeArg(args));
    return control::toJson(control::layoutControlDiagram(e));
  });
}

}  // namespace vude::api
