// Windows: shortcuts through PowerShell's WScript.Shell, the entry in the
// user's list of installed programs, detached starts, the delayed removal
// of the install folder, and whole and piece-wise files.
#if defined(_WIN32)

#include "platform/Platform.h"
#include "platform/win32/Shared.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

constexpr const wchar_t* kUninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Made by a script run through PowerShell; each %s is a single-quoted
// PowerShell string.
constexpr const char* kShortcutScript =
    "$s=(New-Object -ComObject WScript.Shell).CreateShortcut('%s');$s.TargetPath='%s';"
    "$s.WorkingDirectory='%s';$s.IconLocation='%s,0';$s.Description='%s';$s.Save()";

// The quoting rule of single-quoted PowerShell strings: a quote is written
// twice. PowerShell takes the typographic single quotes (U+2018 to U+201B,
// as in a OneDrive folder "X’s Org") for quotes too, so each of them is
// doubled as well, or a user folder named with one ends the string early.
const std::string_view kPowerShellQuotes[] = {"'", "\u2018", "\u2019", "\u201A", "\u201B"};

std::string psQuoted(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool quoted = false;
    for (std::string_view q : kPowerShellQuotes) {
      if (s.compare(i, q.size(), q) == 0) {
        out.append(q).append(q);
        i += q.size();
        quoted = true;
        break;
      }
    }
    if (!quoted) out += s[i++];
  }
  return out;
}

std::string fillIn(const char* pattern, const std::vector<std::string>& values) {
  std::string out;
  size_t next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < values.size()) {
      out += values[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::wstring uninstallKey(const std::string& key) { return kUninstallRoot + widen(key); }

// Starts a process that outlives this one, in `folder`: out of this
// program's job where the job allows it, with no console window and no
// handles inherited.
std::string startFree(const fs::path& program, std::wstring cmd, const fs::path& folder) {
  const std::wstring dir = folder.wstring();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const DWORD flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
  const wchar_t* in = dir.empty() ? nullptr : dir.c_str();
  BOOL ok = ::CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags | CREATE_BREAKAWAY_FROM_JOB,
                             nullptr, in, &si, &pi);
  if (!ok && ::GetLastError() == ERROR_ACCESS_DENIED)
    ok = ::CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags, nullptr, in, &si, &pi);
  if (!ok) return program.filename().string() + "：" + systemErrorText(::GetLastError());
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return "";
}

}  // namespace

std::string programExtension() { return ".exe"; }

std::string shortcutExtension() { return ".lnk"; }

// Ordinal and without regard to case, as NTFS compares names.
bool samePathName(const fs::path& a, const fs::path& b) {
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  return ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}

fs::path desktopFolder() { return knownFolder(FOLDERID_Desktop, L"Desktop"); }

fs::path startMenuFolder() { return fs::path(envW(L"APPDATA")) / L"Microsoft\\Windows\\Start Menu\\Programs"; }

std::string makeShortcut(const Shortcut& s) {
  const std::string target = psQuoted(s.target.string());
  const std::string script = fillIn(kShortcutScript, {psQuoted(s.file.string()), target,
                                                      psQuoted(s.workingDir.string()), target,
                                                      psQuoted(s.description)});
  return hidden("powershell", {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", script});
}

std::string writeUninstallEntry(const std::string& key, const UninstallEntry& e) {
  HKEY h = nullptr;
  LSTATUS r = ::RegCreateKeyExW(HKEY_CURRENT_USER, uninstallKey(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &h, nullptr);
  if (r != ERROR_SUCCESS) return systemErrorText(static_cast<std::uint32_t>(r));
  const std::pair<const wchar_t*, const std::string*> texts[] = {
      {L"DisplayName", &e.displayName},         {L"DisplayVersion", &e.displayVersion},
      {L"Publisher", &e.publisher},             {L"DisplayIcon", &e.displayIcon},
      {L"InstallLocation", &e.installLocation}, {L"URLInfoAbout", &e.urlInfoAbout},
      {L"UninstallString", &e.uninstallString},
  };
  for (const auto& [name, value] : texts) {
    std::wstring w = widen(*value);
    ::RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                     static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
  }
  const std::pair<const wchar_t*, DWORD> numbers[] = {{L"NoModify", e.noModify}, {L"NoRepair", e.noRepair}};
  for (const auto& [name, value] : numbers)
    ::RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  ::RegCloseKey(h);
  return "";
}

void deleteUninstallEntry(const std::string& key, const fs::path&) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey(key).c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, uninstallKey(key).c_str());
}

std::string startDetached(const fs::path& program, const std::vector<std::string>& args) {
  return startFree(program, commandLine(program.wstring(), args), program.parent_path());
}

// The command interpreter takes the text after /c as it stands once the
// outer quotes are stripped, so the line is written by hand rather than
// quoted argument by argument.
void removeFolderLater(const fs::path& folder) {
  fs::path cmd = findProgram("cmd");
  if (cmd.empty()) return;
  std::wstring line = L"\"" + cmd.wstring() + L"\" /c \"ping -n 3 127.0.0.1 >nul & rmdir /s /q \"" +
                      folder.wstring() + L"\"\"";
  // In the user's profile: a removal that runs inside the folder it
  // removes cannot remove it.
  startFree(cmd, line, fs::path(envW(L"USERPROFILE")));
}

fs::path tempFolder() {
  wchar_t buf[MAX_PATH + 2];
  DWORD n = ::GetTempPathW(MAX_PATH + 2, buf);
  if (n == 0 || n > MAX_PATH + 1) return fs::path(envW(L"TEMP"));
  std::wstring p(buf, n);
  while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  return fs::path(p);
}

// Shared with every kind of access, so that the running program file can be
// read too.
std::string readWhole(const fs::path& file, std::string& bytes) {
  bytes.clear();
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return systemErrorText(::GetLastError());
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(h, &size) && size.QuadPart > 0) bytes.reserve(static_cast<size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      DWORD e = ::GetLastError();
      ::CloseHandle(h);
      return systemErrorText(e);
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  ::CloseHandle(h);
  return "";
}

std::string makeExecutable(const fs::path&) { return ""; }

// The user's temporary folder is the user's own on Windows, and a new file
// there inherits the folder's owner-only access. Whatever stands at the
// name is opened without following a link and checked before it is
// truncated: a link, a folder or a device is refused.
OutputFile::OutputFile(const fs::path& file) {
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error_ = systemErrorText(::GetLastError());
    return;
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  const bool plain = ::GetFileType(h) == FILE_TYPE_DISK &&
                     ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
                     !(tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
  if (!plain || !::SetEndOfFile(h)) {
    error_ = systemErrorText(plain ? ::GetLastError() : ERROR_ACCESS_DENIED);
    ::CloseHandle(h);
    return;
  }
  handle_ = reinterpret_cast<long long>(h);
}

OutputFile::~OutputFile() { close(); }

std::string OutputFile::write(std::string_view bytes) {
  if (handle_ == -1) return error_.empty() ? systemErrorText(ERROR_INVALID_HANDLE) : error_;
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  while (!bytes.empty()) {
    DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data(), piece, &written, nullptr)) return systemErrorText(::GetLastError());
    if (written == 0) return systemErrorText(ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
  return "";
}

std::string OutputFile::close() {
  if (handle_ == -1) return "";
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  handle_ = -1;
  if (!::CloseHandle(h)) return systemErrorText(::GetLastError());
  return "";
}

}  // namespace vude::platform

#endif
