// Fuzz target over the core's one entry point: the first byte picks the
// function (in alphabetical order of names), the rest is its argument text.
// Beyond crashes and sanitizer reports it stops on an answer that is not
// JSON and on an error message without a Chinese word.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/Call.h"

namespace {

void stop(const char* why, const std::string& name, const std::string& answer) {
  std::fprintf(stderr, "%s: %s -> %.400s\n", why, name.c_str(), answer.c_str());
  std::abort();
}

bool hasNonAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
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
  }
  return 0;
}
