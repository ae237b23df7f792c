/*
 * Publishes the scheme queries and edits as named calls on the registry. A call parses the scheme
 * from its arguments, checks ids, outlets and options, runs one operation on that local copy and
 * answers with the scheme and a result. Queries take the same path, so they return a scheme as
 * well. Nothing is kept between calls, so the caller must send the returned scheme with its next
 * request. A null result stands for an edit with nothing to report or one that was not carried
 * out, while invalid arguments raise ApiError.
 */
#include "edit/EditApi.h"

#include <functional>
#include <string>

#include "api/Modules.h"
#include "catalog/Catalog.h"
#include "edit/Arrangement.h"
#include "edit/BeltSharing.h"
#include "edit/FlowQueries.h"
#include "edit/Grouping.h"
#include "edit/MergeChoice.h"
#include "edit/StepEdits.h"
#include "edit/StepRoles.h"
#include "layout/Layout.h"
#include "scheme/SchemeArg.h"

namespace vude::edit {

using api::ApiError;
using api::Json;
using scheme::schemeArg;

// Builds the station positions that some edits need for distances and alignment. They come from
// the automatic layout and are then overridden by the positions the caller passes in P.
PlantView plantViewFor(const Scheme& s, const Json& args) {
  PlantView v;
  try {
    // Groups are normalised on a copy, so computing a view does not alter the scheme that is being
    // edited and returned.
    Scheme copy = s;
    scheme::normaliseGroups(copy);
    v = plantViewOf(copy, layout::placeStations(copy));
  } catch (const std::exception&) {
    // A scheme that cannot be laid out does not stop the edit; it continues with an empty view, to
    // which positions from P may still be applied.
    v = PlantView{};
  }
  auto it = args.find("P");
  if (it != args.end() && it->is_array()) {
    std::vector<std::optional<layout::Plan>> positions;
    for (const Json& p : *it) {
      if (p.is_object() && p.contains("x") && p.contains("z") && p["x"].is_number() && p["z"].is_number())
        positions.push_back(layout::Plan{p["x"].get<double>(), p["z"].get<double>()});
      else
        positions.push_back(std::nullopt);
    }
    overridePositions(v, s, positions);
  }
  return v;
}

namespace {

// Handlers pass ids through here before using get, so an unknown step ends in an ApiError that
// names the id.
std::string stepArg(const Scheme& s, const Json& args, const char* key) {
  std::string id = api::needString(args, key);
  if (!namesStep(s, id)) throw ApiError("方案里没有这一步：" + id);
  return id;
}

std::string modelArg(const Json& args) {
  std::string m = api::needString(args, "m");
  if (!catalog::lookupModel(m)) throw ApiError("设备库里没有这个型号：" + m);
  return m;
}

// The id must already have passed stepArg. Outlets count from zero: a step with two targets
// accepts j 0 and 1, and one without targets accepts none.
int outletArg(const Scheme& s, const std::string& id, const Json& args) {
  int j = api::needInt(args, "j");
  const Step& st = get(s, id);
  if (j < 0 || static_cast<std::size_t>(j) >= st.to.size())
    throw ApiError("第 " + std::to_string(j) + " 个出料口不存在");
  return j;
}

bool flag(const Json& args, const char* key) {
  auto it = args.find(key);
  // A missing or null option means off. Numbers count as on unless they are 0, and other types,
  // such as the string "true", are rejected rather than interpreted.
  if (it == args.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  throw ApiError(std::string("参数 ") + key + " 应为 true 或 false");
}

Json idList(const std::vector<std::string>& ids) {
  Json out = Json::array();
  for (const std::string& id : ids) out.push_back(id);
  return out;
}

Json answer(const Scheme& s, Json result) {
  Json out = Json::object();
  // The scheme is serialised after the operation has run, so it contains the changes.
  out["scheme"] = scheme::toJson(s);
  out["result"] = std::move(result);
  return out;
}

Json toJson(const GroupResult& r) {
  // The two shapes differ in their keys: merged is present only on a merge, which reports n
  // instead of b.
  if (r.merged) return Json{{"merged", true}, {"a", r.a}, {"n", r.n}, {"text", r.text}};
  return Json{{"a", r.a}, {"b", r.b}, {"text", r.text}};
}

Json toJson(const MergeRow& r) {
  Json row = Json::object();
  row["X"] = r.x;
  row["k"] = r.k;
  row["after"] = r.after;
  row["feed"] = Json{{"on", r.feed.on}, {"ok", r.feed.ok}};
  row["j"] = r.j;
  row["scr"] = r.scr;
  row["out"] = Json{{"on", r.out.on}, {"ok", r.out.ok}, {"why", r.out.why}};
  return row;
}

// An edit: runs `op` on the scheme and answers the changed scheme and its result.
void edit(api::Registry& r, const std::string& name, std::function<Json(Scheme&, const Json&)> op) {
  // The operation is captured by value because the registered handler outlives the call that
  // registers it.
  r.add(name, [op](const Json& args) {
    Scheme s = schemeArg(args);
    // If the operation throws, no answer is built, so a half-edited scheme never reaches the
    // caller.
    Json result = op(s, args);
    return answer(s, std::move(result));
  });
}

}  // namespace
}  // namespace vude::edit

namespace vude::api {

void registerEditApi(Registry& r) {
  using namespace vude::edit;

  // Queries.
  edit::edit(r, "isSingleOutlet", [](Scheme& s, const Json& a) {
    // The id is checked first, so false here means a step with a different number of outlets or a
    // feeder, not a missing step.
    return Json(isSingleOutlet(s, stepArg(s, a, "id")));
  });
  edit::edit(r, "sameGroup", [](Scheme& s, const Json& a) {
    return Json(sameGroup(get(s, stepArg(s, a, "a")), get(s, stepArg(s, a, "b"))));
  });
  edit::edit(r, "sameOutlet", [](Scheme& s, const Json& a) {
    return Json(sameOutlet(get(s, stepArg(s, a, "a")), get(s, stepArg(s, a, "b"))));
  });
  edit::edit(r, "beltPartners", [](Scheme& s, const Json& a) {
    return idList(beltPartners(s, stepArg(s, a, "id")));
  });
  edit::edit(r, "outletShared", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    return Json(outletShared(get(s, id), outletArg(s, id, a)));
  });
  edit::edit(r, "sameTargetOutlets", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    Json out = Json::array();
    // Several entries may carry the same X, since a step can send more than one outlet to the
    // target; a is the outlet's index.
    for (const TargetOutlet& t : sameTargetOutlets(s, id, outletArg(s, id, a)))
      out.push_back(Json{{"X", t.x}, {"a", t.a}, {"on", t.on}});
    return out;
  });
  edit::edit(r, "canShareOutlet", [](Scheme& s, const Json& a) {
    return Json(canShareOutlet(s, stepArg(s, a, "a"), stepArg(s, a, "b")));
  });

