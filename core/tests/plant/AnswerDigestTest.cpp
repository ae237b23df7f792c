// The whole evaluation answer, byte for byte, of the ready-made schemes and
// the generated plants. The routing and the control-room search skip
// candidates that cannot win, and the answer text is written by hand: a skip
// that drops a winner, or a writer that formats one number differently,
// changes these digests. The expected values were taken from the plain
// (unpruned) search and the tree writer's text; when an answer changes on
// purpose, print the new digests with VUDE_PRINT_DIGESTS=1 and review the
// change before taking them over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "api/Call.h"
#include "api/Registry.h"
#include "plant/SamplePlant.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace vude::plant {
namespace {

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Case {
  const char* label;
  int preset;  // -1: a generated plant of `steps`
  int steps;
  std::size_t bytes;
  std::uint64_t digest;
};

const Case kCases[] = {
    {"preset 0", 0, 0, 15897, 0xdb92bb3d50a1c2c7ull},
    {"preset 1", 1, 0, 17324, 0x2df9663fcaeee672ull},
    {"preset 2", 2, 0, 8353, 0x41ab091b8cce10fbull},
    {"preset 3", 3, 0, 11710, 0x6c52e5df9cb05a21ull},
    {"preset 4", 4, 0, 9179, 0x4f73a9cb28177a78ull},
    {"preset 5", 5, 0, 10491, 0xbf68e6a65b761252ull},
    {"preset 6", 6, 0, 5256, 0x51bcb48de05e5cb9ull},
    {"10 steps", -1, 10, 23681, 0x56fc597052acc0b5ull},
    {"20 steps", -1, 20, 56567, 0x3f91d9ed835c1542ull},
    {"40 steps", -1, 40, 118991, 0x13395f8aab3adf19ull},
    {"80 steps", -1, 80, 242501, 0x990e5e3fd0b9c647ull},
    {"150 steps", -1, 150, 458924, 0x5e2cea168f3fa5efull},
};

TEST(AnswerDigest, EveryAnswerStaysByteForByteTheSame) {
  const bool print = std::getenv("VUDE_PRINT_DIGESTS") != nullptr;
  for (const Case& c : kCases) {
    const scheme::Scheme s = c.preset >= 0 ? scheme::buildPreset(c.preset) : samplePlant(c.steps);
    const api::Answer a = api::call("evaluatePlant", api::Json{{"scheme", scheme::toJson(s)}}.dump());
    ASSERT_TRUE(a.ok) << c.label << ": " << a.json;
    if (print) std::printf("    {\"%s\", %d, %d, %zu, 0x%016llxull},\n", c.label, c.preset, c.steps, a.json.size(),
                           static_cast<unsigned long long>(fnv1a(a.json)));
    EXPECT_EQ(a.json.size(), c.bytes) << c.label;
    EXPECT_EQ(fnv1a(a.json), c.digest) << c.label;
  }
}

}  // namespace
}  // namespace vude::plant
