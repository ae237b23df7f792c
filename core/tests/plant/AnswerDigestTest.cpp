// The whole evaluation answer, byte for byte, of the ready-made schemes and
// the generated plants, against the answers kept in plant/answers/. The
// routing and the control-room search skip candidates that cannot win, and
// the answer text is written by hand: a skip that drops a winner, or a writer
// that formats one number differently, changes an answer. The kept answers
// were taken from the plain (unpruned) search and the tree writer's text.
//
// A changed answer is shown as the lines that differ, both sides indented,
// and written beside the test run as <name>.actual.json. When an answer
// changes on purpose, review that difference, then take the new answers over
// with VUDE_UPDATE_ANSWERS=1.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/Call.h"
#include "api/Registry.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace vude::plant {
namespace {

namespace fs = std::filesystem;

const fs::path kAnswers = fs::path(VUDE_CORE_TESTS_DIR) / "plant" / "answers";

struct Case {
  const char* name;
  int preset;  // -1: a generated plant of `steps`
  int steps;
};

const Case kCases[] = {
    {"preset-0", 0, 0},  {"preset-1", 1, 0},  {"preset-2", 2, 0},   {"preset-3", 3, 0},
    {"preset-4", 4, 0},  {"preset-5", 5, 0},  {"preset-6", 6, 0},   {"steps-10", -1, 10},
    {"steps-20", -1, 20}, {"steps-40", -1, 40}, {"steps-80", -1, 80}, {"steps-150", -1, 150},
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The two answers indented, from the first line that differs: a few lines
// of each side, enough to find the field.
std::string difference(const std::string& kept, const std::string& now) {
  const api::Json a = api::Json::parse(kept, nullptr, false), b = api::Json::parse(now, nullptr, false);
  if (a.is_discarded() || b.is_discarded()) return "(not JSON on one side)";
  if (a == b) return "(the same JSON, written differently: compare the texts byte for byte)";
  const std::vector<std::string> x = linesOf(a.dump(1)), y = linesOf(b.dump(1));
  std::size_t first = 0;
  while (first < x.size() && first < y.size() && x[first] == y[first]) ++first;
  std::size_t lastX = x.size(), lastY = y.size();
  while (lastX > first && lastY > first && x[lastX - 1] == y[lastY - 1]) --lastX, --lastY;
  constexpr std::size_t kShown = 12;
  std::string out = "from line " + std::to_string(first + 1) + " of the indented answer:\n";
  for (std::size_t k = first >= 3 ? first - 3 : 0; k < first; ++k) out += "  " + x[k] + "\n";
  for (std::size_t k = first; k < std::min(lastX, first + kShown); ++k) out += "- " + x[k] + "\n";
  for (std::size_t k = first; k < std::min(lastY, first + kShown); ++k) out += "+ " + y[k] + "\n";
  return out;
}

TEST(AnswerDigest, EveryAnswerStaysByteForByteTheSame) {
  const bool update = std::getenv("VUDE_UPDATE_ANSWERS") != nullptr;
  for (const Case& c : kCases) {
    const scheme::Scheme s = c.preset >= 0 ? scheme::buildPreset(c.preset) : samplePlant(c.steps);
    const api::Answer a = api::call("evaluatePlant", api::Json{{"scheme", scheme::toJson(s)}}.dump());
    ASSERT_TRUE(a.ok) << c.name << ": " << a.json;
    const fs::path keptFile = kAnswers / (std::string(c.name) + ".json");
    if (update) writeFile(keptFile, a.json);
    ASSERT_TRUE(fs::exists(keptFile)) << keptFile << " is missing (VUDE_UPDATE_ANSWERS=1 writes it)";
    const std::string kept = readFile(keptFile);
    if (kept == a.json) continue;
    const fs::path actual = fs::current_path() / (std::string(c.name) + ".actual.json");
    writeFile(actual, a.json);
    ADD_FAILURE() << c.name << ": the answer is not the kept one (" << a.json.size() << " bytes, kept "
                  << kept.size() << "); written to " << actual << "\n"
                  << difference(kept, a.json);
  }
}

}  // namespace
}  // namespace vude::plant
