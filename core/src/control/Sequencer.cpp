/*
 * Moves a plant's machines through starting and stopping one at a time; its whole memory is the
 * SeqState passed in and returned. startAll and stopAll only queue node indices in s.run; advance,
 * called with the seconds gone by, then switches at most one queued node over to its next state
 * when a wait runs out. trip and emergencyStop drop the queue at once. A Trip left in the state
 * makes startAll refuse until resetFaults or emergencyStop clears it.
 */
#include "control/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vude::control {
namespace {

constexpr int kMachineStopWaitS = 10;

// Starting counts too, so stopAll queues and trip locks a machine that is still coming up.
bool running(NodeState s) { return s == NodeState::On || s == NodeState::Starting; }

SeqStep say(SeqState s, std::string msg) { return {std::move(s), std::move(msg)}; }
SeqStep quiet(SeqState s) { return {std::move(s), std::nullopt}; }

// A state read back from the page may be shorter than the plant: a missing
// entry counts as stopped.
void fit(const Numbering& n, SeqState& s) { s.st.resize(n.nodes.size(), NodeState::Off); }

}  // namespace

const char* stateKey(NodeState s) {
  switch (s) {
    case NodeState::On: return "on";
    case NodeState::Starting: return "starting";
    case NodeState::Off: return "off";
    case NodeState::Trip: return "trip";
    case NodeState::Lock: return "lock";
  }
  return "off";
}

std::optional<NodeState> stateFromKey(std::string_view key) {
  // Compares with what stateKey returns, so the spelling lives in one place; a state missing from
  // this list would read back as nullopt.
  for (NodeState s : {NodeState::On, NodeState::Starting, NodeState::Off, NodeState::Trip, NodeState::Lock})
    if (key == stateKey(s)) return s;
  return std::nullopt;
}

const char* stateLabel(NodeState s) {
  switch (s) {
    case NodeState::On: return "运行";
    case NodeState::Starting: return "启动中";
    case NodeState::Off: return "停止";
    case NodeState::Trip: return "故障";
    case NodeState::Lock: return "联锁停";
  }
  return "停止";
}

int stopWaitS(const Node& node) {
  if (!node.isBelt()) return kMachineStopWaitS;
  // Half the length plus 5, rounded half up: a length of 25 gives 12.5 + 5 = 17.5, so 18 seconds.
  return static_cast<int>(std::floor(node.lengthM / 2.0 + 5 + 0.5));
}

SeqState allRunning(const Numbering& n) { return {std::vector<NodeState>(n.nodes.size(), NodeState::On), std::nullopt}; }

// A press repeated while its own sequence runs changes nothing: starting
// afresh would skip the wait in progress (stop) or put a machine that is
// nearly up back to stopped (start).
bool sameRunning(const SeqState& s, bool start) { return s.run && s.run->start == start; }

SeqStep startAll(const Numbering& n, SeqState s) {
  fit(n, s);
  if (sameRunning(s, true)) return quiet(std::move(s));
  if (std::find(s.st.begin(), s.st.end(), NodeState::Trip) != s.st.end())
    return say(std::move(s), "先点“故障复位”，再启动");
  Sequence run;
  for (int v : n.order)
    if (s.st[v] != NodeState::On) run.nodes.push_back(v);
  if (run.nodes.empty()) return say(std::move(s), "已经全线运行");
  // A node caught in Starting or Lock goes back to Off until advance reaches it; nodes already On
  // keep running.
  for (int v : run.nodes) s.st[v] = NodeState::Off;
  s.run = std::move(run);
  return quiet(std::move(s));
}

SeqStep stopAll(const Numbering& n, SeqState s) {
  fit(n, s);
  if (sameRunning(s, false)) return quiet(std::move(s));
  Sequence run;
  run.start = false;
  // Walks n.order backwards, the reverse of startAll. A start still in progress is replaced, and
  // its machines keep their state until their turn to stop.
  for (auto it = n.order.rbegin(); it != n.order.rend(); ++it)
    if (running(s.st[*it])) run.nodes.push_back(*it);
  if (run.nodes.empty()) return say(std::move(s), "已经全部停止");
  s.run = std::move(run);
  return quiet(std::move(s));
}

SeqStep advance(const Numbering& n, SeqState s, double dtS) {
  fit(n, s);
  if (!s.run) return quiet(std::move(s));
  Sequence& run = *s.run;
  // Time beyond the wait is not carried over: with 1 s left and dtS at 5, the next wait still
  // begins in full.
  run.leftS -= dtS;
  if (run.leftS > 0) return quiet(std::move(s));
  // The wait that just ended belonged to the previous node, so it becomes On before the end test
  // below; otherwise the last machine of a start would stay in Starting.
  if (run.start && run.next > 0) s.st[run.nodes[run.next - 1]] = NodeState::On;
  if (run.next >= static_cast<int>(run.nodes.size())) {
    // Copied first, since run refers into s.run and the reset destroys it.
    const bool start = run.start;
    s.run.reset();
    return say(std::move(s), start ? "全线启动完成，可以给料了。" : "全线停止，皮带上的料已经走空。");
  }
  const int v = run.nodes[run.next++];
  const Node& nd = n.nodes[v];
  std::string msg;
  if (run.start) {
    s.st[v] = NodeState::Starting;
    run.leftS = nd.gapS;
    msg = "第 " + std::to_string(nd.ord) + " 步：启动 " + nd.no + " " + nd.m + "，等 " + std::to_string(nd.gapS) +
          " 秒确认运行正常（演示按 10 倍速）";
  } else {
    s.st[v] = NodeState::Off;
    const int wait = stopWaitS(nd);
    run.leftS = wait;
    msg = "停 " + nd.no + " " + nd.m + "，等 " + std::to_string(wait) + " 秒让后面的料走空（演示按 10 倍速）";
  }
  return say(std::move(s), std::move(msg));
}

SeqStep trip(const Numbering& n, SeqState s, int node) {
  fit(n, s);
  // at() throws for an index outside the plant, before the unchecked s.st[node] below is reached.
  const Node& nd = n.nodes.at(node);
  if (s.st[node] != NodeState::On) return say(std::move(s), nd.no + " 现在没有运行，先启动再试故障");
  // With the queue left in place, advance could switch a locked feeder On again or overwrite the
  // Trip with Off.
  s.run.reset();
  s.st[node] = NodeState::Trip;
  std::string list;
  for (int u : upstreamOf(n, node)) {
    if (!running(s.st[u])) continue;
    s.st[u] = NodeState::Lock;
    if (!list.empty()) list += "、";
    list += n.nodes[u].no;
  }
  const bool locked = !list.empty();
  return say(std::move(s), nd.no + " " + nd.m + " 故障停。给它送料的 " + (locked ? list : std::string("设备没有")) +
                               (locked ? " 马上联锁停，免得堆料" : "") + "；后面的继续开，把皮带上的料走空。");
}

SeqStep resetFaults(const Numbering& n, SeqState s) {
  fit(n, s);
  for (NodeState& st : s.st)
    if (st == NodeState::Trip || st == NodeState::Lock) st = NodeState::Off;
  return say(std::move(s), "故障已复位。点“一键启动”，只启动停着的设备。");
}

SeqStep emergencyStop(const Numbering& n, SeqState s) {
  fit(n, s);
  s.run.reset();
  // Trip and Lock are wiped as well, so startAll works afterwards without resetFaults.
  std::fill(s.st.begin(), s.st.end(), NodeState::Off);
  return say(std::move(s), "急停：全线同时停。再启动前先检查皮带上有没有压料。");
}

}  // namespace vude::control
