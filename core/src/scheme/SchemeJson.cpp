// Scheme and step records to and from their stored JSON.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>

#include "api/Registry.h"
#include "catalog/Catalog.h"
#include "scheme/JsonNumber.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

// Keys read into typed fields; any other key is kept in `extra`.
constexpr std::initializer_list<const char*> kStepKeys = {
    "id", "m", "n", "to", "sh", "par", "sep", "css", "ch", "po", "use", "mesh", "split", "pn",
    "title", "r", "d", "go", "pd", "x", "z", "pp", "at", "ob", "bk", "np"};

// Ranges every stored number is brought into when a scheme is read, so that
// no stored value, however it got there, gives an absurd or non-finite
// figure. Unit counts are bounded by the kind's limit (catalog::maxUnits).
constexpr double kMinTph = 5, kMaxTph = 5000;          // [t/h], as the header clamps
constexpr double kMinTopMm = 20, kMaxTopMm = 2000;      // [mm], as the header clamps
constexpr double kMaxMeshMm = 1000;                     // [mm] screen apertures
constexpr double kMaxSettingMm = 1000;                  // [mm]; the rating keeps it in the model's range
constexpr double kPlanBoundM = 2000;                    // [m] either way from the plant's origin
constexpr int kMaxIndex = 1000;                         // chamber, motor option, row position

