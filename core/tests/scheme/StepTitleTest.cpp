/*
 * Builds small schemes in memory and checks the title each step gets, along with the crushing
 * stage number. The helpers step() and scheme() assemble the input without the JSON reader, and
 * titles() reads the titles in step order, so one list comparison covers a whole plant. The last
 * test asks crushingStage about ready-made plants instead.
 */
#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "scheme/Presets.h"
#include "scheme/StepTitle.h"

namespace vude::scheme {
namespace {

Step step(const char* id, const char* m, std::vector<std::string> to) {
  Step s;
  s.id = id;
  s.m = m;
  s.to = std::move(to);
  return s;
}

Scheme scheme(std::vector<Step> steps) {
  Scheme s = newScheme();
  s.steps = std::move(steps);
  return s;
}

std::vector<std::string> titles(const Scheme& s) {
  std::vector<std::string> t;
  for (int i = 0; i < static_cast<int>(s.steps.size()); ++i) t.push_back(stepTitle(s, i));
  return t;
}

using Titles = std::vector<std::string>;

TEST(StepTitle, NamesFollowKindAndCrushingStage) {
  struct Case {
    const char* what;
    Scheme s;
    Titles want;
  };
  // In the first case the screen s returns to c, yet c stays 中碎, and d behind the screen is one
  // stage later, 细碎. In the unreached case the feeder leads to no step, so list order decides: a
  // has no crusher before it and is 粗碎, b has one and is 中碎, c is 细碎, and both d and e are 超细碎.
  const Case cases[] = {
      {"closed circuit does not raise the stage",
       scheme({step("f", "RGV-490×110II", {"j"}), step("j", "JRV-710", {"c"}), step("c", "QMC-560", {"s"}),
               step("s", "3CSQ-2460", {"c", "d", "P", "P"}), step("d", "QMV-560", {"P"})}),
       {"给料", "粗碎", "中碎", "筛分", "细碎"}},
      {"two screens are counted",
       scheme({step("f", "RGV-490×110II", {"j"}), step("j", "JRV-710", {"a"}),
               step("a", "3CSQ-2460", {"b", "P", "P", "P"}), step("b", "3CSQ-2460", {"P", "P", "P", "P"})}),
       {"给料", "粗碎", "一次筛分", "二次筛分"}},
      {"mobile station", scheme({step("f", "RGV-490×110II", {"m"}), step("m", "MJQ710J", {"P"})}),
       {"给料", "移动破碎"}},
      {"a mobile station counts as a stage for what follows",
       scheme({step("m", "MJQ710J", {"c"}), step("c", "QMV-560", {"P"})}), {"移动破碎", "中碎"}},
      {"no feeder: step 0 starts the search",
       scheme({step("j", "JRV-710", {"c"}), step("c", "QMV-560", {"P"})}), {"粗碎", "中碎"}},
      {"unreached crushers count the ungrouped crushers before them",
       scheme({step("f", "RGV-490×110II", {"P"}), step("a", "JRV-710", {"P"}), step("b", "QMV-560", {"P"}),
               step("c", "QMV-560", {"P"}), step("d", "QMV-560", {"P"}), step("e", "QMV-560", {"P"})}),
       {"给料", "粗碎", "中碎", "细碎", "超细碎", "超细碎"}},
      {"VSI, HPGR, washer and bin by kind",
       scheme({step("f", "RGV-490×110II", {"b"}), step("b", "中间料仓 60 方", {"v"}), step("v", "KLZ-1100", {"g"}),
               step("g", "GRQ100 Max", {"w"}), step("w", "WSQ-915", {"P"})}),
       {"给料", "中间料仓", catalog::lookupModel("KLZ-1100")->use, "辊磨制砂", "洗砂"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(c.s), c.want) << c.what;
}

TEST(StepTitle, ScreenOrdinalsStopAtFour) {
  std::vector<Step> steps;
  // No screen leads to another, so the ordinals follow list order, and the fifth gets the plain
  // word. The temporary behind c_str() lives until the end of the statement, and step() has copied
  // it by then.
  for (int i = 0; i < 5; ++i) steps.push_back(step(("s" + std::to_string(i)).c_str(), "3CSQ-2460", {"P", "P", "P", "P"}));
  EXPECT_EQ(titles(scheme(steps)), (Titles{"一次筛分", "二次筛分", "三次筛分", "四次筛分", "筛分"}));
}

TEST(StepTitle, TypedTitleFirstThenHeadThenDuty) {
  Scheme s = scheme({step("f", "RGV-490×110II", {"h"}), step("h", "QMV-560", {"P"}), step("m", "QMV-560", {"P"}),
                     step("n", "QMV-560", {"P"}), step("v", "KLZ-1100", {"P"})});
  // Steps m and n join the group headed by h through par. Only n has a typed title, so m shows the
  // head's name.
  s.steps[2].par = "h";
  s.steps[3].par = "h";
  s.steps[3].title = "备用细碎";
  s.steps[4].use = "整形";
  normaliseGroups(s);
  EXPECT_EQ(titles(s), (Titles{"给料", "粗碎", "粗碎", "备用细碎", "整形"}));
  s.steps[1].title = "一段";
  // Step m holds no copy of the head's title: renaming h shows at once, without another
  // normaliseGroups call.
  EXPECT_EQ(stepTitle(s, 2), "一段");
}

TEST(StepTitle, VsiFollowsItsDutyWhateverItsPosition) {
  Scheme s = scheme({step("v", "KLZ-1100", {"P"})});
  s.steps[0].use = "整形";
  EXPECT_EQ(stepTitle(s, 0), "整形");
  s.steps[0].use = "制砂";
  EXPECT_EQ(stepTitle(s, 0), "制砂");
  // An empty duty counts as none, so the catalogue's use for the model is shown. The expected text
  // is looked up, so rewording the catalogue does not break the test.
  s.steps[0].use = "";
  EXPECT_EQ(stepTitle(s, 0), catalog::lookupModel("KLZ-1100")->use);
}

TEST(CrushingStage, PresetStages) {
  struct Case {
    int preset;
    std::vector<int> want;
  };
  // Stages count from 0, one number per step in list order, so a preset that gains or loses a step
  // fails too.
  const Case cases[] = {
      {0, {0, 0, 1, 1, 2, 2, 2}},  // the return from k5 to the screen does not raise it
      {3, {0, 0, 1, 2, 2}},
      {5, {0, 0, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    const Scheme s = buildPreset(c.preset);
    std::vector<int> got;
    for (int i = 0; i < static_cast<int>(s.steps.size()); ++i) got.push_back(crushingStage(s, i));
    EXPECT_EQ(got, c.want) << "preset " << c.preset + 1;
  }
}

}  // namespace
}  // namespace vude::scheme
