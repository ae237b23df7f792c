// Fuzz target over the core's one entry point: the first byte picks the
// function (in alphabetical order of names), the rest is its argument text.
// Beyond crashes and sanitizer reports it stops on an answer that is not
// JSON, on an error message without a Chinese word, and on an evaluation
// holding a figure that is not finite or has run away.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/Call.h"

namespace {

// VUDE_FUZZ_GO_ON set: every finding is printed and the run goes on (to
// sort a corpus' findings); otherwise the first one ends it.
void stop(const char* why, const std::string& name, const std::string& answer) {
  static const bool goOn = std::getenv("VUDE_FUZZ_GO_ON") != nullptr;
  std::fprintf(stderr, "%s: %s -> %.400s\n", why, name.c_str(), goOn ? "" : answer.c_str());
  if (!goOn) std::abort();
}

bool hasNonAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// Places of an evaluation where null is a value of its own (no upper size,
// no member, a pile without a product, no room in an empty plant, no manual
// position); anywhere else it stands for a number that was not finite.
bool nullAllowed(const std::string& path) {
  for (const char* p : {"F/prods[]/hi", "Y/B[]/mem", "Y/B[]/on", "Y/piles[]/pr", "Y/piles[]/pr/hi", "Y/raw",
                        "Y/geo[]/outs[]", "Y/room"})
    if (path == p) return true;
  return false;
}

// Largest figure an evaluation may hold: kilowatts, tonnes and metres of a
// plant stay far below it; beyond it a figure has run away.
constexpr double kRunaway = 1e9;

void checkFigures(const nlohmann::json& v, const std::string& path, const std::string& name, const std::string& answer) {
  if (v.is_null() && !nullAllowed(path)) stop(("null figure at " + path).c_str(), name, answer);
  if (v.is_number_float() || v.is_number_integer()) {
    if (std::fabs(v.get<double>()) > kRunaway) stop(("runaway figure at " + path).c_str(), name, answer);
  }
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) checkFigures(*it, path + "/" + it.key(), name, answer);
  } else if (v.is_array()) {
    for (const auto& e : v) checkFigures(e, path + "[]", name, answer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> names = vude::api::functionNames();
  if (size == 0 || names.empty()) return 0;
  const std::string& name = names[data[0] % names.size()];
  const std::string_view args(reinterpret_cast<const char*>(data + 1), size - 1);
  const vude::api::Answer a = vude::api::call(name, args);
  // The answer may carry replacement characters but must always parse.
  nlohmann::json parsed = nlohmann::json::parse(a.json, nullptr, false);
  if (parsed.is_discarded()) stop("answer is not JSON", name, a.json);
  if (!a.ok) {
    if (!parsed.is_object() || !parsed.contains("error") || !parsed["error"].is_string())
      stop("error answer without a message", name, a.json);
    if (!hasNonAscii(parsed["error"].get<std::string>())) stop("error message not in Chinese", name, a.json);
  } else if (name == "evaluatePlant" && parsed.is_object()) {
    // The figures of an evaluation, whatever the stored numbers were, are real and plant-sized.
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
      if (it.key() != "S") checkFigures(*it, it.key(), name, a.json);
  }
  return 0;
}