// NaN compares false with both bounds, so std::clamp would hand it back unchanged; it goes to the
// lower bound instead. Infinities land on the nearer bound.
double within(double v, double lo, double hi) {
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

// The % operator keeps the sign of its left side, so 4 is added before the second %: -1 gives -1,
// then 3, and 5 gives 1. The result is 0 to 3.
int quarterTurns(int r) { return ((r % 4) + 4) % 4; }

bool isKey(std::initializer_list<const char*> keys, const std::string& k) {
  for (const char* c : keys)
    if (k == c) return true;
  return false;
}

std::optional<std::string> text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

// Text is not converted here, unlike in unitCount; it yields nothing, so the callers can keep the
// raw value or put in a default.
std::optional<double> number(const Json& v) {
  if (v.is_number()) {
    double d = v.get<double>();
    if (std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// The 1e9 limit is checked before the cast, because converting a double outside the range of int
// is undefined. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
std::optional<int> integer(const Json& v) {
  auto d = number(v);
  if (!d || std::fabs(*d) > 1e9) return std::nullopt;
  return static_cast<int>(std::trunc(*d));
}

// An outlet target as stored; a non-text entry becomes its JSON text, which
// names no step, so its material leaves the balance as the page would treat it.
std::string target(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The load rule for `n`: max(1, whole part); text is read as a number, as the
// page's own number conversion would.
int unitCount(const Json& v) {
  // NaN stands for "no number"; null, arrays and objects keep it and end as 1 unit.
  double d = std::numeric_limits<double>::quiet_NaN();
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const char* b = s.c_str();
    char* e = nullptr;
    // strtod skips leading blanks itself and the loop below skips trailing ones, so that e must
    // then be at the end of the text. " 3 " gives 3, while "3 pcs" and empty text give NaN and so
    // 1.
    d = std::strtod(b, &e);
    while (*e == ' ' || *e == '\t' || *e == '\n' || *e == '\r') ++e;
    if (e == b || *e != '\0') d = std::numeric_limits<double>::quiet_NaN();
  } else if (v.is_boolean()) {
    d = v.get<bool>() ? 1 : 0;
  }
  if (!std::isfinite(d)) return 1;
  d = std::trunc(d);
  if (d < 1) return 1;
  // The cap is applied while the value is still a double, so a count such as 1e12 never reaches
  // the cast to int.
  return static_cast<int>(std::min<double>(d, catalog::kMostUnits));
}

// More lenient than unitCount: text counts up to where its number ends, so "12mm" gives 12, and
// text without a leading number gives 0. The caller clamps the result to the mesh limits.
double meshNumber(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return std::strtod(v.get<std::string>().c_str(), nullptr);
  return 0;
}

// Non-empty text is true, even "0", and so are arrays and objects, even empty ones. Only false, 0,
// empty text and null are false.
bool truthy(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get<std::string>().empty();
  return !v.is_null();
}

// Reads one typed field; on a type mismatch the raw value stays in `extra`.
template <class T>
void take(const Json& j, const char* key, std::optional<T>& out, Json& extra,
          std::optional<T> (*read)(const Json&)) {
  // A null counts as absent: neither the field nor extra receives it, so the key is gone when the
  // step is written again.
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  out = read(*it);
  // The field stays unset, so toJson skips it and appendExtra writes the raw value back under the
  // same key.
  if (!out) extra[key] = *it;
}

// Goes through double so that one template serves both int and double fields. An unset value stays
// unset rather than becoming lo.
template <class T>
void clampField(std::optional<T>& v, T lo, T hi) {
  if (v) v = static_cast<T>(within(static_cast<double>(*v), static_cast<double>(lo), static_cast<double>(hi)));
}

// Covers the typed fields only; raw values held in extra are left as they are. The unit count,
// mesh and split are limited where they are read.
void bringIntoRange(Step& s) {
  clampField(s.css, 0.0, kMaxSettingMm);
  clampField(s.ch, 0, kMaxIndex);
  clampField(s.po, 0, kMaxIndex);
  if (s.r) s.r = quarterTurns(*s.r);
  clampField(s.d, 0, 1);
  clampField(s.go, 1, kMaxIndex);
  // Only the direction is kept: -7 becomes -1, and 0 or more becomes 1.
  if (s.pd) s.pd = *s.pd < 0 ? -1 : 1;
  clampField(s.x, -kPlanBoundM, kPlanBoundM);
  clampField(s.z, -kPlanBoundM, kPlanBoundM);
  for (auto& [k, p] : s.pp) {
    p.x = within(p.x, -kPlanBoundM, kPlanBoundM);
    p.z = within(p.z, -kPlanBoundM, kPlanBoundM);
  }
}

// A known key with a value of the wrong type falls through to extra like an unknown key, so toJson
// can write it back.
GroupBackup backupFromJson(const Json& j) {
  GroupBackup b;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "to" && it->is_string()) {
      b.to = it->get<std::string>();
    } else if (k == "at" && it->is_string()) {
      b.at = it->get<std::string>();
    } else if (k == "src" && it->is_array()) {
      bool ok = true;
      for (const Json& e : *it) {
        // The size test guards e[0] and e[1], and the magnitude test precedes the cast to int. An
        // index of 1000 passes; 1001 makes the whole list unreadable.
        if (e.is_array() && e.size() >= 2 && e[0].is_string() && e[1].is_number()
            && std::fabs(e[1].get<double>()) <= kMaxIndex)
          b.src.emplace_back(e[0].get<std::string>(), static_cast<int>(e[1].get<double>()));
        else
          ok = false;
      }
      if (!ok) {  // keep a list we cannot read whole, rather than half of it
        b.src.clear();
        b.extra["src"] = *it;
      }
    } else {
      b.extra[k] = *it;
    }
  }
  return b;
}

Json toJson(const GroupBackup& b) {
  Json j = Json::object();
  if (b.to) j["to"] = *b.to;
  if (b.at) j["at"] = *b.at;
  // An empty list is still written as [], except when the raw list sits in extra; writing [] then
  // would block the raw one, as the loop below skips keys already present.
  if (!b.src.empty() || !b.extra.contains("src")) {
    Json src = Json::array();
    for (const auto& [id, k] : b.src) src.push_back(Json::array({id, k}));
    j["src"] = std::move(src);
  }
  for (auto it = b.extra.begin(); it != b.extra.end(); ++it)
    if (!j.contains(it.key())) j[it.key()] = *it;
  return j;
}

// A value that cannot be read as its field stays in extra under its own key, null included, except
// that a null "off" is read as false.
Room roomFromJson(const Json& j) {
  Room r;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "x" && number(*it)) r.x = within(*number(*it), -kPlanBoundM, kPlanBoundM);
    else if (k == "z" && number(*it)) r.z = within(*number(*it), -kPlanBoundM, kPlanBoundM);
    else if (k == "r" && integer(*it)) r.r = quarterTurns(*integer(*it));
    else if (k == "off" && (it->is_boolean() || it->is_number() || it->is_null())) r.off = truthy(*it);
    else r.extra[k] = *it;
  }
  return r;
}

