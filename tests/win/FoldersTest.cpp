// Folders, program file and path names on Windows.
#include <gtest/gtest.h>

#include "Folders.h"
#include "WinTestHelpers.h"
#include "platform/Platform.h"
#include "platform/win32/Shared.h"

namespace fs = std::filesystem;

namespace vude::host {
namespace {

using wintest::EnvGuard;

TEST(WindowsFolders, ComeFromTheProfileVariablesAndTheKnownFolders) {
  const fs::path local = wintest::freshFolder("local");
  const fs::path roaming = wintest::freshFolder("roaming");
  // Both variables are set before computeFolders() because it reads them at the call; the second
  // call further down picks up a changed value.
  EnvGuard l("LOCALAPPDATA", local.string().c_str());
  EnvGuard r("APPDATA", roaming.string().c_str());
  const Folders f = computeFolders();
  EXPECT_EQ(f.installDir, local / "Programs" / "KORVANTO Vude");
  EXPECT_EQ(f.dataDir, roaming / "KORVANTO Vude");
  EXPECT_EQ(f.browserDir, local / "KORVANTO Vude" / "wv2");
  EXPECT_EQ(platform::startMenuFolder(), roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs");
  // Documents and Desktop are the user's known folders, whatever the variables say.
  EXPECT_TRUE(docDir().is_absolute()) << docDir();
  EXPECT_EQ(docDir().filename(), "KORVANTO Vude");
  EXPECT_TRUE(platform::desktopFolder().is_absolute()) << platform::desktopFolder();

  // An unset variable is read as empty: the folder becomes a relative path.
  EnvGuard gone("LOCALAPPDATA", nullptr);
  // Guards end in reverse order: this one first puts the test's own folder back, then the earlier
  // guard restores the value from before the test.
  EXPECT_EQ(computeFolders().installDir, fs::path("Programs") / "KORVANTO Vude");
}

TEST(WindowsFolders, ProgramFileAndTemporaryFolder) {
  const fs::path self = platform::programFile();
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
  EXPECT_EQ(self.filename(), "win_tests.exe");
  // rfind() with position 0 can match only at the very start, so npos means the path does not
  // begin with the prefix.
  EXPECT_EQ(self.native().rfind(LR"(\\?\)", 0), std::wstring::npos) << "no long-path prefix";

  const fs::path tmp = platform::tempFolder();
  EXPECT_TRUE(fs::is_directory(tmp)) << tmp;
  EXPECT_NE(tmp.native().back(), L'\\');
}

TEST(WindowsFolders, PathNamesCompareWithoutLetterCase) {
  // The Ä/ä row fails if only ASCII letters are folded, and the ".exe.old" row fails if comparing
  // stops at the end of the shorter name.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {R"(C:\Users\a\AppData\Local\Programs\KORVANTO Vude\KORVANTO Vude.exe)",
       R"(c:\users\A\appdata\local\programs\korvanto vude\korvanto vude.EXE)", true},
      {R"(C:\Users\Ärger\方案.exe)", R"(C:\Users\äRGER\方案.exe)", true},
      {R"(C:\x\KORVANTO Vude.exe)", R"(C:\x\KORVANTO Vude.exe.old)", false},
      {R"(C:\x\a.exe)", R"(D:\x\a.exe)", false},
  };
  // The names are widened from UTF-8 first, so the result does not depend on how fs::path reads
  // narrow text.
  for (const auto& c : cases)
    EXPECT_EQ(platform::samePathName(fs::path(platform::widen(c.a)), fs::path(platform::widen(c.b))), c.same)
        << c.a << " / " << c.b;
}

TEST(WindowsFolders, EnvironmentTextIsUtf8) {
  // The guard stores the value through the wide call, so getting the same bytes back shows that
  // env() converts to UTF-8. An unset name gives an empty string, not an error.
  EnvGuard v("VUDE_TEST_TEXT", "破碎 方案");
  EXPECT_EQ(platform::env("VUDE_TEST_TEXT"), "破碎 方案");
  EXPECT_EQ(platform::env("VUDE_TEST_NOT_SET"), "");
}

}  // namespace
}  // namespace vude::host