  // Steps.
  edit::edit(r, "addStep", [](Scheme& s, const Json& a) {
    std::string id = addStep(s, modelArg(a));
    // Returning the new step spares the caller from searching the scheme for the id that was
    // assigned.
    return scheme::toJson(get(s, id));
  });
  edit::edit(r, "removeStep", [](Scheme& s, const Json& a) {
    removeStep(s, stepArg(s, a, "id"));
    return Json();
  });
  edit::edit(r, "changeModel", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    changeModel(s, id, modelArg(a));
    return Json();
  });
  edit::edit(r, "insertBin", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    int j = outletArg(s, id, a);
    auto q = a.find("q");
    // The rate is optional: a missing q, or one that is not a number, is passed on as 0 instead of
    // being refused.
    double tph = q != a.end() && q->is_number() ? q->get<double>() : 0;
    // The positions are worked out before the bin is inserted, so they describe the plant as it
    // stood.
    auto bin = insertBin(s, id, j, tph, plantViewFor(s, a));
    return bin ? scheme::toJson(get(s, *bin)) : Json();
  });

  // Arrangement.
  edit::edit(r, "moveCard", [](Scheme& s, const Json& a) {
    MoveResult m = moveCard(s, api::needInt(a, "i"), api::needInt(a, "k"));
    // Indices outside the list are refused by moveCard itself and answered with null, not with an
    // error. Otherwise the key tells whether flow, row or only list order is concerned.
    return m == MoveResult::Refused ? Json() : Json(std::string(moveResultKey(m)));
  });
  edit::edit(r, "swapInGroup", [](Scheme& s, const Json& a) {
    // The id is a temporary string that lives until the call returns, which is long enough for the
    // string_view parameter.
    swapInGroup(s, stepArg(s, a, "id"));
    return Json();
  });
  edit::edit(r, "turnStep", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    std::optional<int> turn;
    // Leaving turn out is meaningful: the machine then advances by one quarter, or a grouped
    // crusher flips its whole row. A given value sets the direction of this step alone.
    if (a.contains("turn") && !a["turn"].is_null()) {
      turn = api::needInt(a, "turn");
      if (*turn < 0 || *turn > 3) throw ApiError("机器方向只能是 0–3");
    }
    turnStep(s, id, turn);
    return Json();
  });
  edit::edit(r, "setRowDirection", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    int d = api::needInt(a, "d");
    // turnStep treats a stored direction other than 1 as 0, so only these two values are let in.
    if (d != 0 && d != 1) throw ApiError("排列只能是 0（横排）或 1（竖排）");
    setRowDirection(s, id, d);
    return Json();
  });

  // Belt sharing.
  edit::edit(r, "setShare", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    // outletArg throws on a bad index, so the silent return in setShare for such an index is not
    // reached from here.
    setShare(s, id, outletArg(s, id, a), flag(a, "on"));
    return Json();
  });
  edit::edit(r, "setBeltShare", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    setBeltShare(s, id, outletArg(s, id, a), flag(a, "on"), plantViewFor(s, a));
    return Json();
  });
  edit::edit(r, "routeIntoBelt", [](Scheme& s, const Json& a) {
    // The target is checked like a step id, so this call cannot route to product.
    routeIntoBelt(s, stepArg(s, a, "id"), stepArg(s, a, "target"));
    return Json();
  });
  edit::edit(r, "shareOutlet", [](Scheme& s, const Json& a) {
    // The view is an argument and therefore computed before shareOutlet changes anything;
    // alignment uses the positions from before the rerouting.
    shareOutlet(s, stepArg(s, a, "a"), stepArg(s, a, "b"), plantViewFor(s, a), flag(a, "reroute"));
    return Json();
  });
  edit::edit(r, "separateOutlet", [](Scheme& s, const Json& a) {
    separateOutlet(s, stepArg(s, a, "id"));
    return Json();
  });
  edit::edit(r, "detachFromBelt", [](Scheme& s, const Json& a) {
    detachFromBelt(s, stepArg(s, a, "id"));
    return Json();
  });
  edit::edit(r, "pickToDetach", [](Scheme& s, const Json& a) {
    // Only names the step to detach; the caller has to follow up with detachFromBelt to carry it
    // out.
    return Json(pickToDetach(s, stepArg(s, a, "a"), stepArg(s, a, "b")));
  });
  edit::edit(r, "routeCoarseFine", [](Scheme& s, const Json& a) {
    routeCoarseFine(s, stepArg(s, a, "a"), stepArg(s, a, "b"));
    return Json();
  });

  // Groups.
  edit::edit(r, "groupNeighbours", [](Scheme& s, const Json& a) {
    int i = api::needInt(a, "i"), k = api::needInt(a, "k");
    const int n = static_cast<int>(s.steps.size());
    // Checked here because i and k are positions in the step list rather than ids, so stepArg
    // cannot vouch for them. Unlike in moveCard, a bad index is an error.
    if (i < 0 || k < 0 || i >= n || k >= n) throw ApiError("步骤序号超出范围");
    PlantView y = plantViewFor(s, a);
    auto g = groupNeighbours(s, y, i, k, flag(a, "feedOnly"));
    // The result is optional, and null tells the caller that no group result was produced.
    return g ? toJson(*g) : Json();
  });
  edit::edit(r, "leaveGroup", [](Scheme& s, const Json& a) {
    leaveGroup(s, stepArg(s, a, "id"), flag(a, "remember"));
    return Json();
  });
  edit::edit(r, "takeOutOfGroup", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    // The view shows the unit where it stands within the group, as it is computed before the unit
    // is taken out.
    takeOutOfGroup(s, id, plantViewFor(s, a));
    return Json();
  });
  edit::edit(r, "splitGroup", [](Scheme& s, const Json& a) {
    auto f = splitGroup(s, stepArg(s, a, "id"));
    return f ? Json(*f) : Json();
  });

  // Merge table and selector.
  edit::edit(r, "mergeCandidates", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    Json rows = Json::array();
    // One view is computed for the whole table, since the range expression is evaluated once
    // before the loop.
    for (const MergeRow& row : mergeCandidates(s, plantViewFor(s, a), id)) rows.push_back(edit::toJson(row));
    return rows;
  });
  edit::edit(r, "applyMergeChoice", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    std::string x = stepArg(s, a, "x");
    // A missing or null j is passed on as -1, which cannot be mistaken for an outlet index because
    // those start at 0.
    int j = a.contains("j") && !a["j"].is_null() ? api::needInt(a, "j") : -1;
    std::string kind = api::needString(a, "kind");
    if (kind != "i" && kind != "o") throw ApiError("合并方式只能是 i（进料）或 o（出料）");
    bool done = applyMergeChoice(s, plantViewFor(s, a), id, x, j, kind == "i" ? MergeKind::Feed : MergeKind::Outlet,
                                 flag(a, "on"));
    // A choice that was not applied is answered with null, not false.
    return done ? Json(true) : Json();
  });
  edit::edit(r, "setGroupMode", [](Scheme& s, const Json& a) {
    std::string id = stepArg(s, a, "id");
    std::string partner = api::needString(a, "partner");
    std::string mode = api::needString(a, "mode");
    // The comparison admits only one-letter strings, so mode[0] below carries the complete mode
    // and is not read from an empty string.
    if (mode != "n" && mode != "i" && mode != "o" && mode != "a")
      throw ApiError("合并方式只能是 n、i、o 或 a");
    auto msg = setGroupMode(s, plantViewFor(s, a), id, partner, mode[0]);
    return msg ? Json(*msg) : Json();
  });
}

}  // namespace vude::api
