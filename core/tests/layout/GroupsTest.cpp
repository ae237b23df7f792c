/*
 * Checks the turn and the row order of crusher groups on schemes parsed from JSON literals. Steps
 * are addressed by their index in the list, while a member names its head by id in par. The
 * schemes reach the functions as parsed, with no normalising in between.
 */
#include <gtest/gtest.h>

#include "layout/Groups.h"
#include "scheme/Scheme.h"

namespace vude::layout {
namespace {

scheme::Scheme parse(const char* json) { return scheme::schemeFromJson(scheme::Json::parse(json)); }

// A step's own r counts only outside a group: m has r 3 but takes 1 from h's d, and the two units
// of c make it a group by itself, so its d 1 beats its r 2. With one unit, o keeps r 2.
TEST(Groups, TurnComesFromTheGroupForGroupedCrushersOnly) {
  // h: head with d 1; m: its member; c: a lone cone with two units;
  // o: a lone one-unit cone; s: a screen; v: a mobile plant.
  scheme::Scheme s = parse(R"({"steps":[
    {"id":"h","m":"QMV-560","n":1,"to":["P"],"d":1,"r":2},
    {"id":"m","m":"QMV-560","n":1,"to":["P"],"par":"h","r":3},
    {"id":"c","m":"QMV-560","n":2,"to":["P"],"d":1,"r":2},
    {"id":"o","m":"QMV-560","n":1,"to":["P"],"d":1,"r":2},
    {"id":"s","m":"2CSQ-2470","n":2,"to":["P","P","P"],"d":1,"r":3},
    {"id":"v","m":"MJQ710J","n":2,"to":["P"],"d":1,"r":1}]})");
  struct Case {
    int i;
    int turn;
    bool grouped;
  };
  const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 1, true}, {3, 2, false}, {4, 3, false}, {5, 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(groupTurn(s.steps, s.steps[c.i]), c.turn) << s.steps[c.i].id;
    EXPECT_EQ(isGroupedCrusher(s, s.steps[c.i]), c.grouped) << s.steps[c.i].id;
  }
}

// Without go, pd -1 puts a member before the head, and the later one in the list stands further
// out: c and b give 3, 2, then come head 0 and a.
TEST(Groups, OrderFollowsExplicitPositionsThenSides) {
  struct Case {
    const char* what;
    const char* json;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"sides from pd", R"({"steps":[
        {"id":"h","m":"QMV-560","n":1,"to":["P"]},
        {"id":"a","m":"QMV-560","n":1,"to":["P"],"par":"h"},
        {"id":"b","m":"QMV-560","n":1,"to":["P"],"par":"h","pd":-1},
        {"id":"c","m":"QMV-560","n":1,"to":["P"],"par":"h","pd":-1}]})", {3, 2, 0, 1}},
      {"explicit go wins", R"({"steps":[
        {"id":"h","m":"QMV-560","n":1,"to":["P"],"go":2},
        {"id":"a","m":"QMV-560","n":1,"to":["P"],"par":"h","go":3},
        {"id":"b","m":"QMV-560","n":1,"to":["P"],"par":"h","go":1}]})", {2, 0, 1}},
      {"equal keys keep list order", R"({"steps":[
        {"id":"h","m":"QMV-560","n":1,"to":["P"],"go":1},
        {"id":"a","m":"QMV-560","n":1,"to":["P"],"par":"h","go":1}]})", {0, 1}},
  };
  for (const Case& c : cases) {
    scheme::Scheme s = parse(c.json);
    std::vector<int> members;
    // The head, step 0, is passed separately, so members start at 1.
    for (int i = 1; i < static_cast<int>(s.steps.size()); ++i) members.push_back(i);
    EXPECT_EQ(groupOrder(s.steps, 0, members), c.order) << c.what;
  }
}

}  // namespace
}  // namespace vude::layout
