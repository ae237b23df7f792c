#pragma once
// The start/stop sequencer of the control screen: start and stop sequences
// that handle one piece of equipment at a time, trips with their interlocks,
// fault reset and emergency stop. Plain state in, plain state out.
#include <optional>
#include <string>
#include <vector>

#include "control/Numbering.h"

namespace vude::control {

enum class NodeState { On, Starting, Off, Trip, Lock };

// "on", "starting", "off", "trip", "lock".
const char* stateKey(NodeState s);
std::optional<NodeState> stateFromKey(std::string_view key);
// "运行", "启动中", "停止", "故障", "联锁停".
const char* stateLabel(NodeState s);

// A start or stop sequence in progress.
struct Sequence {
  std::vector<int> nodes;  // node indices, in the order they are handled
  int next = 0;            // index into `nodes` of the next one
  double leftS = 0;        // [plant s] left on the current wait
  bool start = true;       // start sequence; false: stop sequence
};

struct SeqState {
  std::vector<NodeState> st;    // per node, N order
  std::optional<Sequence> run;  // nothing while no sequence runs
};

// What an operation leaves: the new state and its status message, if any.
struct SeqStep {
  SeqState seq;
  std::optional<std::string> msg;
};

// The screen's opening state: everything running, no sequence.
SeqState allRunning(const Numbering& n);

SeqStep startAll(const Numbering& n, SeqState s);
SeqStep stopAll(const Numbering& n, SeqState s);
SeqStep trip(const Numbering& n, SeqState s, int node);
SeqStep resetFaults(const Numbering& n, SeqState s);
SeqStep emergencyStop(const Numbering& n, SeqState s);
// Moves a running sequence on by `dtS` plant seconds; handles at most one
// node per call.
SeqStep advance(const Numbering& n, SeqState s, double dtS);

// [plant s] how long a stop sequence waits after stopping this node, so that
// what lies on the equipment after it runs off: half a belt's length plus 5,
// rounded half up, or 10 for a machine.
int stopWaitS(const Node& node);

}  // namespace vude::control
