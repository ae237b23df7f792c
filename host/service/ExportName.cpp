#include "service/ExportName.h"

#include <cstdint>

namespace fs = std::filesystem;

namespace vude::host {

namespace {

constexpr std::string_view kRemoved = "\\/:*?\"<>|";

// Length of the well-formed UTF-8 sequence starting at s[i], 0 when broken.
size_t utf8Length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t b = byte(i);
  size_t n;
  std::uint32_t cp;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; }
  else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; }
  else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// White space trimmed at the ends: every Unicode white-space character that
// is not a control character (those are removed before).
constexpr std::string_view kSpaces[] = {
    " ",            "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
    "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
    "\xE2\x81\x9F", "\xE3\x80\x80",
};

size_t spaceAt(std::string_view s, size_t i) {
  for (std::string_view sp : kSpaces)
    if (s.compare(i, sp.size(), sp) == 0) return sp.size();
  return 0;
}

size_t spaceBefore(std::string_view s, size_t end) {
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}})
    if (end >= n && spaceAt(s, end - n) == n) return n;
  return 0;
}

}  // namespace

std::string cleanExportName(std::string_view asked) {
  std::string kept;
  for (size_t i = 0; i < asked.size();) {
    size_t n = utf8Length(asked, i);
    if (n == 0) { ++i; continue; }
    char c = asked[i];
    if (n == 1 && (static_cast<std::uint8_t>(c) < 0x20 || kRemoved.find(c) != std::string_view::npos)) {
      ++i;
      continue;
    }
    kept.append(asked.substr(i, n));
    i += n;
  }
  size_t begin = 0, end = kept.size();
  while (begin < end) {
    size_t n = spaceAt(kept, begin);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    size_t n = spaceBefore(kept, end);
    if (n == 0) break;
    end -= n;
  }
  std::string name = kept.substr(begin, end - begin);
  if (name.find_first_not_of('.') == std::string::npos) return kFallbackExportName;
  return name;
}

NameParts splitExportName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

namespace {

// Longest file name [bytes of UTF-8] that the usual file systems take (255
// bytes, or 255 UTF-16 units, which are never more).
constexpr size_t kNameLimit = 255;

// base + tail, the base shortened at a character boundary when the whole
// would be too long for a file name.
std::string fitName(const std::string& base, const std::string& tail) {
  if (base.size() + tail.size() <= kNameLimit || tail.size() >= kNameLimit) return base + tail;
  size_t keep = kNameLimit - tail.size();
  while (keep > 0 && (static_cast<std::uint8_t>(base[keep]) & 0xC0) == 0x80) --keep;
  return base.substr(0, keep) + tail;
}

}  // namespace

fs::path freeExportPath(const fs::path& folder, const std::string& name) {
  auto taken = [](const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
  };
  NameParts parts = splitExportName(name);
  fs::path candidate = folder / fitName(parts.base, parts.extension);
  for (unsigned long long n = 2; taken(candidate); ++n)
    candidate = folder / fitName(parts.base, " (" + std::to_string(n) + ")" + parts.extension);
  return candidate;
}

}  // namespace vude::host