Json toJson(const Room& r) {
  Json j = Json::object();
  if (r.x) j["x"] = jsonNumber(*r.x);
  if (r.z) j["z"] = jsonNumber(*r.z);
  if (r.r) j["r"] = *r.r;
  // Written only when set: a stored 1 comes back as true, while false, 0 or null leaves the key
  // out.
  if (r.off) j["off"] = true;
  for (auto it = r.extra.begin(); it != r.extra.end(); ++it)
    if (!j.contains(it.key())) j[it.key()] = *it;
  return j;
}

// Must run after the typed fields are written: a key already in j wins, and extra only fills the
// gaps.
void appendExtra(Json& j, const Json& extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it)
    if (!j.contains(it.key())) j[it.key()] = *it;
}

}  // namespace

// Whole values are stored as integers, so 20.0 is written as 20 and 12.5 stays as it is. The 9e15
// bound lies just below 2^53, up to which a double holds every whole number exactly. Non-finite
// values become null, as JSON has no form for them.
Json jsonNumber(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15)
    return static_cast<std::int64_t>(v);
  if (!std::isfinite(v)) return nullptr;
  return v;
}

// A record that is not an object gives a default step. Otherwise unknown keys go to extra first,
// then the typed fields are read, and the ranges are applied last.
Step stepFromJson(const Json& j) {
  Step s;
  if (!j.is_object()) return s;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!isKey(kStepKeys, it.key())) s.extra[it.key()] = *it;

  auto at = [&](const char* k) -> const Json* {
    auto it = j.find(k);
    return it == j.end() ? nullptr : &*it;
  };
  auto keepRaw = [&](const char* k) {
    if (const Json* v = at(k)) s.extra[k] = *v;
  };

  if (const Json* v = at("id")) {
    if (v->is_string()) s.id = v->get<std::string>();
    else keepRaw("id");
  }
  if (const Json* v = at("m")) {
    if (v->is_string()) s.m = v->get<std::string>();
    else keepRaw("m");
  }
  // The model must be read before this line, since the unit limit is looked up by s.m. A missing n
  // counts as 1.
  s.n = std::min(at("n") ? unitCount(*at("n")) : 1, catalog::maxUnitsOf(s.m));
  if (const Json* v = at("to")) {
    if (v->is_array()) {
      s.to.reserve(v->size());
      for (const Json& e : *v) s.to.push_back(target(e));
    } else {
      // A null also lands here, unlike for sh, mesh, split and pn, and is written back as null.
      keepRaw("to");
    }
  }
  if (const Json* v = at("sh")) {
    if (v->is_array()) {
      // An entry that is not text becomes an empty string so that later entries keep their
      // positions; toJson writes it as 0. [0, "a"] thus survives a round trip.
      for (const Json& e : *v) s.sh.push_back(e.is_string() ? e.get<std::string>() : std::string());
    } else if (!v->is_null()) {
      keepRaw("sh");
    }
  }
  take(j, "par", s.par, s.extra, text);
  if (const Json* v = at("sep")) s.sep = truthy(*v);
  take(j, "css", s.css, s.extra, number);
  take(j, "ch", s.ch, s.extra, integer);
  take(j, "po", s.po, s.extra, integer);
  take(j, "use", s.use, s.extra, text);
  if (const Json* v = at("mesh")) {
    if (v->is_array()) {
      for (const Json& e : *v) s.mesh.push_back(within(meshNumber(e), kMinMeshMm, kMaxMeshMm));
    } else if (!v->is_null()) {
      keepRaw("mesh");
    }
  }
  if (const Json* v = at("split")) {
    if (v->is_array()) {
      // An unreadable share counts as 0 instead of being skipped, which would shift the later
      // shares: [60, "x", 140] is read as 60, 0, 100.
      for (const Json& e : *v) s.split.push_back(within(number(e).value_or(0), 0, 100));
    } else if (!v->is_null()) {
      keepRaw("split");
    }
  }
  if (const Json* v = at("pn")) {
    if (v->is_array()) {
      // A non-text entry is held as an empty optional and written as null, so each name keeps its
      // position.
      for (const Json& e : *v) s.pn.push_back(text(e));
    } else if (!v->is_null()) {
      keepRaw("pn");
    }
  }
  take(j, "title", s.title, s.extra, text);
  take(j, "r", s.r, s.extra, integer);
  take(j, "d", s.d, s.extra, integer);
  take(j, "go", s.go, s.extra, integer);
  take(j, "pd", s.pd, s.extra, integer);
  take(j, "x", s.x, s.extra, number);
  take(j, "z", s.z, s.extra, number);
  if (const Json* v = at("pp")) {
    bool ok = v->is_object();
    if (ok) {
      for (auto it = v->begin(); it != v->end() && ok; ++it) {
        char* e = nullptr;
        long k = std::strtol(it.key().c_str(), &e, 10);
        const Json& p = *it;
        // The key must be a whole number to its end ("2" passes, "2a" does not). is_object has to
        // come before p.value, which throws on other types, and size 2 ensures that no further
        // member of the point is lost.
        ok = e && *e == '\0' && !it.key().empty() && p.is_object() && number(p.value("x", Json()))
             && number(p.value("z", Json())) && p.size() == 2;
        if (ok) s.pp[static_cast<int>(k)] = PlanPoint{p["x"].get<double>(), p["z"].get<double>()};
      }
    }
    if (!ok) {  // keep what we cannot read whole
      // Points read before the bad entry are dropped too; if pp were not empty, toJson would write
      // those few and the raw copy in extra would lose out.
      s.pp.clear();
      if (!v->is_null()) keepRaw("pp");
    }
  }
  take(j, "at", s.at, s.extra, text);
  take(j, "ob", s.ob, s.extra, text);
  if (const Json* v = at("bk")) {
    if (v->is_object()) s.bk = backupFromJson(*v);
    else if (!v->is_null()) keepRaw("bk");
  }
  take(j, "np", s.np, s.extra, text);
  bringIntoRange(s);
  return s;
}

