#pragma once
// The video script under its short keys, and the records the page hands back
// (clip table, keyframes, subtitles).
#include "api/Registry.h"
#include "video/VideoScript.h"

namespace vude::video {

// key -> [start s, duration s, text]; entries of another shape are skipped.
ClipTable clipTableFromJson(const api::Json& j);

api::Json toJson(const VideoScript& v, const plant::Evaluation& e);
api::Json toJson(const Keyframe& k);  // without its time: the camera at one moment

std::vector<Keyframe> keyframesFromJson(const api::Json& j);
std::vector<Subtitle> subtitlesFromJson(const api::Json& j);

}  // namespace vude::video
