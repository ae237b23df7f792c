#include "service/ExportName.h"

#include "platform/Platform.h"
#include "service/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace fs = std::filesystem;

namespace vude::host {

namespace {

constexpr std::string_view kRemoved = "\\/:*?\"<>|";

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

// Direction controls can make a name read differently from what it is
// ("报告\u202Efdp.exe" shows as "报告exe.pdf"): removed.
constexpr std::string_view kBidiControls[] = {
    "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
    "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9",
};

bool isBidiControl(std::string_view ch) {
  for (std::string_view b : kBidiControls)
    if (ch == b) return true;
  return false;
}

// Device names that Windows gives no file, whatever the extension.
bool isReservedOnWindows(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
}

// Windows drops dots and spaces at the end of a name, so a file saved as
// "a." there would not be found again under its own name.
std::string_view withoutTrailingDotsAndSpaces(std::string_view name) {
  for (;;) {
    if (!name.empty() && name.back() == '.') {
      name.remove_suffix(1);
    } else if (size_t n = spaceBefore(name, name.size()); n > 0) {
      name.remove_suffix(n);
    } else {
      return name;
    }
  }
}

}  // namespace

std::string cleanExportName(std::string_view asked) {
  std::string kept;
  for (size_t i = 0; i < asked.size();) {
    size_t n = utf8Length(asked, i);
    if (n == 0) { ++i; continue; }
    char c = asked[i];
    if (n == 1 && (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F || kRemoved.find(c) != std::string_view::npos)) {
      ++i;
      continue;
    }
    if (isBidiControl(asked.substr(i, n))) {
      i += n;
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
  std::string name(withoutTrailingDotsAndSpaces(std::string_view(kept).substr(begin, end - begin)));
  if (name.find_first_not_of('.') == std::string::npos) return kFallbackExportName;
  // Only an extension left (a scheme named with signs alone gives ".vude"):
  // a file of that name would be hidden, so it gets the fallback as its base.
  if (name.front() == '.' && name.find('.', 1) == std::string::npos) return kFallbackExportName + name;
  if (isReservedOnWindows(name)) name = "_" + name;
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

// The least a name may be cut to for a deep folder [bytes]: past that the
// save fails with the system's message rather than with a mangled name.
constexpr size_t kShortestNameLimit = 64;

// An extension kept whole when a name must be shortened [bytes]; longer
// ones are no real extension and give way like the base.
constexpr size_t kExtensionKept = 32;

// The first `limit` bytes of `s` or fewer, cut at a character boundary.
std::string cutAt(const std::string& s, size_t limit) {
  if (s.size() <= limit) return s;
  size_t keep = limit;
  while (keep > 0 && (static_cast<std::uint8_t>(s[keep]) & 0xC0) == 0x80) --keep;
  return s.substr(0, keep);
}

// base + number + extension, shortened at character boundaries when the
// whole would be longer than `limit` bytes: first a long extension, then the
// base; the number always stays.
std::string fitName(const std::string& base, const std::string& number, const std::string& extension,
                    size_t limit) {
  if (base.size() + number.size() + extension.size() <= limit) return base + number + extension;
  std::string ext = extension;
  const size_t besideBase = base.size() + number.size() < limit ? limit - number.size() - base.size() : 0;
  if (ext.size() > kExtensionKept) ext = cutAt(ext, std::max(kExtensionKept, besideBase));
  std::string b = cutAt(base, limit - number.size() - ext.size());
  std::string name = b + number + ext;
  if (b.empty() && number.empty() && (ext.empty() || ext.find_first_not_of('.') == std::string::npos))
    return kFallbackExportName;
  // Cutting may leave a dot or space at the end, or the dots-only "..".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name.empty() ? std::string(kFallbackExportName) : name;
}

}  // namespace

fs::path freeExportPath(const fs::path& folder, const std::string& name) {
  auto taken = [](const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
  };
  // The whole path within what the system takes (Windows: 259 UTF-16 units,
  // each at least one byte of the UTF-8 name), the folder and a separator
  // before the name; a name never shorter than kShortestNameLimit.
  const size_t folderLength = folder.native().size() + 1;
  const size_t room = platform::longestPath() > folderLength ? platform::longestPath() - folderLength : 0;
  const size_t limit = std::min(kNameLimit, std::max(room, kShortestNameLimit));
  NameParts parts = splitExportName(name);
  fs::path candidate = folder / fitName(parts.base, "", parts.extension, limit);
  for (unsigned long long n = 2; taken(candidate); ++n)
    candidate = folder / fitName(parts.base, " (" + std::to_string(n) + ")", parts.extension, limit);
  return candidate;
}

}  // namespace vude::host
