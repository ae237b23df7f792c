// Timing of the segments from the clips they speak, and the subtitles joined
// from the clip texts.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "video/VideoScript.h"

namespace vude::video {
namespace {

// Seconds between a segment's start and its first clip.
constexpr double kLeadIntro = 0.7, kLeadEnd = 0.5, kLeadOther = 0.45;
// Pause after a clip: size words run together, whole sentences breathe.
constexpr double kGapSize = 0.06, kGapOther = 0.14;
constexpr double kSubtitleTail = 0.12;   // a subtitle stays this long after its clip
constexpr double kTailEnd = 2.4, kTailOther = 0.35;  // after the last clip
constexpr int kJoinLandscape = 22, kJoinPortrait = 14;  // characters

size_t characters(const std::string& t) {
  size_t n = 0;
  for (unsigned char c : t)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool endsInNumberWord(const std::string& t) {
  static const char* const kWords[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "零"};
  for (const char* w : kWords) {
    const std::string s(w);
    if (t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

bool isSizeKey(const std::string& k) { return k.starts_with("z_"); }

}  // namespace

void timeSegments(VideoScript& v, const ClipTable& clips, bool voice) {
  const size_t limit = v.vert ? kJoinPortrait : kJoinLandscape;
  double A = 0;
  for (size_t si = 0; si < v.segs.size(); ++si) {
    Segment& g = v.segs[si];
    g.t0 = A;
    double cursor = A + (g.kind == SegKind::Intro ? kLeadIntro : g.kind == SegKind::End ? kLeadEnd : kLeadOther);
    if (voice) {
      for (const std::string& key : g.keys) {
        auto it = clips.find(key);
        if (it == clips.end()) continue;
        const Clip& c = it->second;
        v.vo.push_back({key, cursor, c});
        Subtitle* last = v.subs.empty() ? nullptr : &v.subs.back();
        // Joining adds one separator; the joined line stays within the limit.
        if (last && last->seg == static_cast<int>(si) && characters(last->s) + 1 + characters(c.text) <= limit) {
          last->s += (isSizeKey(key) && endsInNumberWord(last->s) ? "、" : "，") + c.text;
          last->b = cursor + c.dur + kSubtitleTail;
        } else {
          v.subs.push_back({cursor, cursor + c.dur + kSubtitleTail, c.text, static_cast<int>(si)});
        }
        cursor += c.dur + (isSizeKey(key) ? kGapSize : kGapOther);
      }
    }
    A = std::max(A + g.min, cursor + (g.kind == SegKind::End ? kTailEnd : kTailOther));
    g.t1 = A;
  }
  v.total = std::round(A * kFrameRate) / kFrameRate;
  if (!v.segs.empty()) v.segs.back().t1 = v.total;
}

std::string srtTime(double seconds) {
  // A hair added before truncating keeps 1.001 s from reading as 1.000 s.
  const long long ms = static_cast<long long>(std::floor(std::max(0.0, seconds) * 1000 + 1e-6));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                ms % 1000);
  return buf;
}

std::string subtitleFile(const std::vector<Subtitle>& subs) {
  std::string out;
  for (size_t k = 0; k < subs.size(); ++k) {
    if (k) out += "\n";
    out += std::to_string(k + 1) + "\n" + srtTime(subs[k].a) + " --> " + srtTime(subs[k].b) + "\n" + subs[k].s + "\n";
  }
  return out;
}

}  // namespace vude::video
