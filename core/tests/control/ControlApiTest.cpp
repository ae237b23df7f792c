/*
 * Calls the control functions by name with JSON arguments and checks the JSON answer, or the
 * Chinese text of a refusal. The arguments start from a preset's scheme, and tests add id, seq or
 * dt as needed. Sequence state travels in those arguments: a test takes seq from one answer and
 * puts it into the next call, so the order of the calls matters. The later tests feed in damaged
 * records and time steps, then compare a diagram with the plant evaluated from the same preset.
 */
#include <gtest/gtest.h>

#include "../CallHelpers.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace vude::api {
namespace {

using test::ok;
using test::refusal;

// Holds the scheme alone, so a bare preset also serves as the call in which dt is missing.
Json preset(int i) { return Json{{"scheme", scheme::toJson(scheme::buildPreset(i))}}; }

TEST(ControlApi, NumberingAnswersNodesInNodeOrderWithTheirKeys) {
  const Json n = ok("numberEquipment", preset(2));
  const Json& N = n["N"];
  // Stops the test when there are too few nodes, because N[4] is read below.
  ASSERT_GT(N.size(), 4u);
  EXPECT_EQ(N[0]["id"], "m0");
  EXPECT_EQ(N[0]["no"], "M1");
  EXPECT_EQ(N[0]["name"], "给料");
  EXPECT_EQ(N[0]["c"], "feeder");
  EXPECT_EQ(N[0]["i"], 0);
  EXPECT_FALSE(N[0].contains("b"));
  // Machines come before belts, so b0 at index 4 means that this preset has four machines.
  const Json& belt = N[4];
  EXPECT_EQ(belt["id"], "b0");
  EXPECT_EQ(belt["no"], "1#");
  EXPECT_EQ(belt["c"], "belt");
  EXPECT_EQ(belt["gap"], 5);
  EXPECT_EQ(belt["key"], belt["b"]["key"]);
  // Width and length are read as whole numbers: 800 and 20 would give "B800 × 20 m".
  EXPECT_EQ(belt["m"], "B" + std::to_string(belt["b"]["w"].get<int>()) + " × " +
                            std::to_string(belt["b"]["L"].get<int>()) + " m");
  EXPECT_FALSE(belt.contains("i"));
  EXPECT_EQ(n["order"].size(), N.size());
  EXPECT_EQ(n["up"]["m0"], Json::array());
  // The single query must agree with the list the numbering already gives for the same node.
  EXPECT_EQ(ok("upstreamOf", Json{{"scheme", preset(2)["scheme"]}, {"id", "m1"}}), n["up"]["m1"]);
}

TEST(ControlApi, SequencerStatePassesThroughThePage) {
  Json args = preset(2);
  // No state: the screen's opening state, everything running.
  Json r = ok("startAll", args);
  EXPECT_EQ(r["msg"], "已经全线运行");
  EXPECT_TRUE(r["seq"]["run"].is_null());
  for (const auto& [id, st] : r["seq"]["st"].items()) EXPECT_EQ(st, "on") << id;

  // stopAll only records the run, with k at 0; the first machine stops in the advance below.
  args["seq"] = ok("stopAll", args)["seq"];
  EXPECT_EQ(args["seq"]["run"]["dir"], "stop");
  EXPECT_EQ(args["seq"]["run"]["k"], 0);
  args["dt"] = 0;
  r = ok("advance", args);
  EXPECT_EQ(r["msg"], "停 M1 RGV-490×110II，等 10 秒让后面的料走空（演示按 10 倍速）");
  EXPECT_EQ(r["seq"]["st"]["m0"], "off");
  EXPECT_EQ(r["seq"]["run"]["left"], 10);
  args["seq"] = r["seq"];
  // 3 s of the 10 s wait pass, leaving 7, so no node changes and the message is null.
  args["dt"] = 3;
  r = ok("advance", args);
  EXPECT_TRUE(r["msg"].is_null()) << "nothing changed";
  EXPECT_EQ(r["seq"]["run"]["left"], 7);

  // A missing id counts as stopped.
  Json seq{{"st", {{"m0", "on"}}}, {"run", nullptr}};
  r = ok("trip", Json{{"scheme", args["scheme"]}, {"seq", seq}, {"id", "m1"}});
  EXPECT_EQ(r["msg"], "M2 现在没有运行，先启动再试故障");
  EXPECT_EQ(r["seq"]["st"]["m1"], "off");
}

TEST(ControlApi, UnknownEquipmentIsRefusedInChinese) {
  Json args = preset(2);
  args["id"] = "m99";
  EXPECT_EQ(refusal("trip", args), "没有这台设备：m99");
  EXPECT_EQ(refusal("upstreamOf", args), "没有这台设备：m99");
  // args still carries the id m99, yet the refusal names b77, which comes from the state record.
  args["seq"] = Json{{"st", {{"b77", "on"}}}};
  EXPECT_EQ(refusal("resetFaults", args), "没有这台设备：b77");
  args["seq"] = Json{{"st", {{"m0", "running"}}}};
  EXPECT_EQ(refusal("resetFaults", args), "设备 m0 的状态不认识：\"running\"");
  EXPECT_FALSE(refusal("advance", preset(2)).empty()) << "dt is required";
}

// A sequencer record is checked whole before anything runs: a record the
// sequencer could not have written is refused, not repaired.
TEST(ControlApi, ASequenceRecordTheSequencerCouldNotHaveWrittenIsRefused) {
  Json args = preset(2);
  // A genuine run is the base, so each case below differs from a valid record in one respect.
  const Json run = ok("stopAll", args)["seq"]["run"];
  const int ids = static_cast<int>(run["ids"].size());
  const std::string kRange = "seq.run.k 要是 0 到 " + std::to_string(ids) + " 之间的整数";
  // Copies the run and replaces one key. A discarded value asks for the key to be erased, which
  // leaves null usable as an ordinary value.
  auto with = [&](const char* key, Json v) {
    Json r = run;
    if (v.is_discarded()) r.erase(key);
    else r[key] = std::move(v);
    return r;
  };
  const Json gone(Json::value_t::discarded);
  Json twice = run;
  twice["ids"].push_back(run["ids"][0]);
  // The k cases cover a fraction, one step past each end, figures too large for an int, a wrong
  // type and a missing key. Converting 1e20 to int would be undefined, so the range has to be
  // settled before any conversion.
  const std::pair<Json, std::string> cases[] = {
      {with("ids", Json::array()), "seq.run.ids 是空的，没有要启动或停的设备"},
      {twice, "seq.run.ids 里设备 " + run["ids"][0].get<std::string>() + " 出现了两次"},
      {with("k", 2.7), kRange},
      {with("k", ids + 1), kRange},
      {with("k", -1), kRange},
      {with("k", 1e20), kRange},
      {with("k", -1e20), kRange},
      {with("k", "1"), kRange},
      {with("k", gone), kRange},
      {with("dir", gone), "seq.run.dir 要是 start 或 stop"},
      {with("dir", "up"), "seq.run.dir 要是 start 或 stop"},
  };
  // A valid dt leaves the run as the reason for the refusal.
  args["dt"] = 0;
  for (const auto& [bad, says] : cases) {
    args["seq"] = Json{{"st", Json::object()}, {"run", bad}};
    EXPECT_EQ(refusal("advance", args), says) << bad.dump();
  }
  // Its edges pass: k at 0 and at the number of ids.
  for (int k : {0, ids}) {
    args["seq"] = Json{{"st", Json::object()}, {"run", with("k", k)}};
    ok("advance", args);
  }
}

TEST(ControlApi, AStepOfTimeMustBeARealFigureNotBelowZero) {
  Json args = preset(2);
  args["seq"] = ok("stopAll", args)["seq"];
  args["seq"]["run"]["left"] = 0;
  // 1e308 * 10 is infinity, which the Json object still holds as a number, so a type check alone
  // would let it through.
  for (const Json& dt : {Json(-5), Json(-1e-9), Json(nullptr), Json("1"), Json(1e308 * 10)}) {
    args["dt"] = dt;
    EXPECT_EQ(refusal("advance", args), "dt 要是不小于 0 的数") << dt.dump();
  }
  // Zero is the lowest step allowed. The refused calls left args["seq"] as it was, so this advance
  // still stops the first machine.
  args["dt"] = 0;
  EXPECT_EQ(ok("advance", args)["msg"], "停 M1 RGV-490×110II，等 10 秒让后面的料走空（演示按 10 倍速）");
}

TEST(ControlApi, DiagramAnswersItsRecordUnderShortKeys) {
  const Json d = ok("layoutControlDiagram", preset(0));
  const Json plant = ok("evaluatePlant", preset(0));
  ASSERT_EQ(d["at"].size(), plant["S"]["steps"].size());
  for (const char* k : {"m", "c", "l", "low", "y"}) EXPECT_TRUE(d["at"][0].contains(k)) << k;
  EXPECT_EQ(d["pl"].size(), plant["Y"]["piles"].size());
  EXPECT_GE(d["cols"].get<int>(), 3);
  EXPECT_GT(d["H"].get<double>(), 0);
  ASSERT_FALSE(d["ch"].empty());
  for (const Json& c : d["ch"]) {
    const Json& first = plant["Y"]["B"][c["b"][0].get<int>()];
    // A belt whose target t is negative runs to a stockpile, so its route must name a pile in p; a
    // route to a machine has null there.
    if (first["t"].get<int>() >= 0) EXPECT_TRUE(c["p"].is_null());
    else EXPECT_TRUE(c["p"].is_number());
  }
}

}  // namespace
}  // namespace vude::api
