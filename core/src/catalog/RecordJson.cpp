/*
 * Moves records between memory and JSON. toJson builds a document tree and recordText writes text
 * directly; both emit the same keys in the same order and under the same conditions, so a field
 * added to one must be added to the other. overlayJson goes the other way, laying stored keys over
 * an existing record: readers return nullopt for an unusable value and setIf then leaves the field
 * as it was. Unknown keys travel through `extra` as dumped JSON text, which both writers parse
 * again.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "api/JsonWriter.h"
#include "api/Registry.h"
#include "api/UserError.h"
#include "JsonNumber.h"
#include "catalog/Catalog.h"

namespace vude::catalog {
namespace {

using Json = nlohmann::ordered_json;

Json num(double v) { return jsonNumber(v); }

Json pair(double a, double b) { return Json::array({num(a), num(b)}); }

// The finiteness test also turns away numbers that cannot be used in later arithmetic, such as
// infinity.
bool finiteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

std::optional<double> readNumber(const Json& v) {
  if (finiteNumber(v)) return v.get<double>();
  return std::nullopt;
}

// Accepts a whole number in either spelling, so 2 and 2.0 both give 2 while 2.5 gives nullopt. The
// 1e9 limit keeps the cast inside the range of a 32-bit int.
std::optional<int> readInt(const Json& v) {
  if (!finiteNumber(v)) return std::nullopt;
  const double d = v.get<double>();
  if (d != std::trunc(d) || std::fabs(d) > 1e9) return std::nullopt;
  return static_cast<int>(d);
}

// Ends in the wrong order are swapped, so [75, 25] reads as 25 to 75 and later code can rely on lo
// <= hi.
std::optional<Range> readRange(const Json& v) {
  if (!v.is_array() || v.size() != 2 || !finiteNumber(v[0]) || !finiteNumber(v[1])) return std::nullopt;
  double a = v[0].get<double>(), b = v[1].get<double>();
  if (a > b) std::swap(a, b);
  return Range{a, b};
}

// A bare number is turned into the text it would have in JSON: 90.0 becomes "90" and 5.5 stays
// "5.5".
std::optional<std::string> readPowerText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (finiteNumber(v)) return num(v.get<double>()).dump();
  return std::nullopt;
}

// All or nothing: one malformed chamber or row rejects the whole list, so a record never ends up
// with half of its chambers replaced. An empty array is valid and clears the list, but a chamber
// with an empty "t" is not. Only "n" may be absent.
std::optional<std::vector<Chamber>> readChambers(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<Chamber> out;
  for (const auto& c : v) {
    if (!c.is_object()) return std::nullopt;
    Chamber ch;
    if (auto it = c.find("n"); it != c.end() && it->is_string()) ch.n = it->get<std::string>();
    auto f = c.find("f");
    auto t = c.find("t");
    if (f == c.end() || !finiteNumber(*f) || t == c.end() || !t->is_array() || t->empty()) return std::nullopt;
    ch.f = f->get<double>();
    for (const auto& row : *t) {
      // A row is setting, low, high, in the order toJson writes them.
      if (!row.is_array() || row.size() != 3 || !finiteNumber(row[0]) || !finiteNumber(row[1]) || !finiteNumber(row[2]))
        return std::nullopt;
      ch.t.push_back({row[0].get<double>(), row[1].get<double>(), row[2].get<double>()});
    }
    out.push_back(std::move(ch));
  }
  return out;
}

// Reads triples of power text, low and high, and rejects the whole list if one entry is malformed.
// The power may be a string or a number, as in readPowerText.
std::optional<std::vector<MotorOption>> readMotorOptions(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<MotorOption> out;
  for (const auto& o : v) {
    if (!o.is_array() || o.size() != 3 || !finiteNumber(o[1]) || !finiteNumber(o[2])) return std::nullopt;
    auto p = readPowerText(o[0]);
    if (!p) return std::nullopt;
    out.push_back({*p, o[1].get<double>(), o[2].get<double>()});
  }
  return out;
}

// Follows JavaScript's idea of truth: 0, "" and null are false, while the string "0" and an empty
// array or object are true. That lets the flags be stored as 1 or as true.
bool truthy(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return !v.is_null();
}

template <class T>
void setIf(T& field, const std::optional<T>& v) {
  if (v) field = *v;
}

// Needed beside the overload above, which cannot match an optional field: T would have to be both
// optional<double> and double. An empty value leaves the field alone, so an overlay cannot clear
// an optional field.
template <class T>
void setIf(std::optional<T>& field, const std::optional<T>& v) {
  if (v) field = *v;
}

}  // namespace

Json toJson(const Record& r) {
  Json j = api::objectWithRoom(32);
  j["m"] = r.m;
  j["sid"] = r.sid;
  j["series"] = r.series;
  j["cat"] = r.cat;
  j["kind"] = std::string(kindKey(r.kind));
  j[kUnitLimitKey] = maxUnits(r.kind);
  if (!r.look.empty()) j["look"] = r.look;
  if (!r.voice.empty()) j["voice"] = r.voice;
  j["note"] = r.note;
  j["price"] = num(r.price);
  if (r.f) j["f"] = num(*r.f);
  if (r.c) j["c"] = pair(r.c->lo, r.c->hi);
  if (r.q) j["q"] = pair(r.q->lo, r.q->hi);
  j["p"] = r.p;
  if (r.w) j["w"] = num(*r.w);
  if (!r.ch.empty()) {
    Json chambers = Json::array();
    for (const auto& c : r.ch) {
      Json t = Json::array();
      for (const auto& row : c.t) t.push_back(Json::array({num(row.settingMm), num(row.low), num(row.high)}));
      // nlohmann reads a braced list of string-first pairs as an object, which is why the rows
      // above ask for Json::array explicitly.
      chambers.push_back(Json{{"n", c.n}, {"f", num(c.f)}, {"t", std::move(t)}});
    }
    j["ch"] = std::move(chambers);
  }
  if (r.dch) j["dch"] = *r.dch;
  if (!r.po.empty()) {
    Json po = Json::array();
    for (const auto& o : r.po) po.push_back(Json::array({o.p, num(o.low), num(o.high)}));
    j["po"] = std::move(po);
  }
  if (!r.use.empty()) j["use"] = r.use;
  if (r.vol) j["vol"] = num(*r.vol);
  if (r.dia) j["dia"] = num(*r.dia);
  if (r.W) j["W"] = num(*r.W);
  if (r.l) j["l"] = num(*r.l);
  if (r.k) j["k"] = *r.k;
  if (!r.inner.empty()) j["inner"] = r.inner;
  // The flags are written as 1 when set and left out otherwise; a missing key therefore means
  // false on a fresh record.
  if (r.track) j["track"] = 1;
  if (r.mine) j["mine"] = 1;
  if (!r.psrc.empty()) j["psrc"] = r.psrc;
  // Known fields win over an extra with the same key, and the first of two equal extras wins. The
  // text must be valid JSON, since parse throws on anything else.
  for (const auto& [key, text] : r.extra)
    if (!j.contains(key)) j[key] = Json::parse(text);
  return j;
}

std::string recordText(const Record& r) {
  std::string text;
  api::JsonWriter w(text);
  // The views point at literals, the key constant or strings inside r.extra, and these outlive the
  // call.
  std::vector<std::string_view> written;  // keys so far: an unknown key never repeats one
  auto key = [&](std::string_view k) -> api::JsonWriter& {
    written.push_back(k);
    return w.key(k);
  };
  auto range = [&](std::string_view k, const Range& v) { key(k).beginArray().number(v.lo).number(v.hi).endArray(); };
  w.beginObject();
  key("m").string(r.m);
  key("sid").string(r.sid);
  key("series").string(r.series);
  key("cat").string(r.cat);
  key("kind").string(kindKey(r.kind));
  key(kUnitLimitKey).integer(maxUnits(r.kind));
  if (!r.look.empty()) key("look").string(r.look);
  if (!r.voice.empty()) key("voice").string(r.voice);
  key("note").string(r.note);
  key("price").number(r.price);
  if (r.f) key("f").number(*r.f);
  if (r.c) range("c", *r.c);
  if (r.q) range("q", *r.q);
  key("p").string(r.p);
  if (r.w) key("w").number(*r.w);
  if (!r.ch.empty()) {
    key("ch").beginArray();
    for (const Chamber& c : r.ch) {
      w.beginObject().key("n").string(c.n).key("f").number(c.f).key("t").beginArray();
      for (const CapacityRow& row : c.t) w.beginArray().number(row.settingMm).number(row.low).number(row.high).endArray();
      w.endArray().endObject();
    }
    w.endArray();
  }
  if (r.dch) key("dch").integer(*r.dch);
  if (!r.po.empty()) {
    key("po").beginArray();
    for (const MotorOption& o : r.po) w.beginArray().string(o.p).number(o.low).number(o.high).endArray();
    w.endArray();
  }
  if (!r.use.empty()) key("use").string(r.use);
  if (r.vol) key("vol").number(*r.vol);
  if (r.dia) key("dia").number(*r.dia);
  if (r.W) key("W").number(*r.W);
  if (r.l) key("l").number(*r.l);
  if (r.k) key("k").integer(*r.k);
  if (!r.inner.empty()) key("inner").string(r.inner);
  if (r.track) key("track").integer(1);
  if (r.mine) key("mine").integer(1);
  if (!r.psrc.empty()) key("psrc").string(r.psrc);
  // key() records each extra as it is written, so a second extra of the same name is skipped too,
  // matching the contains() test in toJson.
  for (const auto& [k, t] : r.extra)
    if (std::find(written.begin(), written.end(), k) == written.end()) key(k).value(Json::parse(t));
  w.endObject();
  return text;
}

// Applies the stored keys one by one and keeps whatever the object does not mention. A non-object
// changes nothing. An unknown kind throws, and keys visited before it have by then been applied,
// so a caller that needs the old record must overlay a copy.
void overlayJson(Record& r, const Json& stored) {
  if (!stored.is_object()) return;
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    // A value of another type is ignored and the old text stays.
    auto text = [&](std::string& field) {
      if (v.is_string()) field = v.get<std::string>();
    };
    if (key == "m") text(r.m);
    else if (key == "sid") text(r.sid);
    else if (key == "series") text(r.series);
    else if (key == "cat") text(r.cat);
    else if (key == "look") text(r.look);
    else if (key == "voice") text(r.voice);
    else if (key == "note") text(r.note);
    else if (key == "use") text(r.use);
    else if (key == "inner") text(r.inner);
    else if (key == "psrc") text(r.psrc);
    else if (key == "kind") {
      std::optional<Kind> k;
      if (v.is_string()) k = kindFromKey(v.get_ref<const std::string&>());
      // Unlike other unusable values, a bad kind cannot be passed over, because the unit limit and
      // the rating rules depend on it.
      if (!k) throw api::InvalidInput("未知的设备类型：" + v.dump());
      // Price is the exception among the numbers: null or a string resets it to 0 instead of
      // keeping the old value.
      r.kind = *k;
    } else if (key == "price") r.price = readNumber(v).value_or(0);
    else if (key == "f") setIf(r.f, readNumber(v));
    else if (key == "w") setIf(r.w, readNumber(v));
    else if (key == "vol") setIf(r.vol, readNumber(v));
    else if (key == "dia") setIf(r.dia, readNumber(v));
    else if (key == "W") setIf(r.W, readNumber(v));
    else if (key == "l") setIf(r.l, readNumber(v));
    else if (key == "k") setIf(r.k, readInt(v));
    else if (key == "dch") setIf(r.dch, readInt(v));
    else if (key == "c") setIf(r.c, readRange(v));
    else if (key == "q") setIf(r.q, readRange(v));
    else if (key == "p") setIf(r.p, readPowerText(v));
    else if (key == "ch") setIf(r.ch, readChambers(v));
    else if (key == "po") setIf(r.po, readMotorOptions(v));
    else if (key == kUnitLimitKey) {}  // follows from the kind, never stored apart from it
    else if (key == "track") r.track = truthy(v);
    else if (key == "mine") r.mine = truthy(v);
    else {
      // An unknown key is kept as JSON text so that it survives a load and save. A key already
      // present is replaced in place, which preserves its position in the output.
      std::string dumped = v.dump();
      bool replaced = false;
      for (auto& e : r.extra)
        if (e.first == key) {
          e.second = dumped;
          replaced = true;
        }
      if (!replaced) r.extra.emplace_back(key, std::move(dumped));
    }
  }
}

}  // namespace vude::catalog
