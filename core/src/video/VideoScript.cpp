/*
 * Builds the video script in a fixed order: segments first, then their times, because camera, cuts
 * and callouts are derived from the timed segments.
 */
#include "video/VideoScript.h"

namespace vude::video {

VideoScript buildVideoScript(const plant::Evaluation& e, const ClipTable& clips, const Options& o,
                             const std::array<double, 4>& box) {
  VideoScript v;
  v.vert = o.vertical;
  v.segs = buildSegments(e, clips, o);
  timeSegments(v, clips, o.voice);
  v.camera = cameraPath(e, v.segs, o.vertical, box);
  v.cuts = cutSchedule(v.segs);
  v.callouts = callouts(e, v.segs);
  return v;
}

}  // namespace vude::video
