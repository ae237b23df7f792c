#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The catalog record: what the catalog knows about one machine model.
// Field names follow the stored short keys (`m`, `f`, `c`, `q`, ...).
namespace vude::catalog {

// The machine kind decides which fields a record carries and how the rest of
// the system treats it.
enum class Kind {
  feeder,   // grizzly, vibrating and apron feeders
  mbin,     // intermediate surge bin (with a vibrating feeder under it)
  jaw,      // jaw crusher
  cone,     // cone crusher, single setting range or crushing chambers
  impact,   // impact and hammer crusher
  vsi,      // vertical-shaft impact crusher / sand maker
  hpgr,     // high-pressure roller mill
  screen,   // vibrating screen
  washer,   // sand washer
  mobile,   // mobile crushing station
  mscreen,  // wheeled screening station
};

// "feeder", "mbin", ... as stored.
std::string_view kindKey(Kind k);
// The kind for a stored key; nothing for any other text.
std::optional<Kind> kindFromKey(std::string_view key);

// [min, max] of a setting range [mm], or [low, high] of a capacity [t/h].
struct Range {
  double lo = 0;
  double hi = 0;
  friend bool operator==(const Range&, const Range&) = default;
};

// One row of a chamber's capacity table.
struct CapacityRow {
  double settingMm = 0;
  double low = 0;   // [t/h]
  double high = 0;  // [t/h]
  friend bool operator==(const CapacityRow&, const CapacityRow&) = default;
};

// A crushing chamber of a cone crusher; `t` rises in setting.
struct Chamber {
  std::string n;  // name, e.g. "MF 中细"
  double f = 0;   // largest feed lump [mm]
  std::vector<CapacityRow> t;
  friend bool operator==(const Chamber&, const Chamber&) = default;
};

// A motor option of a VSI crusher.
struct MotorOption {
  std::string p;    // power text
  double low = 0;   // [t/h]
  double high = 0;  // [t/h]
  friend bool operator==(const MotorOption&, const MotorOption&) = default;
};

// Optional fields are absent when the data gives nothing (never zero).
// Text fields `look`, `voice`, `use`, `inner`, `psrc` are absent when empty.
struct Record {
  std::string m;       // model name, the registry key (exact text, "×" included)
  std::string sid;     // series code; "mine" for a user-created product
  std::string series;  // series name
  std::string cat;     // library category
  Kind kind = Kind::feeder;
  std::string look;    // 3D variant: apron, orange, multi, spring, multio, linear
  std::string voice;   // narration clip family
  std::string note;    // remark on the data's source
  double price = 0;    // unit price [yuan]; 0 = unknown

  std::optional<double> f;  // largest feed lump [mm]
  std::optional<Range> c;   // setting range [mm], hi > lo
  std::optional<Range> q;   // rated capacity per unit [t/h]; bins [0, max]
  std::string p;            // installed power text ("2×220", "11/15", "5.5-18.5")
  std::optional<double> w;  // weight [t]

  std::vector<Chamber> ch;  // chamber options (cones); empty = none
  std::optional<int> dch;   // chamber a new step starts with
  std::vector<MotorOption> po;  // VSI motor options; empty = none
  std::string use;          // VSI default duty: "制砂" or "整形"
  std::optional<double> vol;  // bin volume [m³]
  std::optional<double> dia;  // HPGR roll diameter [mm]
  std::optional<double> W;    // screen deck width [m]
  std::optional<double> l;    // screen deck length [m]
  std::optional<int> k;       // screen decks, 1..4
  std::string inner;        // crusher inside a mobile station: "jaw" or "impact"
  bool track = false;       // tracked mobile station
  bool mine = false;        // comes from the user's products
  std::string psrc;         // price source: "自己填的价" / "自己改的价"

  // Keys this model does not know, kept as JSON texts in stored order so that
  // a stored product survives a round trip unchanged.
  std::vector<std::pair<std::string, std::string>> extra;

  friend bool operator==(const Record&, const Record&) = default;
};

// True for `screen` and `mscreen`.
bool isScreen(Kind k);
inline bool isScreen(const Record& r) { return isScreen(r.kind); }
// True for `jaw`, `cone`, `impact`, `vsi`, `hpgr` and `mobile`.
bool isCrusher(Kind k);
inline bool isCrusher(const Record& r) { return isCrusher(r.kind); }
// Feeders and the kinds `mbin`, `mobile`, `mscreen` always run as one unit.
bool isSingleUnit(Kind k);
inline bool isSingleUnit(const Record& r) { return isSingleUnit(r.kind); }
// Most identical units one step may have: 1 for the single-unit kinds, 4 for
// screens and washers, 6 for every other machine. A model the catalog does
// not know is held to the largest of these.
inline constexpr int kMostScreenUnits = 4;
inline constexpr int kMostUnits = 6;
int maxUnits(Kind k);

}  // namespace vude::catalog
