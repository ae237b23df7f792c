// The uninstall entry in the registry and the shortcuts made through
// PowerShell.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "WinTestHelpers.h"
#include "platform/Platform.h"
#include "platform/win32/Shared.h"

namespace fs = std::filesystem;

namespace vude::platform {
namespace {

// The last part must equal the name given to writeUninstallEntry(), or the checks below read a
// different key.
constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVANTOVude-test";

// The size is passed in bytes, not characters: 1024 wide characters are 2048 bytes. A missing
// value, another type or a text too long for the buffer gives "?", which stays distinct from a
// value that is present but empty.
std::wstring text(const wchar_t* name) {
  wchar_t buf[1024];
  DWORD bytes = sizeof buf;
  if (::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, buf, &bytes) != ERROR_SUCCESS) return L"?";
  return buf;
}

// 99 stands for a failed read or a value that is not a DWORD; it differs from the 1 the test
// expects, so a missing value cannot pass.
DWORD number(const wchar_t* name) {
  DWORD v = 0, bytes = sizeof v;
  if (::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &v, &bytes) != ERROR_SUCCESS) return 99;
  return v;
}

TEST(WindowsUninstallEntry, NineValuesWrittenThenTheKeyDeleted) {
  UninstallEntry e;
  e.displayName = "KORVANTO Vude 2027.1";
  e.displayVersion = "2027.1.0";
  e.publisher = "上海科凡拓技术有限公司";
  e.displayIcon = R"(C:\Users\O'Brien\AppData\Local\Programs\KORVANTO Vude\KORVANTO Vude.exe)";
  e.installLocation = R"(C:\Users\O'Brien\AppData\Local\Programs\KORVANTO Vude)";
  e.urlInfoAbout = "https://www.korvanto.com";
  // The program path contains spaces, so it is quoted to keep it apart from the --uninstall
  // argument.
  e.uninstallString = "\"" + e.displayIcon + "\" --uninstall";
  ASSERT_EQ(writeUninstallEntry("KORVANTOVude-test", e), "");
  EXPECT_EQ(text(L"DisplayName"), L"KORVANTO Vude 2027.1");
  EXPECT_EQ(text(L"DisplayVersion"), L"2027.1.0");
  EXPECT_EQ(text(L"Publisher"), L"上海科凡拓技术有限公司");
  EXPECT_EQ(text(L"DisplayIcon"), widen(e.displayIcon));
  EXPECT_EQ(text(L"InstallLocation"), widen(e.installLocation));
  EXPECT_EQ(text(L"URLInfoAbout"), L"https://www.korvanto.com");
  EXPECT_EQ(text(L"UninstallString"), widen(e.uninstallString));
  EXPECT_EQ(number(L"NoModify"), 1u);
  EXPECT_EQ(number(L"NoRepair"), 1u);

  deleteUninstallEntry("KORVANTOVude-test", e.installLocation);
  // Opening must fail with "not found", which shows the key itself is gone and not just its
  // values. No handle is opened then, so there is none to close.
  HKEY h = nullptr;
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  // Deleting what is not there is no failure anyone sees.
  deleteUninstallEntry("KORVANTOVude-test", e.installLocation);
}

// A stand-in found first on PATH records what PowerShell is asked to run.
TEST(WindowsShortcuts, ThePowerShellCommandQuotesApostrophes) {
  // freshFolder() puts "O'Brien" in the folder name, so every path below carries an apostrophe.
  const fs::path dir = wintest::freshFolder("shortcut");
  Shortcut s;
  s.file = dir / "KORVANTO Vude.lnk";
  s.target = dir / "KORVANTO Vude.exe";
  s.workingDir = dir;
  s.name = "KORVANTO Vude";
  s.description = "破碎方案三维制作软件";
  fs::copy_file(wintest::selfProgram(), s.target);

  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  // The test program picks its role from its own file name: as powershell.exe it writes its
  // arguments, one a line, to the file named by VUDE_TEST_ARGS_FILE.
  fs::copy_file(wintest::selfProgram(), bin / "powershell.exe");
  wintest::EnvGuard path("PATH", (bin.string() + ";" + narrow(envW(L"PATH"))).c_str());
  wintest::EnvGuard out("VUDE_TEST_ARGS_FILE", (dir / "ps.txt").string().c_str());
  // The recorded file is read below without polling, so this call must not return before the child
  // has ended.
  ASSERT_EQ(makeShortcut(s), "");

  // Builds the expected quoting independently of the code under test: O'Brien becomes O''Brien.
  auto q = [](std::string p) {
    std::string r;
    for (char c : p) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r;
  };
  const std::string script = "$s=(New-Object -ComObject WScript.Shell).CreateShortcut('" + q(s.file.string()) +
                             "');$s.TargetPath='" + q(s.target.string()) + "';$s.WorkingDirectory='" +
                             q(dir.string()) + "';$s.IconLocation='" + q(s.target.string()) +
                             ",0';$s.Description='破碎方案三维制作软件';$s.Save()";
  EXPECT_EQ(wintest::slurp(dir / "ps.txt"),
            "-NoProfile\n-NonInteractive\n-ExecutionPolicy\nBypass\n-Command\n" + script + "\n");
  // Guards the comparison above against proving nothing: without an apostrophe in the paths it
  // would pass with no quoting at all.
  EXPECT_NE(script.find("O''Brien"), std::string::npos);
}

// Every character PowerShell takes for a single quote, inside a user's
// folder name (OneDrive's "X’s Org"), is doubled wherever the path goes
// into the command, so no quoted string ends early.
TEST(WindowsShortcuts, EveryQuoteCharacterPowerShellKnowsIsDoubled) {
  // These are strings rather than single characters because the typographic quotes take three
  // bytes each in UTF-8.
  const char* const quotes[] = {"'", "\u2018", "\u2019", "\u201A", "\u201B"};
  for (const char* quote : quotes) {
    const fs::path dir = wintest::freshFolder("quotes") / widen(std::string("X") + quote + "s Org");
    fs::create_directories(dir);
    Shortcut s;
    s.file = dir / "KORVANTO Vude.lnk";
    s.target = dir / "KORVANTO Vude.exe";
    s.workingDir = dir;
    s.description = "破碎方案三维制作软件";
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::copy_file(wintest::selfProgram(), bin / "powershell.exe");
    wintest::EnvGuard path("PATH", (bin.string() + ";" + narrow(envW(L"PATH"))).c_str());
    wintest::EnvGuard out("VUDE_TEST_ARGS_FILE", (dir / "ps.txt").string().c_str());
    ASSERT_EQ(makeShortcut(s), "") << quote;
    const std::string given = wintest::slurp(dir / "ps.txt");
    // The 9 skips the marker itself, eight characters of "-Command" plus the newline, leaving only
    // the script.
    const std::string script = given.substr(given.rfind("-Command\n") + 9);
    const std::string q(quote), once = "X" + q + "s Org", twice = "X" + q + q + "s Org";
    // The folder shows in the shortcut path, the target (twice) and the working folder.
    size_t doubled = 0;
    for (size_t at = script.find(twice); at != std::string::npos; at = script.find(twice, at + 1)) ++doubled;
    EXPECT_EQ(doubled, 4u) << quote << "\n" << script;
    // The single form cannot match inside the doubled one, since "X" and "s Org" would have to
    // touch the same quote; a hit is therefore a path that was not escaped.
    EXPECT_EQ(script.find(once), std::string::npos) << "a lone " << quote << "\n" << script;
  }
}

}  // namespace
}  // namespace vude::platform
