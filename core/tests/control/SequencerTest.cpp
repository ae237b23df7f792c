/*
 * Takes a nine-node line through start, stop, trip, reset and emergency stop, checking node states
 * and messages. Each sequencer call receives a state and returns a new one with an optional
 * message, so a test must carry the returned state into its next call. startAll and stopAll only
 * set up a run; the first advance handles its first node, and a later advance moves on once the
 * current wait is used up. Trip and emergency stop act at once and drop the run.
 */
#include "control/Sequencer.h"

#include <gtest/gtest.h>

#include "ControlFixture.h"

namespace vude::control {
namespace {

using test::orderIds;

class SequencerTest : public ::testing::Test {
 protected:
  plant::Evaluation e = test::simpleLine();
  // Must stay declared after e: members are initialised in declaration order, and this initialiser
  // changes two belt lengths in e before numbering it.
  Numbering n = [this] {
    e.R.B[4].L = 25;  // product belt
    e.R.B[3].L = 19;  // return belt
    return numberEquipment(e);
  }();

  // The id must exist in the line, since indexOf answers -1 for an unknown one and that would
  // index outside st.
  NodeState at(const SeqState& s, const char* id) const { return s.st[n.indexOf(id)]; }
  // Joins all nodes into one string, so a failed comparison shows which node differs.
  std::string states(const SeqState& s) const {
    std::string out;
    for (std::size_t v = 0; v < n.nodes.size(); ++v) out += n.nodes[v].id + "=" + stateKey(s.st[v]) + " ";
    return out;
  }
  // Runs the sequence to its end one wait at a time; the messages in order.
  std::vector<std::string> play(SeqState& s, double dt = 1000) const {
    // The default step of 1000 s outlasts every wait in this line, so each advance finishes one
    // wait. s is updated in place and ends without a run.
    std::vector<std::string> msgs;
    // The guard ends the loop if a faulty sequence never finishes; this line needs only ten calls.
    for (int guard = 0; s.run && guard < 100; ++guard) {
      SeqStep r = advance(n, s, dt);
      if (r.msg) msgs.push_back(*r.msg);
      s = r.seq;
    }
    return msgs;
  }
};

// A second press of the same button while its sequence runs: nothing
// changes, no message; the other button still takes over.
TEST_F(SequencerTest, ARepeatedPressDuringItsOwnSequenceIsIgnored) {
  struct Case {
    const char* what;
    SeqStep (*press)(const Numbering&, SeqState);
    SeqState from;
    double into;  // plant seconds into the sequence when pressed again
  };
  const Case cases[] = {
      {"start, 2 s before a machine is up", startAll, emergencyStop(n, allRunning(n)).seq, 5 + 8},
      {"stop, during a belt's run-empty wait", stopAll, allRunning(n), 10 + 3},
  };
  for (const Case& c : cases) {
    SeqState s = c.press(n, c.from).seq;
    // The zero step handles the first node and begins its wait without using any of it.
    s = advance(n, s, 0).seq;
    s = advance(n, s, 5).seq;  // the first wait is 5 s (start) or 10 s (stop) long
    // For the start case, 5 s ends the first belt's wait and 8 s more leaves 2 s of the screen's
    // 10. For the stop case, the two steps together outlast the feeder's 10 s, so belt 1# is in
    // its wait.
    s = advance(n, s, c.into - 5).seq;
    const SeqStep again = c.press(n, s);
    EXPECT_FALSE(again.msg) << c.what;
    EXPECT_EQ(states(again.seq), states(s)) << c.what;
    ASSERT_TRUE(again.seq.run) << c.what;
    // Both the position and the remaining wait must survive; a restarted run would differ in them
    // even where the node states matched.
    EXPECT_EQ(again.seq.run->next, s.run->next) << c.what;
    EXPECT_EQ(again.seq.run->leftS, s.run->leftS) << c.what;
    // The opposite button starts its own sequence.
    const SeqStep other = (c.press == startAll ? stopAll : startAll)(n, s);
    ASSERT_TRUE(other.seq.run) << c.what;
    EXPECT_NE(other.seq.run->start, s.run->start) << c.what;
  }
}

TEST_F(SequencerTest, StartRunsInStartOrderOneNodeAtATime) {
  // An emergency stop of a running line is the short way to a state with every node off.
  SeqState s = emergencyStop(n, allRunning(n)).seq;
  SeqStep r = startAll(n, s);
  EXPECT_FALSE(r.msg) << "the first node is handled by the next advance";
  s = r.seq;
  r = advance(n, s, 0);
  ASSERT_TRUE(r.msg);
  EXPECT_EQ(*r.msg, "第 1 步：启动 5# B800 × 25 m，等 5 秒确认运行正常（演示按 10 倍速）");
  s = r.seq;
  EXPECT_EQ(at(s, "b4"), NodeState::Starting);
  // The 5 s wait is split in two: 4.9 s passes silently, then the last 0.1 s turns b4 on and
  // starts m2 in the same call.
  r = advance(n, s, 4.9);
  EXPECT_FALSE(r.msg);
  EXPECT_EQ(at(r.seq, "b4"), NodeState::Starting);
  r = advance(n, r.seq, 0.1);
  ASSERT_TRUE(r.msg);
  EXPECT_EQ(*r.msg, "第 2 步：启动 M3 2CSQ-3072，等 10 秒确认运行正常（演示按 10 倍速）");
  EXPECT_EQ(at(r.seq, "b4"), NodeState::On);
  EXPECT_EQ(at(r.seq, "m2"), NodeState::Starting);
  // A long step does not skip nodes: each call handles one, and the next
  // wait starts afresh.
  r = advance(n, r.seq, 500);
  EXPECT_EQ(at(r.seq, "m2"), NodeState::On);
  EXPECT_EQ(at(r.seq, "b3"), NodeState::Starting);
  EXPECT_DOUBLE_EQ(r.seq.run->leftS, 5);
  s = r.seq;
  const std::vector<std::string> rest = play(s);
  // Three of the nine nodes were begun above, so six start messages and the closing one remain.
  ASSERT_EQ(rest.size(), 7u);
  EXPECT_EQ(rest[3], "第 7 步：启动 M2 JKQ-1200×1500II，等 30 秒确认运行正常（演示按 10 倍速）");
  EXPECT_EQ(rest.back(), "全线启动完成，可以给料了。");
  EXPECT_EQ(states(s), states(allRunning(n)));
  EXPECT_EQ(*startAll(n, s).msg, "已经全线运行");
}

TEST_F(SequencerTest, StopRunsBackwardsAndWaitsForTheBeltsToRunEmpty) {
  SeqState s = stopAll(n, allRunning(n)).seq;
  EXPECT_EQ(states(s), states(allRunning(n))) << "states are not touched before the first advance";
  const std::vector<std::string> msgs = play(s);
  // Nine stop messages and the closing one.
  ASSERT_EQ(msgs.size(), 10u);
  EXPECT_EQ(msgs[0], "停 M1 RGV-600×180，等 10 秒让后面的料走空（演示按 10 倍速）");
  // The belt waits fit 5 s plus half a second per metre, rounded up: 20 m gives 15, 19 m gives
  // 14.5 and so 15, 25 m gives 17.5 and so 18.
  EXPECT_EQ(msgs[1], "停 1# B800 × 20 m，等 15 秒让后面的料走空（演示按 10 倍速）");
  EXPECT_EQ(msgs[6], "停 4# B800 × 19 m，等 15 秒让后面的料走空（演示按 10 倍速）") << "14.5 rounds up";
  EXPECT_EQ(msgs[8], "停 5# B800 × 25 m，等 18 秒让后面的料走空（演示按 10 倍速）");
  EXPECT_EQ(msgs[9], "全线停止，皮带上的料已经走空。");
  for (NodeState st : s.st) EXPECT_EQ(st, NodeState::Off);
  EXPECT_EQ(*stopAll(n, s).msg, "已经全部停止");
}

TEST_F(SequencerTest, StopDuringAStartAlsoStopsTheStartingNode) {
  SeqState s = startAll(n, emergencyStop(n, allRunning(n)).seq).seq;
  s = advance(n, s, 0).seq;   // b4 starting
  s = advance(n, s, 5).seq;   // b4 on, m2 starting
  ASSERT_EQ(at(s, "m2"), NodeState::Starting);
  s = stopAll(n, s).seq;
  ASSERT_TRUE(s.run);
  EXPECT_FALSE(s.run->start);
  // Only the two nodes that are on or starting enter the run, in reverse start order, so the
  // screen stops before the product belt it feeds.
  EXPECT_EQ(s.run->nodes, (std::vector<int>{n.indexOf("m2"), n.indexOf("b4")}));
  play(s);
  for (NodeState st : s.st) EXPECT_EQ(st, NodeState::Off);
}

// The message lists the locked nodes in node order, machines before belts, not in start order.
TEST_F(SequencerTest, TripLocksEverythingThatFeedsIt) {
  struct Case {
    const char* id;
    std::string msg;
    std::vector<const char*> locked;
  };
  const std::vector<Case> cases{
      {"b4", "5# B800 × 25 m 故障停。给它送料的 M1、M2、M3、M4、1#、2#、3#、4# 马上联锁停，免得堆料；后面的继续开，把皮带上的料走空。",
       {"m0", "m1", "m2", "m3", "b0", "b1", "b2", "b3"}},
      {"m0", "M1 RGV-600×180 故障停。给它送料的 设备没有；后面的继续开，把皮带上的料走空。", {}},
      // Inside the circuit the screen and the circuit's belts reach the cone.
      {"m3", "M4 QMC-675 故障停。给它送料的 M1、M2、M3、1#、2#、3#、4# 马上联锁停，免得堆料；后面的继续开，把皮带上的料走空。",
       {"m0", "m1", "m2", "b0", "b1", "b2", "b3"}},
  };
  for (const Case& c : cases) {
    const SeqStep r = trip(n, allRunning(n), n.indexOf(c.id));
    ASSERT_TRUE(r.msg) << c.id;
    EXPECT_EQ(*r.msg, c.msg);
    EXPECT_EQ(at(r.seq, c.id), NodeState::Trip);
    // Each list of locked nodes is complete: a node missing from it must still be On, so one lock
    // too many fails just like one too few.
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
      const std::string& id = n.nodes[v].id;
      if (id == c.id) continue;
      const bool locked = std::find(c.locked.begin(), c.locked.end(), id) != c.locked.end();
      EXPECT_EQ(r.seq.st[v], locked ? NodeState::Lock : NodeState::On) << c.id << " trips, " << id;
    }
  }
}

TEST_F(SequencerTest, TripDropsTheSequenceAndOnlyRunningNodesLock) {
  SeqState s = allRunning(n);
  // Both nodes feed m1, but only the starting belt can lock. The feeder is already off, so it
  // stays Off and the message leaves it out.
  s.st[n.indexOf("m0")] = NodeState::Off;
  s.st[n.indexOf("b0")] = NodeState::Starting;
  s = stopAll(n, s).seq;
  const SeqStep r = trip(n, s, n.indexOf("m1"));
  EXPECT_FALSE(r.seq.run);
  EXPECT_EQ(at(r.seq, "m0"), NodeState::Off);
  EXPECT_EQ(at(r.seq, "b0"), NodeState::Lock);
  EXPECT_EQ(*r.msg, "M2 JKQ-1200×1500II 故障停。给它送料的 1# 马上联锁停，免得堆料；后面的继续开，把皮带上的料走空。");
  // m1 is already tripped, so a second trip is turned down and changes no state.
  const SeqStep again = trip(n, r.seq, n.indexOf("m1"));
  EXPECT_EQ(*again.msg, "M2 现在没有运行，先启动再试故障");
  EXPECT_EQ(states(again.seq), states(r.seq));
}

TEST_F(SequencerTest, StartIsRefusedAfterATripUntilResetThenStartsOnlyStoppedNodes) {
  SeqState s = trip(n, allRunning(n), n.indexOf("m1")).seq;  // locks m0, b0
  const SeqStep refused = startAll(n, s);
  EXPECT_EQ(*refused.msg, "先点“故障复位”，再启动");
  EXPECT_FALSE(refused.seq.run);
  // Reset turns both Trip and Lock into Off and leaves running nodes alone; nothing starts again
  // until startAll.
  const SeqStep reset = resetFaults(n, s);
  EXPECT_EQ(*reset.msg, "故障已复位。点“一键启动”，只启动停着的设备。");
  EXPECT_EQ(at(reset.seq, "m1"), NodeState::Off);
  EXPECT_EQ(at(reset.seq, "m0"), NodeState::Off);
  EXPECT_EQ(at(reset.seq, "b4"), NodeState::On);
  s = startAll(n, reset.seq).seq;
  ASSERT_TRUE(s.run);
  EXPECT_EQ(s.run->nodes, (std::vector<int>{n.indexOf("m1"), n.indexOf("b0"), n.indexOf("m0")}));
  const std::vector<std::string> msgs = play(s);
  // The step number is the node's place in the full start order, so a run of three nodes begins at
  // step 7 rather than 1.
  EXPECT_EQ(msgs.front(), "第 7 步：启动 M2 JKQ-1200×1500II，等 30 秒确认运行正常（演示按 10 倍速）");
  EXPECT_EQ(states(s), states(allRunning(n)));
}

TEST_F(SequencerTest, EmergencyStopStopsEverythingAtOnce) {
  // The emergency stop comes in the middle of a stop run, with the feeder already off and the rest
  // still on.
  SeqState s = stopAll(n, allRunning(n)).seq;
  s = advance(n, s, 0).seq;
  const SeqStep r = emergencyStop(n, s);
  EXPECT_EQ(*r.msg, "急停：全线同时停。再启动前先检查皮带上有没有压料。");
  EXPECT_FALSE(r.seq.run);
  for (NodeState st : r.seq.st) EXPECT_EQ(st, NodeState::Off);
  EXPECT_FALSE(advance(n, r.seq, 1).msg) << "nothing left to advance";
}

}  // namespace
}  // namespace vude::control
