/*
 * Registers three calls that read JSON arguments, run the video code and answer in JSON: the
 * script of an evaluated scheme, the subtitle text, and the camera at one time. The last two take
 * parts of a script from the caller, so no state is kept between calls.
 */
#include "api/Modules.h"
#include "plant/EvaluatePlant.h"
#include "scheme/SchemeArg.h"
#include "video/VideoJson.h"

namespace vude::api {
namespace {

// An option left out counts as `fallback`; anything but a boolean is refused.
bool flag(const Json& a, const char* key, bool fallback) {
  auto it = a.find(key);
  if (it == a.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw ApiError(std::string("参数 ") + key + " 必须是 true 或 false");
  return it->get<bool>();
}

std::array<double, 4> boxArg(const Json& a) {
  auto it = a.find("box");
  // Missing and null both give the default box, while a wrong length or a non-number is refused.
  if (it == a.end() || it->is_null()) return video::kDefaultBox;
  if (!it->is_array() || it->size() != 4) throw ApiError("参数 box 必须是四个数 [x-, x+, z-, z+]");
  std::array<double, 4> b{};
  for (size_t k = 0; k < 4; ++k) {
    if (!(*it)[k].is_number()) throw ApiError("参数 box 必须是四个数 [x-, x+, z-, z+]");
    b[k] = (*it)[k].get<double>();
  }
  return b;
}

}  // namespace

void registerVideoApi(Registry& r) {
  r.add("buildVideoScript", [](const Json& a) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::schemeArg(a));
    video::Options o;
    o.voice = flag(a, "voice", true);
    o.vertical = flag(a, "vertical", false);
    o.room = flag(a, "room", true);
    o.cta = flag(a, "cta", true);
    // Without clips the table is empty, and timeSegments then finds no key to speak.
    const video::ClipTable clips = video::clipTableFromJson(a.value("clips", Json::object()));
    return video::toJson(video::buildVideoScript(e, clips, o, boxArg(a)), e);
  });
  r.add("subtitleFile", [](const Json& a) {
    const Json& script = needObject(a, "script");
    // A script without subs gives an empty text.
    return Json(video::subtitleFile(video::subtitlesFromJson(script.value("subs", Json::array()))));
  });
  r.add("cameraAt", [](const Json& a) {
    return video::toJson(video::cameraAt(video::keyframesFromJson(needArray(a, "camera")), needNumber(a, "t")));
  });
}

}  // namespace vude::api