// Inverse of stepFromJson. The id, model and outlets are written even when empty, unless extra
// holds a raw value for that key; n is written in every case, and the other fields only when set
// or not empty.
Json toJson(const Step& s) {
  Json j = api::objectWithRoom(32);
  if (!s.id.empty() || !s.extra.contains("id")) j["id"] = s.id;
  if (!s.m.empty() || !s.extra.contains("m")) j["m"] = s.m;
  j["n"] = s.n;
  if (!s.to.empty() || !s.extra.contains("to")) j["to"] = s.to;
  if (!s.sh.empty()) {
    Json sh = Json::array();
    for (const std::string& k : s.sh) {
      if (k.empty()) sh.push_back(0);
      else sh.push_back(k);
    }
    j["sh"] = std::move(sh);
  }
  if (s.par) j["par"] = *s.par;
  if (s.sep) j["sep"] = 1;
  if (s.css) j["css"] = jsonNumber(*s.css);
  if (s.ch) j["ch"] = *s.ch;
  if (s.po) j["po"] = *s.po;
  if (s.use) j["use"] = *s.use;
  if (!s.mesh.empty()) {
    Json m = Json::array();
    for (double a : s.mesh) m.push_back(jsonNumber(a));
    j["mesh"] = std::move(m);
  }
  if (!s.split.empty()) {
    Json m = Json::array();
    for (double a : s.split) m.push_back(jsonNumber(a));
    j["split"] = std::move(m);
  }
  if (!s.pn.empty()) {
    Json m = Json::array();
    for (const auto& p : s.pn) {
      if (p) m.push_back(*p);
      else m.push_back(nullptr);
    }
    j["pn"] = std::move(m);
  }
  if (s.title) j["title"] = *s.title;
  if (s.r) j["r"] = *s.r;
  if (s.d) j["d"] = *s.d;
  if (s.go) j["go"] = *s.go;
  if (s.pd) j["pd"] = *s.pd;
  if (s.x) j["x"] = jsonNumber(*s.x);
  if (s.z) j["z"] = jsonNumber(*s.z);
  if (!s.pp.empty()) {
    Json pp = Json::object();
    for (const auto& [k, p] : s.pp) pp[std::to_string(k)] = {{"x", jsonNumber(p.x)}, {"z", jsonNumber(p.z)}};
    j["pp"] = std::move(pp);
  }
  if (s.at) j["at"] = *s.at;
  if (s.ob) j["ob"] = *s.ob;
  if (s.bk) j["bk"] = toJson(*s.bk);
  if (s.np) j["np"] = *s.np;
  appendExtra(j, s.extra);
  return j;
}

