#pragma once
// Size-distribution mass balance of a scheme: what reaches every step, what
// every outlet carries, which products leave the plant, and how loaded each
// machine is.
#include <optional>
#include <string>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::api {
class JsonWriter;
}

namespace vude::flow {

enum class WarnLevel { Bad, Tight };

// Load ratios q / cap beyond which a machine is short of capacity ("不够")
// or tight ("偏紧"). Every reader of a load takes its status from the load
// record or these two figures.
inline constexpr double kOverloadRatio = 1.02;
inline constexpr double kTightRatio = 0.92;

// How a machine copes with its load: within its rating, tight, short of
// capacity, or not to be judged (material arrives, no rated capacity known).
enum class LoadStatus { Ok, Tight, Over, Unknown };

struct Warning {
  WarnLevel level = WarnLevel::Tight;
  std::string text;
};

// What one outlet carries, before "+" joining.
struct OutletFlow {
  double q = 0;    // [t/h]
  double d = 0;    // size passing 95 % [mm]
  double d50 = 0;  // size passing 50 % [mm]
};

// Load of one step (entry i of `st`).
struct StepLoad {
  double all = 0;  // total entering [t/h]
  double by = 0;   // fraction of `all` bypassing the crusher through the grizzly
  double q = 0;    // load to process: all × (1 − by) [t/h]
  double cap = 0;  // rated capacity of all units, high end [t/h]
  double lo = 0;   // rated capacity of all units, low end [t/h]
  double r = 0;    // load ratio q / cap
  int need = 1;    // units needed
  double d97 = 0;  // size 97 % of the entering material passes [mm]
  LoadStatus status = LoadStatus::Ok;  // written as "st"
  std::vector<OutletFlow> outs;  // one per outlet, in outlet order
  std::vector<Warning> warn;
};

// Where an outlet's material really goes once "+" chains are followed.
struct OutletDest {
  std::string target;  // step id, "P", or a text naming no step
  int j = 0;           // the outlet index whose target that is
  int step = -1;       // index of the target step, -1 when it names none
};

struct Product {
  std::string s;  // id of the step whose outlet makes it
  int j = 0;      // outlet index
  double q = 0;   // [t/h]
  double lo = 0;  // lower size bound [mm]
  std::optional<double> hi;  // upper size bound [mm], nullopt: no upper bound
  double d = 0;   // size passing 60 % of the outlet's own stream [mm]
  std::string name;  // entry j of the step's `pn`, or ""
};

// The flow result.
struct FlowResult {
  std::vector<StepLoad> st;   // per step, in step order
  std::vector<Product> prods; // step order, then outlet order
  bool bad = false;           // recirculating load ran away or did not settle
  std::vector<std::vector<OutletDest>> dest;  // [step][outlet] -> effective target
  int passes = 0;     // passes run
  double change = 0;  // largest change of an entering total in the last pass [t/h]
};

// The status of a load from its q, cap and r; the step's load warning, when
// it has one, comes first among its warnings and says the same in words.
LoadStatus loadStatus(const StepLoad& load);
// "ok", "tight", "over" or "unknown".
const char* statusKey(LoadStatus status);

// Applies `normaliseGroups` to the scheme in place, then balances it. Steps
// whose model the catalog does not know take part as pass-through steps
// without capacity (check `isValidScheme` before).
FlowResult massBalance(scheme::Scheme& s);

// Sets every step's `n` from the loads, four rounds in a row (group feed
// shares depend on the unit counts).
void autoCount(scheme::Scheme& s);

// JSON of the flow result under its short keys; `dest` as a table
// [step][outlet] -> [target, outlet index].
scheme::Json toJson(const FlowResult& f);
scheme::Json toJson(const Product& p);
// The same records written straight as text (see api/JsonWriter.h).
void write(api::JsonWriter& w, const FlowResult& f);
void write(api::JsonWriter& w, const Product& p);
Product productFromJson(const scheme::Json& j);

}  // namespace vude::flow
