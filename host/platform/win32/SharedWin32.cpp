/*
 * Converts text between UTF-8 and UTF-16 and wraps the Win32 calls for command lines, error texts,
 * environment variables and folders. commandLine widens each argument before quoting it,
 * systemErrorText narrows the system's message, and knownFolder falls back on envW. The functions
 * share no state, so they may be called in any order.
 */
#if defined(_WIN32)

#include "platform/win32/Shared.h"

#include <shlobj.h>

namespace vude::platform {

// The first call only measures, the second fills. Empty text returns early because the system call
// rejects a length of 0.
std::wstring widen(std::string_view s) {
  if (s.empty()) return L"";
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string narrow(std::wstring_view w) {
  if (w.empty()) return "";
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Backslashes are literal except before a quote, where each pair stands for
// one backslash; a quote inside is written \".
std::wstring quoteArgument(std::wstring_view a) {
  // An empty argument still needs its quotes, or it would vanish from the command line.
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(a);
  std::wstring r = L"\"";
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < a.size() && a[i] == L'\\') {
      ++i;
      ++slashes;
    }
    if (i == a.size()) {
      r.append(slashes * 2, L'\\');
      break;
    }
    if (a[i] == L'"') {
      // One backslash before a quote gives 1 * 2 + 1 = 3 backslashes and then the quote.
      r.append(slashes * 2 + 1, L'\\');
      r.push_back(L'"');
    } else {
      r.append(slashes, L'\\');
      r.push_back(a[i]);
    }
  }
  r.push_back(L'"');
  return r;
}

std::wstring commandLine(std::wstring_view program, const std::vector<std::string>& args) {
  std::wstring cmd = L"\"" + std::wstring(program) + L"\"";
  for (const auto& a : args) cmd += L" " + quoteArgument(widen(a));
  return cmd;
}

std::string systemErrorText(std::uint32_t code) {
  wchar_t* buf = nullptr;
  // The system allocates the buffer and stores its address in buf, hence the cast and the
  // LocalFree. On failure n is 0 and the text falls back to the bare number.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring text(buf ? buf : L"", n);
  ::LocalFree(buf);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "错误 " + std::to_string(code);
  return narrow(text);
}

std::vector<std::wstring> splitPathList(std::wstring_view list) {
  std::vector<std::wstring> out;
  size_t start = 0;
  // start may equal the size, which yields one empty item that is dropped; "a;;b" gives a and b.
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring_view::npos) end = list.size();
    std::wstring item(list.substr(start, end - start));
    if (item.size() >= 2 && item.front() == L'"' && item.back() == L'"') item = item.substr(1, item.size() - 2);
    if (!item.empty()) out.push_back(item);
    start = end + 1;
  }
  return out;
}

std::wstring withoutLongPathPrefix(std::wstring_view p) {
  // Tested first, since the shorter prefix matches here too and would leave "UNC\server\share".
  if (p.substr(0, 8) == L"\\\\?\\UNC\\") return L"\\\\" + std::wstring(p.substr(8));
  if (p.substr(0, 4) == L"\\\\?\\") return std::wstring(p.substr(4));
  return std::wstring(p);
}

std::wstring envW(const wchar_t* name) {
  // This length includes the terminator, the second call's does not: "abc" gives 4, then 3, and
  // resize drops the extra character.
  DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return L"";
  std::wstring v(n, L'\0');
  n = ::GetEnvironmentVariableW(name, v.data(), n);
  v.resize(n);
  return v;
}

bool isFile(const std::filesystem::path& p) {
  DWORD a = ::GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::filesystem::path knownFolder(const GUID& id, const wchar_t* fallback) {
  PWSTR raw = nullptr;
  std::filesystem::path p;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw)) && raw) p = raw;
  ::CoTaskMemFree(raw);
  if (!p.empty()) return p;
  return std::filesystem::path(envW(L"USERPROFILE")) / fallback;
}

}  // namespace vude::platform

#endif
