/*
 * Builds video scripts for small plants and checks the spoken clips, segment order, subtitles,
 * timing, camera and callouts. Most tests take threeProducts(), change a field or an option, and
 * send it through script(), which calls buildVideoScript with the clip table; spoken() and segOf()
 * then pick the JSON answer apart. Others call the video functions or the subtitle and camera
 * entry points directly with handmade input. One test registers a user product, which is state
 * that outlasts a single call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../CallHelpers.h"
#include "video/VideoScript.h"

namespace {

using vude::api::Json;
using vude::api::test::ok;
namespace video = vude::video;

// The recorded sentence set: every key of every family, one second each.
// Texts are short placeholders except where a test reads them.
Json clipTable() {
  Json t = Json::object();
  auto put = [&](const std::string& k, const std::string& text = "句", double dur = 1) {
    // The second value is the length in seconds and the third the subtitle text. Assigning by key
    // means a later put replaces an earlier one, which the size texts below rely on.
    t[k] = Json::array({0, dur, text});
  };
  for (const char* r : {"玄武岩", "花岗岩", "石灰石", "河卵石", "辉绿岩", "建筑垃圾", "铁矿石", "铅锌矿"})
    put(std::string("r_") + r, std::string(r) + "破碎筛分生产线");
  put("r_sand", "机制砂生产线");
  put("r_", "破碎筛分生产线");
  // 220 is not in this list: the opening test needs one throughput that has no clip.
  for (int q : {30, 50, 60, 80, 100, 120, 150, 180, 200, 250, 280, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750,
                800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, 2000, 2500, 3000})
    put("q_" + std::to_string(q), "每小时若干吨");
  for (const char* a : {"f_", "a_"})
    for (const char* b : {"jaw", "pf", "pc", ""}) put(std::string(a) + b);
  for (int n = 1; n <= 6; ++n)
    for (const char* f : {"dg", "mg", "cone", "pf", "pc", "jaw", "vsi", "scb", "hpgr", "th", "fh"})
      put("n" + std::to_string(n) + "_" + f);
  for (const char* p : {"粗碎", "中碎", "细碎", "超细碎", "整形", "制砂"}) {
    put(std::string("x_") + p, p);
    put(std::string("y_") + p, std::string(p) + "后重新过筛");
  }
  for (int n = 1; n <= 4; ++n)
    for (const char* l : {"", "l"})
      for (int d = 1; d <= 4; ++d) put("s" + std::to_string(n) + l + "_" + std::to_string(d));
  for (int n = 1; n <= 6; ++n) put("lz" + std::to_string(n));
  for (int n = 1; n <= 4; ++n) put("cc" + std::to_string(n));
  // Index 0 is a filler so that n picks its own word: n = 3 gives 筛出三种成品.
  const char* words[] = {"", "一", "两", "三", "四", "五", "六", "七"};
  for (int n = 1; n <= 7; ++n) {
    put("p" + std::to_string(n), std::string("筛出") + words[n] + "种成品");
    put("e" + std::to_string(n));
  }
  // Sizes ascend, so pairing each with the later ones puts the smaller bound first in the key. 0.5
  // is absent, and the test for a product without a size clip depends on that.
  const std::vector<std::string> sizes{"0", "3", "5", "6", "8", "10", "12", "15", "16", "20",
                                       "25", "30", "31.5", "35", "40", "50", "60", "65", "80"};
  for (size_t a = 0; a < sizes.size(); ++a)
    for (size_t b = a + 1; b < sizes.size(); ++b) put("z_" + sizes[a] + "_" + sizes[b], "一到二");
  // These three replace texts the loop has just written. The subtitle test reads them, and where
  // its lines break depends on their length.
  put("z_0_5", "零到五");
  put("z_5_10", "五到十");
  put("z_10_31.5", "十到三十一点五");
  for (const char* k : {"mbin", "bin", "loop", "so", "sog", "cls", "wash", "mob", "msc", "room1", "room2", "end1", "cta"})
    put(k);
  put("mm", "单位毫米");
  return t;
}

// Feeder and jaw as a primary pair, a cone, a three-deck screen whose top
// deck returns to a second cone: products 0–5, 5–10 and 10–31.5 mm.
Json threeProducts(double tph = 200) {
  // The entries of k3's "to" run from the top deck down to the undersize: the first feeds k4,
  // which returns to k3 and closes the circuit, and the last is the 0–5 mm product. Names in "pn"
  // use the same order.
  Json s = Json::parse(R"({"name":"线","rock":"花岗岩","top":550,"steps":[
    {"id":"k0","m":"RGV-490×110II","to":["k1"]},
    {"id":"k1","m":"JRV-710","to":["k2"],"css":130},
    {"id":"k2","m":"QMC-560","to":["k3"],"css":35,"ch":1},
    {"id":"k3","m":"3CSQ-2460","to":["k4","P","P","P"],"mesh":[31.5,10,5]},
    {"id":"k4","m":"QMV-560","to":["k3"],"css":19,"ch":4}]})");
  s["tph"] = tph;
  return s;
}

// opts is a copy, so filling in the scheme and the clips leaves the caller's object alone. A
// caller's own clips take precedence over the full table.
Json script(const Json& scheme, Json opts = Json::object()) {
  opts["scheme"] = scheme;
  if (!opts.contains("clips")) opts["clips"] = clipTable();
  return ok("buildVideoScript", opts);
}

std::vector<std::string> spoken(const Json& v) {
  std::vector<std::string> keys;
  for (const Json& e : v["vo"]) keys.push_back(e["key"]);
  return keys;
}

// nth drops only on a segment of the wanted kind, because && stops at the first false part. The
// result refers into v, so a caller passing a temporary must copy it or use it within the same
// statement. With no match it refers to a static null, which stays valid.
const Json& segOf(const Json& v, const char* kind, int nth = 0) {
  for (const Json& g : v["segs"])
    if (g["kind"] == kind && nth-- == 0) return g;
  static const Json none;
  return none;
}

bool contains(const std::vector<std::string>& v, const std::string& k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}

TEST(VideoScript, OpeningSpeaksTheThroughputOnlyWhenAClipExists) {
  struct Case { double tph; bool clip; };
  for (const Case c : {Case{220, false}, Case{250, true}}) {
    const Json v = script(threeProducts(c.tph));
    const auto keys = spoken(v);
    EXPECT_EQ(keys.front(), "r_花岗岩");
    EXPECT_EQ(contains(keys, "q_" + std::to_string(static_cast<int>(c.tph))), c.clip) << c.tph;
    const Json& intro = v["segs"][0];
    // The segment still lists the wanted key when no clip exists; only the spoken track leaves it
    // out.
    EXPECT_EQ(intro["keys"][1], "q_" + std::to_string(static_cast<int>(c.tph)));
  }
}

TEST(VideoScript, SegmentsWalkTheFlowWithTheirClips) {
  const Json v = script(threeProducts());
  std::vector<std::string> kinds;
  for (const Json& g : v["segs"]) kinds.push_back(g["kind"]);
  // The feeder of the primary pair speaks with its crusher; the closed-circuit
  // cone comes right after the screen it returns to.
  EXPECT_EQ(kinds, (std::vector<std::string>{"intro", "step", "step", "step", "step", "prod", "room", "end"}));
  EXPECT_EQ(v["segs"][1]["keys"], Json::parse(R"(["f_jaw"])"));
  EXPECT_EQ(v["segs"][1]["sub"], "RGV-490×110II + JRV-710");
  // The segment points at the jaw, step 1, although its subtitle also names the feeder, step 0.
  EXPECT_EQ(v["segs"][1]["i"], 1);
  EXPECT_EQ(v["segs"][2]["keys"], Json::parse(R"(["cc1","x_中碎"])"));
  // The key holds the number of screens and of decks: one screen with three meshes gives s1_3.
  EXPECT_EQ(v["segs"][3]["keys"], Json::parse(R"(["s1_3","cls"])"));
  EXPECT_EQ(v["segs"][4]["keys"], Json::parse(R"(["lz1","y_细碎"])"));
  const Json& prod = segOf(v, "prod");
  EXPECT_EQ(prod["title"], "三种成品");
  EXPECT_EQ(prod["sub"], "0–5 mm、5–10 mm、10–31.5 mm");
  EXPECT_EQ(prod["keys"], Json::parse(R"(["p3","z_0_5","z_5_10","z_10_31.5","mm"])"));
  EXPECT_EQ(prod["piles"].size(), 3u);
  EXPECT_EQ(segOf(v, "end")["keys"], Json::parse(R"(["end1","e3","cta"])"));
  // Cut-aways: one per step segment, the primary crusher opening towards its end.
  ASSERT_EQ(v["cuts"].size(), 4u);
  const Json& seg1 = v["segs"][1];
  // The first cut is timed back from the end of its segment, the next one forward from its start.
  // A longer narration therefore shifts the first cut within its segment but not the second.
  EXPECT_NEAR(v["cuts"][0]["a"].get<double>(), seg1["t1"].get<double>() - 1.8, 1e-9);
  EXPECT_NEAR(v["cuts"][1]["a"].get<double>(), v["segs"][2]["t0"].get<double>() + 1.9, 1e-9);
}

TEST(VideoScript, TheWalkTakesTheClosedCircuitCrusherFirst) {
  // The screen sends its top deck on to a sand maker and its undersize back
  // through the cone: the cone, listed second, is narrated first.
  Json s = threeProducts();
  // Following this list in order would reach k5, index 5, before k4, index 4. The expected order
  // has 4 first because k4 returns to the screen.
  s["steps"][3]["to"] = Json::parse(R"(["k5","P","P","k4"])");
  s["steps"].push_back(Json::parse(R"({"id":"k5","m":"KLZ-950","to":["P"]})"));
  const Json v = script(s);
  std::vector<int> steps;
  for (const Json& g : v["segs"])
    if (g["kind"] == "step") steps.push_back(g["i"]);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(VideoScript, ProductSizeKeysComeFromTheNameOrTheBounds) {
  vude::flow::Product p;
  p.lo = 3;
  p.hi = 10;
  struct Case { const char* name; const char* key; };
  // The bounds stay 3 and 10 throughout, so a key with other numbers must come from the name. Both
  // the hyphen and the en dash separate sizes, 05 becomes 5 and 10.0 becomes 10, while 0.5 keeps
  // its zero. A name without sizes falls back to the bounds.
  for (const Case c : {Case{"05-10.0 mm", "z_5_10"}, Case{"5–10 mm", "z_5_10"}, Case{"0.5–3 mm", "z_0.5_3"},
                       Case{"", "z_3_10"}, Case{"机制砂", "z_3_10"}}) {
    p.name = c.name;
    EXPECT_EQ(video::sizeKey(p), c.key) << c.name;
  }
  p.name = "";
  p.hi.reset();
  EXPECT_EQ(video::sizeKey(p), "");  // no upper bound: no size clip
}

TEST(VideoScript, AProductWithoutASizeClipSilencesEverySizeOfItsSegment) {
  Json s = threeProducts();
  // The second name gives z_0.5_3, which is not in the table. That one gap removes the other sizes
  // and the unit clip as well, leaving the count p3.
  s["steps"][3]["pn"] = Json::parse(R"([null, "0.5–3 mm", "05-10.0 mm", null])");
  const Json prod = segOf(script(s), "prod");
  EXPECT_EQ(prod["keys"], Json::parse(R"(["p3"])"));
  // Now the one typed name reads as z_5_10, which has a clip, so the sizes and the unit are spoken
  // again.
  s["steps"][3]["pn"] = Json::parse(R"([null, null, "05-10.0 mm", null])");
  EXPECT_EQ(segOf(script(s), "prod")["keys"], Json::parse(R"(["p3","z_0_5","z_5_10","z_10_31.5","mm"])"));
}

// Subtitles of the product segment: "、" between size words, "，" after the
// count sentence, and a line never longer than the format allows.
TEST(VideoScript, SubtitlesJoinUpToTheLineLength) {
  auto productLines = [](const Json& v) {
    std::vector<std::string> lines;
    for (const Json& s : v["subs"])
      if (v["segs"][s["seg"].get<int>()]["kind"] == "prod") lines.push_back(s["s"]);
    return lines;
  };
  // The first landscape line has 22 characters, and adding ，单位毫米 would make 27, so the unit moves
  // to a second line. In portrait the first line stops at 14, since the third size would bring it
  // to 22; that size and the unit then share a line of 12.
  EXPECT_EQ(productLines(script(threeProducts())),
            (std::vector<std::string>{"筛出三种成品，零到五、五到十、十到三十一点五", "单位毫米"}));
  EXPECT_EQ(productLines(script(threeProducts(), Json{{"vertical", true}})),
            (std::vector<std::string>{"筛出三种成品，零到五、五到十", "十到三十一点五，单位毫米"}));
}

TEST(VideoScript, WithoutNarrationEverySegmentLastsItsMinimum) {
  // The clips are still passed in, so the empty voice and subtitle tracks come from the option and
  // not from a lack of clips.
  const Json v = script(threeProducts(), Json{{"voice", false}});
  EXPECT_TRUE(v["vo"].empty());
  EXPECT_TRUE(v["subs"].empty());
  for (const Json& g : v["segs"])
    EXPECT_NEAR(g["t1"].get<double>() - g["t0"].get<double>(), g["min"].get<double>(), 1e-6) << g["kind"];
  EXPECT_DOUBLE_EQ(segOf(v, "end")["min"].get<double>(), 7);
  // 4.2 + 4 × 3.9 + 3.8 + 5 + 7
  EXPECT_NEAR(v["total"].get<double>(), 35.6, 1e-9);
}

TEST(VideoScript, ClipChoiceForUnitCountsAndMixedGroups) {
  // Step d joins c's group through par, so both cones share one segment and its subtitle joins
  // their models with a plus sign.
  Json s = Json::parse(R"({"name":"线","rock":"河卵石","tph":200,"top":500,"steps":[
    {"id":"f","m":"RGV-490×110II","to":["j"]},
    {"id":"j","m":"JRV-710","to":["c"]},
    {"id":"c","m":"QMV-560","to":["s"]},
    {"id":"d","m":"MCT300","par":"c","to":["s"]},
    {"id":"s","m":"2CSQ-2470","n":6,"to":["c","P","P"],"mesh":[10,3]}]})");
  const Json v = script(s);
  // Six screens (above the screen's limit, read as four) speak the clip for
  // four; two cones of two families, one clip each.
  EXPECT_EQ(v["segs"][2]["keys"], Json::parse(R"(["bin","n1_dg","n1_mg","x_中碎"])"));
  EXPECT_EQ(v["segs"][2]["sub"], "QMV-560 + MCT300");
  EXPECT_EQ(v["segs"][3]["keys"], Json::parse(R"(["s4_2","cls"])"));
  // The subtitle shows the limited count of 4, not the stored 6, so that it agrees with the spoken
  // clip.
  EXPECT_EQ(v["segs"][3]["sub"], "2CSQ-2470 × 4");
}

TEST(VideoScript, AConeNamesItsSeriesAndAnOwnConeTheNeutralWord) {
  // The added cone belongs to no series with a clip of its own, so it must get the neutral
  // n1_cone. script() finds it by model name in later calls, which is why this has to come before
  // the loop.
  ok("mergeUserProducts", Json::parse(R"({"products":{"a":{"m":"我的圆锥 500","kind":"cone","p":"250"}}})"));
  const std::pair<const char*, const char*> cases[] = {
      {"QMV-560", "n1_dg"}, {"MCT300", "n1_mg"}, {"CKRB-0917", "n1_fh"}, {"SKVB-900", "n1_th"}, {"我的圆锥 500", "n1_cone"}};
  for (const auto& [model, key] : cases) {
    Json s = Json::parse(R"({"name":"线","rock":"河卵石","tph":200,"top":500,"steps":[
      {"id":"f","m":"RGV-490×110II","to":["j"]},
      {"id":"j","m":"JRV-710","to":["c"]},
      {"id":"c","to":["s"]},
      {"id":"s","m":"2CSQ-2470","to":["P","P"],"mesh":[10]}]})");
    s["steps"][2]["m"] = model;
    EXPECT_EQ(script(s)["segs"][2]["keys"][1], key) << model;
  }
  // Passes an empty product list at the end, because the list outlasts the calls of this test. A
  // failed EXPECT_EQ above does not leave the test, so this line is still reached.
  ok("mergeUserProducts", Json::parse(R"({"products":{}})"));
}

TEST(VideoScript, NumbersRunWithoutAGapWithOrWithoutTheRoom) {
  // Joins kind and number into one word, such as step1. A segment whose number is null, here the
  // intro and the end, shows its kind alone.
  auto numbers = [](const Json& v) {
    std::vector<std::string> out;
    for (const Json& g : v["segs"]) out.push_back(g["kind"].get<std::string>() + (g["no"].is_null() ? "" : std::to_string(g["no"].get<int>())));
    return out;
  };
  EXPECT_EQ(numbers(script(threeProducts())),
            (std::vector<std::string>{"intro", "step1", "step2", "step3", "step4", "prod5", "room6", "end"}));
  EXPECT_EQ(numbers(script(threeProducts(), Json{{"room", false}})),
            (std::vector<std::string>{"intro", "step1", "step2", "step3", "step4", "prod5", "end"}));
  Json noRoom = threeProducts();
  // Switching the room off in the scheme must number the segments exactly as the option room =
  // false does.
  noRoom["room"] = Json{{"off", true}};
  EXPECT_EQ(numbers(script(noRoom)), numbers(script(threeProducts(), Json{{"room", false}})));
}

TEST(VideoScript, TotalIsAWholeNumberOfFrames) {
  video::VideoScript v;
  video::Segment intro;
  intro.kind = video::SegKind::Intro;
  intro.min = 4.2;
  video::Segment end;
  end.kind = video::SegKind::End;
  end.min = 28.13;
  v.segs = {intro, end};
  // With an empty clip table the segments last their minimum: 4.2 + 28.13 = 32.33 s before
  // rounding to frames.
  video::timeSegments(v, {}, true);
  EXPECT_NEAR(v.total, 32.32, 1e-9);  // 32.33 s is 808.25 frames: 808
  // The last segment gives up the same 0.01 s as the total, so it ends together with the video.
  EXPECT_NEAR(v.segs.back().t1, 32.32, 1e-9);
  // Every script the entry point gives ends on a frame.
  const double total = script(threeProducts())["total"];
  // At 25 frames a second the product must be whole; the tolerance allows for floating-point
  // error.
  EXPECT_NEAR(total * 25, std::round(total * 25), 1e-6);
}

TEST(VideoScript, SubtitleFileTimesAreTruncatedToMilliseconds) {
  // Rounding would give 00:01:00,000 here, later than the time asked for.
  EXPECT_EQ(video::srtTime(59.9996), "00:00:59,999");
  EXPECT_EQ(video::srtTime(3725.0567), "01:02:05,056");
  // 1.001 has no exact binary form, and times 1000 it can land just below 1001. Cutting that off
  // directly would lose a millisecond.
  EXPECT_EQ(video::srtTime(1.001), "00:00:01,001");
  const Json srt = ok("subtitleFile", Json{{"script", Json{{"subs", Json::parse(
      R"([{"a":0.7,"b":2.5,"s":"第一句","seg":0},{"a":3,"b":4.25,"s":"第二句","seg":1}])")}}}});
  // Entries are numbered from 1 with a blank line between them, and the last one ends with a
  // single line break.
  EXPECT_EQ(srt, "1\n00:00:00,700 --> 00:00:02,500\n第一句\n\n2\n00:00:03,000 --> 00:00:04,250\n第二句\n");
  // A script without subtitles gives an empty text, not a refusal.
  EXPECT_EQ(ok("subtitleFile", Json{{"script", Json::object()}}), "");
}

TEST(VideoScript, CameraEasesBetweenKeyframesTheShortWayRound) {
  const Json keys = Json::parse(R"([
    {"t":0,"target":{"x":0,"y":0,"z":0},"az":170,"el":10,"d":10},
    {"t":10,"target":{"x":0,"y":0,"z":0},"az":-170,"el":20,"d":40}])");
  auto at = [&](double t) { return ok("cameraAt", Json{{"camera", keys}, {"t", t}}); };
  // smootherstep(0.25) = 0.103515625
  const double g = 0.103515625;
  const Json q = at(2.5);
  // From 170° to -170° the short way is 20° forward through 180°, not 340° back.
  EXPECT_NEAR(q["az"].get<double>(), 170 + 20 * g, 1e-9);
  EXPECT_NEAR(q["el"].get<double>(), 10 + 10 * g, 1e-9);
  // Distance is eased as a ratio: from 10 to 40 is a factor of 4, so halfway would be 20, not 25.
  // At this share it is about 11.5.
  EXPECT_NEAR(q["d"].get<double>(), 10 * std::pow(4.0, g), 1e-9);
  EXPECT_NEAR(at(5)["az"].get<double>(), 180, 1e-9);
  EXPECT_NEAR(at(-3)["d"].get<double>(), 10, 1e-9);  // held before the first keyframe
  // The angle is left unwrapped, so the end reads 190 and not the -170 of the keyframe.
  EXPECT_NEAR(at(99)["az"].get<double>(), 190, 1e-9);  // and after the last
  // A move across the plant swings out: at the middle of a 160 m move the
  // distance grows by half and the camera rises 7°.
  const Json far = Json::parse(R"([
    {"t":0,"target":{"x":0,"y":0,"z":0},"az":0,"el":10,"d":50},
    {"t":2,"target":{"x":160,"y":0,"z":0},"az":0,"el":10,"d":50}])");
  const Json mid = ok("cameraAt", Json{{"camera", far}, {"t", 1}});
  // Both keyframes have the same distance and elevation, so plain easing would give 50 and 10; the
  // extra 25 and 7° come from the swing alone.
  EXPECT_NEAR(mid["d"].get<double>(), 75, 1e-9);
  EXPECT_NEAR(mid["el"].get<double>(), 17, 1e-9);
  EXPECT_NEAR(mid["target"]["x"].get<double>(), 80, 1e-9);
}

TEST(VideoScript, CameraPathIsSortedAndPortraitStandsFurtherBack) {
  const Json land = script(threeProducts());
  const Json port = script(threeProducts(), Json{{"vertical", true}});
  double last = -1;
  for (const Json& k : land["camera"]) {
    // Equal times are allowed; only a step backwards in time fails.
    EXPECT_GE(k["t"].get<double>(), last);
    last = k["t"];
  }
  // The opening frames the plant in the picture's format: the tall picture
  // stands further back; the extent given puts the target over its middle.
  EXPECT_GT(port["camera"][0]["d"].get<double>(), 1.5 * land["camera"][0]["d"].get<double>());
  // The box holds the x range and then the z range. The middle of -10 to 50 is 20, which the
  // target's z must match.
  const Json boxed = script(threeProducts(), Json{{"box", Json::array({-20, 20, -10, 50})}});
  EXPECT_NEAR(boxed["camera"][0]["target"]["z"].get<double>(), 20, 1e-9);
}

TEST(VideoScript, CalloutsNameBeltsMachinesAndPiles) {
  const Json v = script(threeProducts());
  std::vector<std::string> colors;
  bool screenMesh = false, pileRate = false, belt = false;
  // The flags are assigned, not accumulated, so when several callouts match, the last one decides.
  for (const Json& c : v["callouts"]) {
    if (c["title"] == "3CSQ-2460") screenMesh = c["sub"] == "筛网 31.5 / 10 / 5 mm";
    if (c["color"] == "out" && c["title"] == "0–5 mm") pileRate = c["sub"].get<std::string>().ends_with(" t/h");
    if (c["color"] == "main" || c["color"] == "ret") belt = c["title"].get<std::string>().find("# ") != std::string::npos;
  }
  EXPECT_TRUE(screenMesh);
  EXPECT_TRUE(pileRate);
  EXPECT_TRUE(belt);
}

TEST(VideoScript, RefusesMistypedOptions) {
  // The number 1 is not taken as true for voice, and a box needs four numbers, so two are refused.
  EXPECT_NE(vude::api::test::refusal("buildVideoScript", Json{{"scheme", threeProducts()}, {"voice", 1}}), "");
  EXPECT_NE(vude::api::test::refusal("buildVideoScript", Json{{"scheme", threeProducts()}, {"box", Json::array({1, 2})}}), "");
}

}  // namespace
