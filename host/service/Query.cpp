/*
 * Decodes percent escapes and finds single values in a raw query string. The query is split first
 * and its pieces decoded afterwards, so an escaped "&" or "=" stays part of its name or value.
 */
#include "service/Query.h"

namespace vude::host {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must be there, so a trailing "%4" is copied unchanged. "%2F" gives 2 * 16 + 15 =
    // 47, which is "/".
    if (c == '%' && i + 2 < text.size()) {
      int hi = hexDigit(text[i + 1]);
      int lo = hexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips the two digits; the loop's own step passes the "%". Decoded output is not scanned
        // again, so "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    std::string name = percentDecode(pair.substr(0, eq), true);
    if (name == key) return eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace vude::host
