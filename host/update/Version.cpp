/*
 * Compares dotted versions by number and converts the version record from and to JSON. Comparison
 * turns both texts into lists of numbers and decides at the first difference. Reading fills a
 * local record and hands it over only once the known keys have passed their type checks, so a
 * failure leaves the caller's record untouched.
 */
#include "update/Version.h"

#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace vude::host {

namespace {

// A part as a whole number; one that is not made only of digits counts as 0.
// Very long parts saturate rather than wrap.
std::uint64_t partValue(std::string_view part) {
  if (part.empty()) return 0;
  std::uint64_t v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    // Up to this bound v * 10 + 9 still fits in 64 bits; beyond it the product could wrap.
    if (v > (UINT64_MAX - 9) / 10) return UINT64_MAX;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

// The list is never empty: "" gives {0}, and "1." gives {1, 0}.
std::vector<std::uint64_t> parts(std::string_view v) {
  std::vector<std::uint64_t> out;
  size_t start = 0;
  for (;;) {
    size_t dot = v.find('.', start);
    out.push_back(partValue(v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

}  // namespace

bool newer(std::string_view a, std::string_view b) {
  const auto pa = parts(a);
  const auto pb = parts(b);
  // "1.10" is newer than "1.9" because 10 > 9, while "1.2" and "1.2.0" are equal, so neither is
  // newer.
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    std::uint64_t x = i < pa.size() ? pa[i] : 0;
    std::uint64_t y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

bool parseVerInfo(std::string_view text, VerInfo& out) {
  nlohmann::json j;
  try {
    std::istringstream in{std::string(text)};
    in >> j;  // one value; what follows it is not read
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  if (!j.is_object()) return false;
  VerInfo v;
  struct Text {
    const char* key;
    std::string VerInfo::*field;
  };
  const Text texts[] = {{"version", &VerInfo::version}, {"show", &VerInfo::show}, {"url", &VerInfo::url},
                        {"sha256", &VerInfo::sha256},   {"notes", &VerInfo::notes}};
  for (const auto& t : texts) {
    auto it = j.find(t.key);
    // A null counts as a missing key, whereas any other wrong type refuses the whole record.
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_string()) return false;
    v.*t.field = it->get<std::string>();
  }
  if (auto it = j.find("size"); it != j.end() && !it->is_null()) {
    if (!it->is_number_integer()) return false;
    // An unsigned value above INT64_MAX would not fit the signed field, so it is clamped first.
    v.size = it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                 ? INT64_MAX
                 : it->get<std::int64_t>();
  }
  out = v;
  return true;
}

std::string verInfoJson(const VerInfo& v) {
  // ordered_json keeps the keys as written here; plain json would sort them by name.
  nlohmann::ordered_json j = {{"version", v.version}, {"show", v.show},         {"url", v.url},
                              {"sha256", v.sha256},   {"size", v.size},         {"notes", v.notes}};
  // Invalid UTF-8 in a field is replaced, where dump would throw by default.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vude::host
