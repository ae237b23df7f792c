#pragma once
// The presentation video's script: timed segments, the narration clips
// chosen from the recorded set, subtitles, the camera path, the cut-away
// schedule and the callouts pinned to machines, belts and piles.
//
// Nothing here is synthesised: every spoken sentence is a recorded clip of
// the clip table, and the script only chooses and times clips.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plant/EvaluatePlant.h"

namespace vude::video {

// One recorded sentence: where it lies in the narration recording and what
// it says.
struct Clip {
  double start = 0;  // [s] within the recording
  double dur = 0;    // [s]
  std::string text;  // subtitle text
};
using ClipTable = std::map<std::string, Clip>;

struct Options {
  bool voice = true;     // false: no clips, no subtitles, minimum durations
  bool vertical = false; // portrait 1080 × 1920
  bool room = true;      // control-room segment
  bool cta = true;       // closing call
};

enum class SegKind { Intro, Step, Prod, Room, End };
const char* segKindText(SegKind k);  // "intro", "step", ...

struct Segment {
  SegKind kind = SegKind::Intro;
  int i = -1;   // step index (step and product segments), -1 for none
  int no = 0;   // running number from 1 over step, product and room segments; 0 for none
  std::string title, sub;
  std::vector<std::string> keys;  // clip keys in speaking order
  double min = 0;                 // [s] shortest duration
  double t0 = 0, t1 = 0;          // [s] start and end in the video
  std::vector<int> piles;         // product segments: pile indices in Y.piles, sorted by size
  bool primary = false;           // step segment of the crusher of a primary pair
};

struct VoiceEntry {
  std::string key;
  double t = 0;  // [s] start in the video
  Clip clip;
};

struct Subtitle {
  double a = 0, b = 0;  // [s]
  std::string s;
  int seg = 0;  // index into the segments
};

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

struct Keyframe {
  double t = 0;  // [s]
  Vec3 target;   // [m]
  double az = 0, el = 0;  // [degrees]
  double d = 0;           // [m]
};

// Cut-away window of one step: its shell fades open after `a` and closes
// again towards `b` (video seconds).
struct Cut {
  int i = 0;
  double a = 0, b = 0;
};

enum class CalloutColor { None, Main, Ret, Out };

struct Callout {
  Vec3 at;
  std::string title, sub;
  CalloutColor color = CalloutColor::None;
  double a = 0, b = 0;  // [s] shown from a to b
};

struct VideoScript {
  std::vector<Segment> segs;
  std::vector<VoiceEntry> vo;
  std::vector<Subtitle> subs;
  double total = 0;  // [s], a whole number of 1/25 s frames
  bool vert = false;
  std::vector<Keyframe> camera;  // sorted by time
  std::vector<Cut> cuts;
  std::vector<Callout> callouts;
};

// Plan extent [x−, x+, z−, z+] the camera path assumes when the scene has
// not measured the plant.
inline constexpr std::array<double, 4> kDefaultBox{0, 100, -30, 30};
inline constexpr double kFrameRate = 25;  // [frames/s]

// The whole script of an evaluated plant. `box` is the plan extent of the
// built 3D plant.
VideoScript buildVideoScript(const plant::Evaluation& e, const ClipTable& clips, const Options& o,
                             const std::array<double, 4>& box = kDefaultBox);

// --- the pieces, in the order buildVideoScript runs them -----------------------

// Segments with titles, clip keys and minimum durations (no times yet).
std::vector<Segment> buildSegments(const plant::Evaluation& e, const ClipTable& clips, const Options& o);

// Times the segments, schedules the clips and joins the subtitles; sets
// `segs[].t0/t1`, `vo`, `subs` and `total` of the script.
void timeSegments(VideoScript& v, const ClipTable& clips, bool voice);

// Keyframes of the camera path, sorted by time.
std::vector<Keyframe> cameraPath(const plant::Evaluation& e, const std::vector<Segment>& segs, bool vertical,
                                 const std::array<double, 4>& box);

std::vector<Cut> cutSchedule(const std::vector<Segment>& segs);
std::vector<Callout> callouts(const plant::Evaluation& e, const std::vector<Segment>& segs);

// The camera at time t: smootherstep between the keyframes around t, the
// azimuth the shorter way round, a bulge out and up for long moves.
Keyframe cameraAt(const std::vector<Keyframe>& keys, double t);

// The subtitle file (SRT): numbered blocks "HH:MM:SS,mmm --> ..." with the
// milliseconds truncated.
std::string subtitleFile(const std::vector<Subtitle>& subs);
std::string srtTime(double seconds);

// The clip key of a product's sizes: from the two numbers its name starts
// with ("5–10 mm", "05-10.0"), else from its size bounds; "z_5_10".
std::string sizeKey(const flow::Product& p);

}  // namespace vude::video