// Keys with an unexpected type or an unreadable value go to extra, so toJson can return them. A
// value that is not an object gives a default scheme.
Scheme schemeFromJson(const Json& j) {
  Scheme s;
  if (!j.is_object()) return s;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = *it;
    if (k == "name" && v.is_string()) {
      s.name = v.get<std::string>();
    } else if (k == "rock" && v.is_string()) {
      s.rock = v.get<std::string>();
    } else if (k == "tph" && number(v)) {
      // Clamped on reading: 3 becomes 5 and 9000 becomes 5000.
      s.tph = within(*number(v), kMinTph, kMaxTph);
    } else if (k == "top" && (number(v) || v.is_null())) {
      // A null is accepted as "not set" and leaves the key out when written; clampField passes
      // over it.
      s.top = number(v);
      clampField(s.top, kMinTopMm, kMaxTopMm);
    } else if (k == "steps" && v.is_array()) {
      s.steps.reserve(v.size());
      // Every entry yields a step, even one that is not an object, so positions match the stored
      // list. The number check for scheme files compares the two lists by index.
      for (const Json& e : v) s.steps.push_back(stepFromJson(e));
    } else if (k == "room" && v.is_object()) {
      s.room = roomFromJson(v);
    } else if (k == "walk" && v.is_object()) {
      // All or nothing: a single value that is not text sends the whole object to extra, so s.walk
      // never holds part of it.
      bool ok = true;
      for (auto w = v.begin(); w != v.end(); ++w) ok = ok && w->is_string();
      if (ok) {
        for (auto w = v.begin(); w != v.end(); ++w) s.walk[w.key()] = w->get<std::string>();
      } else {
        s.extra[k] = v;
      }
    } else {
      s.extra[k] = v;
    }
  }
  return s;
}

Json toJson(const Scheme& s) {
  Json j = api::objectWithRoom(12);
  if (!s.name.empty() || !s.extra.contains("name")) j["name"] = s.name;
  if (!s.rock.empty() || !s.extra.contains("rock")) j["rock"] = s.rock;
  // A raw tph in extra is written back only while the typed value is 0; otherwise the typed number
  // takes the key.
  if (!s.extra.contains("tph") || s.tph != 0) j["tph"] = jsonNumber(s.tph);
  if (s.top) j["top"] = jsonNumber(*s.top);
  if (!s.steps.empty() || !s.extra.contains("steps")) {
    Json steps = Json::array();
    for (const Step& st : s.steps) steps.push_back(toJson(st));
    j["steps"] = std::move(steps);
  }
  if (s.room) j["room"] = toJson(*s.room);
  if (!s.walk.empty()) {
    Json w = Json::object();
    for (const auto& [k, v] : s.walk) w[k] = v;
    j["walk"] = std::move(w);
  }
  appendExtra(j, s.extra);
  return j;
}

}  // namespace vude::scheme
