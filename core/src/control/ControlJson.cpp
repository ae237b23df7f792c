#include "control/ControlJson.h"

#include <algorithm>

#include "belts/RoutingJson.h"
#include "scheme/JsonNumber.h"

namespace vude::control {
namespace {

using api::ApiError;
using api::Json;
using scheme::jsonNumber;

int nodeOf(const Numbering& n, const Json& id) {
  const int v = id.is_string() ? n.indexOf(id.get<std::string>()) : -1;
  if (v < 0) throw ApiError("没有这台设备：" + (id.is_string() ? id.get<std::string>() : id.dump()));
  return v;
}

Json ids(const Numbering& n, const std::vector<int>& v) {
  Json a = Json::array();
  for (int i : v) a.push_back(n.nodes[i].id);
  return a;
}

}  // namespace

Json toJson(const Numbering& n, const plant::Evaluation& e) {
  Json N = Json::array();
  for (const Node& nd : n.nodes) {
    Json j = api::objectWithRoom(15);
    j["id"] = nd.id;
    if (nd.isBelt()) {
      j["b"] = belts::toJson(e.R.B.at(nd.belt));
      j["key"] = nd.key;
    } else {
      j["i"] = nd.step;
      j["n"] = nd.n;
    }
    j["no"] = nd.no;
    j["name"] = nd.name;
    j["m"] = nd.m;
    j["kw"] = jsonNumber(nd.kw);
    j["q"] = jsonNumber(nd.q);
    j["cap"] = jsonNumber(nd.cap);
    j["r"] = jsonNumber(nd.r);
    j["c"] = classKey(nd.c);
    j["gap"] = nd.gapS;
    j["ord"] = nd.ord;
    N.push_back(std::move(j));
  }
  Json up = Json::object();
  for (std::size_t v = 0; v < n.nodes.size(); ++v) up[n.nodes[v].id] = ids(n, n.up[v]);
  Json out = api::objectWithRoom(4);
  out["N"] = std::move(N);
  out["order"] = ids(n, n.order);
  out["up"] = std::move(up);
  out["kw"] = jsonNumber(n.kw);
  return out;
}

Json toJson(const Numbering& n, const SeqState& s) {
  Json st = Json::object();
  for (std::size_t v = 0; v < n.nodes.size(); ++v)
    st[n.nodes[v].id] = stateKey(v < s.st.size() ? s.st[v] : NodeState::Off);
  Json run;
  if (s.run) {
    run = Json::object();
    run["ids"] = ids(n, s.run->nodes);
    run["k"] = s.run->next;
    run["left"] = jsonNumber(s.run->leftS);
    run["dir"] = s.run->start ? "start" : "stop";
  }
  return Json{{"st", std::move(st)}, {"run", std::move(run)}};
}

SeqState seqFromJson(const Numbering& n, const Json& j) {
  if (!j.is_object()) throw ApiError("seq 必须是对象");
  SeqState s;
  s.st.assign(n.nodes.size(), NodeState::Off);
  if (j.contains("st") && !j["st"].is_null()) {
    const Json& st = j["st"];
    if (!st.is_object()) throw ApiError("seq.st 必须是对象");
    for (const auto& [id, value] : st.items()) {
      const int v = nodeOf(n, Json(id));
      const auto state = value.is_string() ? stateFromKey(value.get<std::string>()) : std::nullopt;
      if (!state) throw ApiError("设备 " + id + " 的状态不认识：" + value.dump());
      s.st[v] = *state;
    }
  }
  if (j.contains("run") && !j["run"].is_null()) {
    const Json& r = j["run"];
    if (!r.is_object() || !r.contains("ids") || !r["ids"].is_array()) throw ApiError("seq.run 不是有效的顺序记录");
    Sequence run;
    for (const Json& id : r["ids"]) run.nodes.push_back(nodeOf(n, id));
    const Json& k = r.value("k", Json(0));
    const Json& left = r.value("left", Json(0));
    if (!k.is_number() || !left.is_number()) throw ApiError("seq.run 的 k 和 left 必须是数字");
    run.next = std::clamp(k.get<int>(), 0, static_cast<int>(run.nodes.size()));
    run.leftS = left.get<double>();
    const Json& dir = r.value("dir", Json("start"));
    if (dir != "start" && dir != "stop") throw ApiError("seq.run.dir 只能是 start 或 stop");
    run.start = dir == "start";
    s.run = std::move(run);
  }
  return s;
}

}  // namespace vude::control
