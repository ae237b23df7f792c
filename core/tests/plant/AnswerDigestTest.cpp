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
    {"preset 0", 0, 0, 15900, 0x98f0af69f53c41a9ull},
    {"preset 1", 1, 0, 17325, 0xcac3950a25d081e2ull},
    {"preset 2", 2, 0, 8353, 0xf3a00b1f06035972ull},
    {"preset 3", 3, 0, 11712, 0xfac0297d621a2a97ull},
    {"preset 4", 4, 0, 9179, 0x16cc1fe06b1b2c77ull},
    {"preset 5", 5, 0, 10494, 0xf440d66c4cb60396ull},
    {"preset 6", 6, 0, 5258, 0x907b2724b6b81630ull},
    {"10 steps", -1, 10, 23683, 0x168d5b6782bbe7deull},
    {"20 steps", -1, 20, 56571, 0x24be1f849f23d545ull},
    {"40 steps", -1, 40, 118994, 0x9500f45ec0fc9ffcull},
    {"80 steps", -1, 80, 242505, 0x854b595b5bceb208ull},
    {"150 steps", -1, 150, 458924, 0x2bc585be707b409cull},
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
