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
    {"preset 0", 0, 0, 15784, 0x3be38730a01c467dull},
    {"preset 1", 1, 0, 17197, 0xddef67267c1b13c2ull},
    {"preset 2", 2, 0, 8311, 0xf58d7f89f288c957ull},
    {"preset 3", 3, 0, 11654, 0xe9999115aefb7045ull},
    {"preset 4", 4, 0, 9137, 0x3821bc06c8f73422ull},
    {"preset 5", 5, 0, 10416, 0x4178f02948aef1f2ull},
    {"preset 6", 6, 0, 5256, 0x51bcb48de05e5cb9ull},
    {"10 steps", -1, 10, 23519, 0xbb4d206e75916fa2ull},
    {"20 steps", -1, 20, 56062, 0x14c0c112184d9530ull},
    {"40 steps", -1, 40, 117681, 0xe0caeab990cba8adull},
    {"80 steps", -1, 80, 239213, 0x034c32e14d29adc8ull},
    {"150 steps", -1, 150, 451874, 0x2d2e2561500b57baull},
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
