#pragma once
// Helpers shared by the Win32 platform files, and the system headers they
// all need (included first, so <windows.h> comes before the others and
// without its min/max macros). Text is UTF-8 inside the program and UTF-16
// towards the system.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <knownfolders.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vude::platform {

// Broken sequences become U+FFFD either way.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// One argument quoted so that the usual parser (CommandLineToArgvW, the C
// runtime's) gives it back unchanged.
std::wstring quoteArgument(std::wstring_view arg);

// The program (always quoted: a path may hold spaces but never a quote)
// followed by each argument quoted.
std::wstring commandLine(std::wstring_view program, const std::vector<std::string>& args);

// The system's own text for an error code, in the user's language, without
// the trailing line break.
std::string systemErrorText(std::uint32_t code);

// The folders of a PATH-like list; quotes around an entry are dropped.
std::vector<std::wstring> splitPathList(std::wstring_view list);

// "\\?\C:\x" → "C:\x", "\\?\UNC\server\share" → "\\server\share".
std::wstring withoutLongPathPrefix(std::wstring_view path);

// An environment variable as the system holds it; "" when unset.
std::wstring envW(const wchar_t* name);

// True when a file (not a folder) exists at `p`.
bool isFile(const std::filesystem::path& p);

// A known folder of the user (FOLDERID_Documents, FOLDERID_Desktop); when
// the system cannot tell, %USERPROFILE%\<fallback>.
std::filesystem::path knownFolder(const GUID& id, const wchar_t* fallback);

}  // namespace vude::platform
