#pragma once
// The scheme record (the user's whole design) and its step records.
//
// These are the stored records: field names follow the stored JSON keys, and
// every key this build does not know (or a known key holding a value of the
// wrong type) is carried in `extra` and written back unchanged.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vude::scheme {

using Json = nlohmann::ordered_json;

// Outlet targets besides step ids.
inline constexpr std::string_view kProduct = "P";   // outlet is a product (stockpile)
inline constexpr std::string_view kJoinNext = "+";  // screen outlet joined to the next one
inline constexpr std::string_view kPileKeyPrefix = "P:";  // shared product belt key "P:" + step id

// A target that names one of the above, never a step, even if a stored step
// claims it as its id.
inline bool isOutletMarker(std::string_view t) {
  return t.empty() || t == kProduct || t == kJoinNext || t.substr(0, 2) == kPileKeyPrefix;
}

inline constexpr const char* kDefaultSchemeName = "破碎筛分生产线";  // an empty name entry becomes this
inline constexpr double kDefaultTopMm = 800;  // feed lump the balance assumes when `top` is absent
inline constexpr double kMinMeshMm = 0.5;     // no screen deck has a finer aperture

struct PlanPoint {
  double x = 0;  // [m]
  double z = 0;  // [m]
};

// Routing a step had before it joined a group, restored when it leaves.
struct GroupBackup {
  std::optional<std::string> to;  // its own outlet target
  std::optional<std::string> at;  // the head's outlet target
  std::vector<std::pair<std::string, int>> src;  // [step id, outlet index] that fed it
  Json extra = Json::object();
};

struct Step {
  std::string id;
  std::string m;  // model name, a catalog key
  int n = 1;      // identical units in parallel, >= 1
  std::vector<std::string> to;  // outlet targets: step id, "P" or "+"
  // Belt key per outlet, parallel to `to`; "" stands for 0 (own belt).
  // Empty list: absent.
  std::vector<std::string> sh;
  std::optional<std::string> par;  // group head (crushers only)
  bool sep = false;                // with `par`: only the feed is shared
  std::optional<double> css;       // setting [mm]
  std::optional<int> ch;           // chamber index
  std::optional<int> po;           // VSI motor option index
  std::optional<std::string> use;  // VSI duty "整形" / "制砂"
  std::vector<double> mesh;        // screen apertures [mm], top deck first; empty: absent
  std::vector<double> split;       // [%] per outlet sent to outlet 0's target; empty: absent
  std::vector<std::optional<std::string>> pn;  // product name per outlet; nullopt = unnamed (null)
  std::optional<std::string> title;  // user's process name, <= 10 characters
  std::optional<int> r;    // quarter turns 0..3
  std::optional<int> d;    // group head: row direction 0 横排 / 1 竖排
  std::optional<int> go;   // explicit position within the group row, >= 1
  std::optional<int> pd;   // side of a member relative to its head: -1 before, 1 after
  std::optional<double> x; // manual plan position [m]
  std::optional<double> z; // manual plan position [m]
  std::map<int, PlanPoint> pp;     // outlet index -> manual stockpile centre
  std::optional<std::string> at;   // step this one stands beside (shared outlet belt)
  std::optional<std::string> ob;   // outlet 0's target before it joined a shared belt
  std::optional<GroupBackup> bk;
  std::optional<std::string> np;   // neighbour the user declined to group with
  Json extra = Json::object();
};

struct Room {
  std::optional<double> x;  // [m]
  std::optional<double> z;  // [m]
  std::optional<int> r;     // quarter turns 0..3
  bool off = false;         // no building placed
  Json extra = Json::object();
};

struct Scheme {
  std::string name;
  std::string rock;
  double tph = 0;           // plant feed rate [t/h]
  std::optional<double> top;  // largest raw-material lump [mm]
  std::vector<Step> steps;
  std::optional<Room> room;
  std::map<std::string, std::string> walk;  // belt key -> "L" / "R" / "B" / "N"
  Json extra = Json::object();
};

// --- JSON in and out ---------------------------------------------------------
// Reading is lenient: a scheme that is not an object, or whose `steps` is not
// a list, reads as a scheme without steps (check `isValidScheme` first). Every
// step's `n` becomes max(1, its whole part), a missing or non-numeric `n`
// giving 1 — the unit-count rule applied when a scheme is loaded.
Scheme schemeFromJson(const Json& j);
Step stepFromJson(const Json& j);
Json toJson(const Scheme& s);
Json toJson(const Step& s);

// --- construction ------------------------------------------------------------
// {name "新方案", rock "玄武岩", tph 200, top 600, no steps}.
Scheme newScheme();

// A new step of `model`. Fields set in `given` replace the defaults: an empty
// `id` gets a fresh identifier, an empty `to` becomes ["P"], and a given
// `ch`, `css` or `mesh` is kept; otherwise the chamber, setting and screen
// apertures get their defaults, and a screen's `to` is padded with "P" to
// one outlet per deck plus the undersize.
Step newStep(const std::string& model, Step given = {});

// The JSON face of `newStep`: `overrides` is laid over the defaults key by
// key (unknown keys kept).
Step newStepFromJson(const std::string& model, const Json& overrides);

// A fresh step identifier "s" + running number + three random characters of
// 0-9a-z, different from every id already in `in` (when given).
std::string newStepId(const Scheme* in = nullptr);

// --- validity ----------------------------------------------------------------
// Why a stored value cannot be loaded as a scheme (Chinese text), or nullopt
// when it can: it must be an object with a list `steps` in which every step
// is an object whose `m` is a known model and whose `to` is a list.
std::optional<std::string> schemeProblem(const Json& value);
bool isValidScheme(const Json& value);
// Typed form: every step's model is known to the catalog.
bool isValidScheme(const Scheme& s);

// --- lookups and groups ------------------------------------------------------
// Index of the step with this id, or -1. Ids "P", "+" and "P:..." never match.
int indexOf(const Scheme& s, std::string_view id);
const Step* findStep(const Scheme& s, std::string_view id);

// The head for a member without `sep`, otherwise the step itself.
const Step& headOf(const Scheme& s, const Step& step);
int headIndex(const Scheme& s, int i);

// Restores the group invariants in place: `par` names an existing head that
// is itself ungrouped and both are crushers; no outlet targets a member; full
// members carry the head's outlet and belt key.
void normaliseGroups(Scheme& s);

}  // namespace vude::scheme
