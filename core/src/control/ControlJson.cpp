/*
 * Writes the numbering and the sequencer state as JSON, and reads a sequencer state back. Nodes
 * appear as ids outside and as indices inside, so a state can only be read against a numbering
 * that has its ids. Reading throws ApiError at the first value it cannot accept and returns
 * nothing partial.
 */
#include "control/ControlJson.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "belts/RoutingJson.h"
#include "scheme/JsonNumber.h"

namespace vude::control {
namespace {

using api::ApiError;
using api::Json;
using scheme::jsonNumber;

// An id that is not a string takes the same path as an unknown one, with its raw JSON in the
// message.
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
      // `at` throws for a belt index that `e` does not have, so `n` has to be built from this same
      // evaluation.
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
  // Nodes beyond the end of `s.st` are written as Off, so a short or empty state still yields an
  // entry for each node.
  for (std::size_t v = 0; v < n.nodes.size(); ++v)
    st[n.nodes[v].id] = stateKey(v < s.st.size() ? s.st[v] : NodeState::Off);
  // Stays null when no sequence is in progress, which seqFromJson reads back as no run.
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
  // Nodes that `st` does not mention remain Off.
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
    // Checked whole: a record the sequencer never wrote would run a sequence
    // that skips, repeats or reports done steps that never happened.
    const Json& r = j["run"];
    if (!r.is_object() || !r.contains("ids") || !r["ids"].is_array()) throw ApiError("seq.run 不是有效的顺序记录");
    Sequence run;
    std::set<int> seen;
    for (const Json& id : r["ids"]) {
      const int v = nodeOf(n, id);
      // Compared by node index, after the id has been resolved.
      if (!seen.insert(v).second) throw ApiError("seq.run.ids 里设备 " + n.nodes[v].id + " 出现了两次");
      run.nodes.push_back(v);
    }
    if (run.nodes.empty()) throw ApiError("seq.run.ids 是空的，没有要启动或停的设备");
    const int count = static_cast<int>(run.nodes.size());
    const Json k = r.value("k", Json());
    // A missing or non-numeric `k` becomes -1 and fails the range test below.
    const double kValue = k.is_number() ? k.get<double>() : -1;
    // `k` may equal the count, meaning that no node is left to switch: for 3 nodes, 0 to 3 pass
    // while 1.5 and 4 do not. The negated form also refuses NaN, for which every comparison here
    // is false.
    if (!(kValue >= 0 && kValue <= count && kValue == std::trunc(kValue)))
      throw ApiError("seq.run.k 要是 0 到 " + std::to_string(count) + " 之间的整数");
    run.next = static_cast<int>(kValue);
    // `value` returns a temporary, whose life this const reference extends. A missing `left`
    // counts as 0.
    const Json& left = r.value("left", Json(0));
    if (!left.is_number() || !std::isfinite(left.get<double>())) throw ApiError("seq.run.left 要是数字");
    run.leftS = left.get<double>();
    const Json dir = r.value("dir", Json());
    // A missing `dir` is null here, equals neither word and is refused.
    if (dir != "start" && dir != "stop") throw ApiError("seq.run.dir 要是 start 或 stop");
    run.start = dir == "start";
    s.run = std::move(run);
  }
  return s;
}

}  // namespace vude::control
