// The ready-made schemes, as compact descriptions built into fresh records.
#include "scheme/Presets.h"

#include <stdexcept>

#include "api/UserError.h"

namespace vude::scheme {
namespace {

using Names = std::vector<std::optional<std::string>>;

// One step of a description. In `to` a number stands for the step at that
// position of the list; "P" and "+" keep their meaning.
struct PresetStep {
  const char* m;
  int n = 1;
  // Left empty, it becomes a single product outlet in newStep; screens are then padded to one
  // outlet more than they have decks.
  std::vector<std::string> to = {};
  // Unset lets newStep choose a starting setting from the model's range; a value here is kept as
  // it is.
  std::optional<double> css = {};
  // 0 is a real choice and differs from unset: the QMV-560 with .ch = 0 keeps chamber 0 instead of
  // receiving a default.
  std::optional<int> ch = {};
  // A screen with no apertures listed gets the default set for its number of decks.
  std::vector<double> mesh = {};
  // std::nullopt skips a place, and trailing places may be left out.
  Names pn = {};
  std::vector<double> split = {};
  std::optional<std::string> use = {};
};

// title is what presetList shows for choosing; name becomes the name of the built scheme.
struct Preset {
  const char* title;
  const char* name;
  const char* rock;
  double tph;    // [t/h]
  double topMm;  // largest feed lump
  std::vector<PresetStep> steps;
};

// Built on the first call and kept until the program ends, so references into it stay valid. The
// order matters: a preset's position is the number callers pass to buildPreset, and position 0
// gets extra belt settings there.
const std::vector<Preset>& presets() {
  static const std::vector<Preset> kPresets = {
      {"一粗两细：QMC-675 粗破，两台 QMV-675 细破，共用出料皮带",
       "一粗两细骨料生产线", "玄武岩", 500, 1000,
       {
           {.m = "RGV-600×180", .to = {"1"}},
           {.m = "JKQ-1200×1500II", .to = {"2"}, .css = 180},
           {.m = "中间料仓 60 方", .to = {"3"}},
           {.m = "QMC-675", .to = {"4"}},
           {.m = "2CSQ-3072", .n = 2, .to = {"5", "P", "6"}, .mesh = {31.5, 20}},
           {.m = "QMV-675", .n = 2, .to = {"4"}},
           {.m = "2CSQ-3072", .n = 2, .to = {"P", "P", "P"}, .mesh = {10, 5}},
       }},
      {"玄武岩 800–1000 吨，四种骨料加道砟", "玄武岩骨料生产线", "玄武岩", 1000, 900,
       {
           {.m = "RGV-600×180", .to = {"1"}},
           {.m = "JRV-1315", .to = {"2"}, .css = 230},
           {.m = "QMC-560", .n = 2, .to = {"3"}},
           {.m = "3CSQ-3680",
            .n = 2,
            .to = {"4", "+", "P", "5"},
            .mesh = {65, 50, 35},
            .pn = {std::nullopt, std::nullopt, "30–65 mm 道砟"},
            .split = {0, 50, 50}},
           {.m = "QMV-560", .n = 3, .to = {"3"}},
           {.m = "KLZ-1100", .n = 2, .to = {"6"}, .use = "整形"},
           {.m = "3CSQ-3680", .n = 2, .to = {"P", "P", "P", "P"}, .mesh = {20, 10, 5}, .pn = {"20–31.5 mm"}},
       }},
      {"150 吨，颚破加圆锥，25 mm 以下", "150 吨破碎筛分线", "花岗岩", 150, 500,
       {
           {.m = "RGV-490×110II", .to = {"1"}},
           {.m = "JRV-710", .to = {"2"}, .css = 110},
           {.m = "QMV-560", .to = {"3"}, .css = 22, .ch = 0},
           {.m = "2CSQ-2470", .to = {"2", "P", "P"}, .mesh = {25, 10}},
       }},
      {"200 吨，两段圆锥闭路，三种石子", "200 吨石子生产线", "花岗岩", 200, 550,
       {
           {.m = "RGV-490×110II", .to = {"1"}},
           {.m = "JRV-710", .to = {"2"}, .css = 130},
           {.m = "QMC-560", .to = {"3"}, .css = 35},
           {.m = "3CSQ-2460", .to = {"4", "P", "P", "P"}, .mesh = {31.5, 10, 5}},
           {.m = "QMV-560", .to = {"3"}, .css = 19},
       }},
      {"石灰石反击破 280 吨", "石灰石骨料生产线", "石灰石", 280, 650,
       {
           {.m = "RGV-600×130", .to = {"1"}},
           {.m = "JKQ-1000×1200", .to = {"2"}, .css = 200},
           {.m = "IMV-1320V", .to = {"3"}, .css = 40},
           {.m = "3CSQ-2460", .to = {"2", "P", "P", "P"}, .mesh = {31.5, 20, 5}},
       }},
      {"制砂线：高压辊磨加洗砂", "机制砂生产线", "河卵石", 80, 350,
       {
           {.m = "RGV-380×95II", .to = {"1"}},
           {.m = "JKQ-600×900VI", .to = {"2"}, .css = 65},
           {.m = "CKRB-1321II", .to = {"3"}, .css = 18},
           {.m = "GRQ100 Max", .to = {"4"}},
           {.m = "3CSQ-1854", .to = {"3", "P", "+", "5"}, .mesh = {10, 5, 3}},
           {.m = "WSQ-915", .to = {"P"}},
       }},
      {"移动破碎站", "移动破碎筛分", "建筑垃圾", 180, 500,
       {
           {.m = "MJQ710J", .to = {"1"}, .css = 140},
           {.m = "MSQ6516-3", .to = {"P", "P", "P", "P"}, .mesh = {30, 16, 6}},
       }},
  };
  return kPresets;
}

// Ids follow from the position alone, so a step can target a later one before that one is built.
// The letter in front keeps a finished id from being taken for a position.
std::string presetId(std::size_t position) { return "k" + std::to_string(position); }

// Accepts digits only, so "P" and "+" pass through untouched and std::stoi always has a number to
// read.
bool isPosition(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Titles in the order of presets(), so an index into this list is also a valid argument for
// buildPreset.
const std::vector<std::string>& presetList() {
  static const std::vector<std::string> kTitles = [] {
    std::vector<std::string> t;
    for (const Preset& p : presets()) t.emplace_back(p.title);
    return t;
  }();
  return kTitles;
}

// Builds a new scheme on each call, so callers can change the result without touching the stored
// description. A position outside the list throws NotFound.
Scheme buildPreset(int position) {
  const auto& all = presets();
  if (position < 0 || position >= static_cast<int>(all.size()))
    throw api::NotFound("没有这个现成方案");
  const Preset& p = all[static_cast<std::size_t>(position)];
  Scheme s;
  s.name = p.name;
  s.rock = p.rock;
  s.tph = p.tph;
  s.top = p.topMm;
  s.steps.reserve(p.steps.size());
  for (std::size_t i = 0; i < p.steps.size(); ++i) {
    const PresetStep& d = p.steps[i];
    Step given;
    given.id = presetId(i);
    given.n = d.n;
    given.to = d.to;
    given.css = d.css;
    given.ch = d.ch;
    given.mesh = d.mesh;
    given.pn = d.pn;
    given.split = d.split;
    given.use = d.use;
    // The id is already set, so newStep does not draw a new one and a preset has the same step ids
    // every time.
    Step st = newStep(d.m, std::move(given));
    // Turns list positions into ids: "4" becomes "k4".
    for (std::string& t : st.to)
      if (isPosition(t)) t = presetId(static_cast<std::size_t>(std::stoi(t)));
    s.steps.push_back(std::move(st));
  }
  // The indices below are tied to the first preset's step list: 3 and 5 are its cones and 4 the
  // screen both discharge to. Reordering that list or putting another preset first means changing
  // them too.
  if (position == 0) {
    // The two cone crusher positions feed the first screen over one belt;
    // the fine cones stand beside the coarse one.
    s.steps[3].sh = {"k4"};
    s.steps[5].sh = {"k4"};
    // Written as a finished id, since the loop above translates only the outlets.
    s.steps[5].at = "k3";
  }
  return s;
}

}  // namespace vude::scheme
