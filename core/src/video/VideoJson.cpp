/*
 * Writes a finished video script as JSON and reads clips, keyframes and subtitles back from it.
 * Reading is lenient: a value that is not the expected container gives an empty result, and
 * unusable entries are passed over so that the rest still count.
 */
#include "video/VideoJson.h"

#include "api/JsonWriter.h"
#include "belts/RoutingJson.h"

namespace vude::video {
namespace {

using api::Json;

Json vec(const Vec3& p) { return Json{{"x", p.x}, {"y", p.y}, {"z", p.z}}; }

Vec3 vecFrom(const Json& j) {
  if (!j.is_object()) return {};
  return {j.value("x", 0.0), j.value("y", 0.0), j.value("z", 0.0)};
}

// Gives 0 for a missing key or a value of another type, where Json::value would throw on the wrong
// type.
double number(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// None gives nullptr, which toJson turns into a JSON null.
const char* colorText(CalloutColor c) {
  switch (c) {
    case CalloutColor::Main: return "main";
    case CalloutColor::Ret: return "ret";
    case CalloutColor::Out: return "out";
    case CalloutColor::None: break;
  }
  return nullptr;
}

// The order start, duration, text must match what clipTableFromJson reads.
Json clipJson(const Clip& c) { return Json::array({c.start, c.dur, c.text}); }

}  // namespace

ClipTable clipTableFromJson(const Json& j) {
  ClipTable t;
  if (!j.is_object()) return t;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& v = it.value();
    // One malformed clip costs only itself; further elements after the third are ignored.
    if (!v.is_array() || v.size() < 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_string()) continue;
    t[it.key()] = {v[0].get<double>(), v[1].get<double>(), v[2].get<std::string>()};
  }
  return t;
}

Json toJson(const Keyframe& k) {
  // Holds the pose without its time, because the answer of cameraAt uses it too; the script's
  // camera list adds t itself.
  return Json{{"target", vec(k.target)}, {"az", k.az}, {"el", k.el}, {"d", k.d}};
}

// A pile record exactly as the evaluation writes it.
static Json pileJson(const belts::Pile& p, const flow::FlowResult& f) {
  // Goes through text and back so that belts::write alone decides the fields of a pile.
  std::string text;
  api::JsonWriter w(text);
  belts::write(w, p, f);
  return Json::parse(text);
}

Json toJson(const VideoScript& v, const plant::Evaluation& e) {
  Json segs = Json::array();
  for (const Segment& g : v.segs) {
    Json piles = Json::array();
    // g.piles holds indices into e.R.piles, so e must be the evaluation the script was built from.
    for (int p : g.piles) piles.push_back(pileJson(e.R.piles[p], e.F));
    // Ten is the number of keys set below, as eight is for the outer object; keep them in step.
    Json s = api::objectWithRoom(10);
    s["kind"] = segKindText(g.kind);
    // A negative i, or a no of 0 or less, means there is none and is written as null.
    s["i"] = g.i >= 0 ? Json(g.i) : Json();
    s["no"] = g.no > 0 ? Json(g.no) : Json();
    s["title"] = g.title;
    s["sub"] = g.sub;
    s["keys"] = g.keys;
    s["min"] = g.min;
    s["t0"] = g.t0;
    s["t1"] = g.t1;
    s["piles"] = std::move(piles);
    segs.push_back(std::move(s));
  }
  Json vo = Json::array();
  for (const VoiceEntry& x : v.vo) vo.push_back(Json{{"key", x.key}, {"t", x.t}, {"clip", clipJson(x.clip)}});
  Json subs = Json::array();
  for (const Subtitle& s : v.subs) subs.push_back(Json{{"a", s.a}, {"b", s.b}, {"s", s.s}, {"seg", s.seg}});
  Json camera = Json::array();
  for (const Keyframe& k : v.camera) {
    Json j = Json{{"t", k.t}};
    j.update(toJson(k));
    camera.push_back(std::move(j));
  }
  Json cuts = Json::array();
  for (const Cut& c : v.cuts) cuts.push_back(Json{{"i", c.i}, {"a", c.a}, {"b", c.b}});
  Json calls = Json::array();
  for (const Callout& c : v.callouts) {
    const char* color = colorText(c.color);
    calls.push_back(Json{{"at", vec(c.at)}, {"title", c.title}, {"sub", c.sub},
                         {"color", color ? Json(color) : Json()}, {"a", c.a}, {"b", c.b}});
  }
  Json out = api::objectWithRoom(8);
  out["segs"] = std::move(segs);
  out["vo"] = std::move(vo);
  out["subs"] = std::move(subs);
  out["total"] = v.total;
  out["vert"] = v.vert;
  out["camera"] = std::move(camera);
  out["cuts"] = std::move(cuts);
  out["callouts"] = std::move(calls);
  return out;
}

std::vector<Keyframe> keyframesFromJson(const Json& j) {
  std::vector<Keyframe> out;
  if (!j.is_array()) return out;
  for (const Json& k : j) {
    // An entry that is not an object is dropped, but an object without its numbers still becomes a
    // keyframe with zeros.
    if (!k.is_object()) continue;
    out.push_back({number(k, "t"), vecFrom(k.value("target", Json())), number(k, "az"), number(k, "el"), number(k, "d")});
  }
  return out;
}

std::vector<Subtitle> subtitlesFromJson(const Json& j) {
  std::vector<Subtitle> out;
  if (!j.is_array()) return out;
  for (const Json& s : j) {
    if (!s.is_object()) continue;
    auto text = s.find("s");
    // A missing or non-text s becomes an empty text, so the entry keeps its number in the subtitle
    // file.
    out.push_back({number(s, "a"), number(s, "b"), text != s.end() && text->is_string() ? text->get<std::string>() : "",
                   static_cast<int>(number(s, "seg"))});
  }
  return out;
}

}  // namespace vude::video
