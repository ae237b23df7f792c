// Programs started without a window, found by name, started detached, and
// the delayed removal of a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "WinTestHelpers.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace vude::platform {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

// Each argument reaches the program exactly as given, however it is made
// of spaces, quotes and backslashes.
TEST(WindowsProcesses, HiddenPassesEveryArgumentUnchanged) {
  const fs::path dir = wintest::freshFolder("args");
  const fs::path out = dir / "args.txt";
  const std::vector<std::string> args = {
      "plain", "with space", R"(quote"inside)", R"(trailing\)", R"(C:\dir with space\)", R"(two\\"quoted\")",
      "方案 文件.pdf", R"(/select,)", "a'b", "tab\there",
  };
  std::vector<std::string> all = {"--write-args", out.string()};
  all.insert(all.end(), args.begin(), args.end());
  ASSERT_EQ(hidden(wintest::selfProgram().string(), all), "");
  EXPECT_EQ(lines(wintest::slurp(out)), args);
}

TEST(WindowsProcesses, HiddenReportsAFailedStartAndANonZeroExit) {
  EXPECT_NE(hidden("no-such-program-here", {}), "");
  const std::string exit3 = hidden("cmd", {"/c", "exit 3"});
  EXPECT_NE(exit3.find("3"), std::string::npos) << exit3;
  EXPECT_EQ(hidden("cmd", {"/c", "exit 0"}), "");
}

TEST(WindowsProcesses, ProgramsAreFoundInTheSystemFolderAndByPath) {
  const fs::path cmd = findProgram("cmd");
  ASSERT_FALSE(cmd.empty());
  EXPECT_TRUE(samePathName(cmd.filename(), "cmd.exe")) << cmd;
  EXPECT_TRUE(cmd.is_absolute());
  EXPECT_TRUE(findProgram("no-such-program-here").empty());
  // A path is taken as it is, ".exe" added when it has no extension.
  fs::path self = wintest::selfProgram();
  EXPECT_EQ(findProgram(self.string()), self);
  EXPECT_EQ(findProgram((self.parent_path() / self.stem()).string()), self);
}

TEST(WindowsProcesses, ADetachedStartRunsOnWithoutBeingWaitedFor) {
  const fs::path dir = wintest::freshFolder("detached");
  const fs::path out = dir / "args.txt";
  ASSERT_EQ(startDetached(wintest::selfProgram(), {"--write-args", out.string(), "--updated"}), "");
  EXPECT_TRUE(wintest::eventually([&] { return lines(wintest::slurp(out)) == std::vector<std::string>{"--updated"}; },
                                  10s));
  EXPECT_NE(startDetached(dir / "missing.exe", {}), "");
}

TEST(WindowsProcesses, TheDelayedRemovalTakesTheWholeFolderAfterAWhile) {
  const fs::path dir = wintest::freshFolder("remove");
  const fs::path install = dir / "Programs" / "KORVANTO Vude";
  fs::create_directories(install / "sub folder");
  wintest::put(install / "KORVANTO Vude.exe", "program");
  wintest::put(install / "sub folder" / "方案.txt", "x");
  const auto start = std::chrono::steady_clock::now();
  removeFolderLater(install);
  // Still there right after the call: the removal waits first.
  EXPECT_TRUE(fs::exists(install / "KORVANTO Vude.exe"));
  EXPECT_TRUE(wintest::eventually([&] { return !fs::exists(install); }, 20s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(fs::exists(dir / "Programs")) << "only the folder itself goes";
}

// Children start in a fixed folder, never in the caller's current folder
// (which they would keep in use): a detached program in its own folder,
// everything else (hidden, the openers) in this program's folder. The
// browser's folder is checked with the window, the delayed removal's
// (the user's profile) only by reading: its cmd cannot report it.
TEST(WindowsProcesses, ChildrenStartInAFixedFolder) {
  const fs::path dir = wintest::freshFolder("cwd");
  const fs::path elsewhere = dir / "started from here";
  const fs::path other = dir / "other program";
  fs::create_directories(elsewhere);
  fs::create_directories(other);
  fs::copy_file(wintest::selfProgram(), other / "helper.exe");
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere);
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{before};
  const fs::path self = wintest::selfProgram().parent_path();

  ASSERT_EQ(hidden(wintest::selfProgram().string(), {"--write-cwd", (dir / "hidden.txt").string()}), "");
  EXPECT_EQ(lines(wintest::slurp(dir / "hidden.txt")), std::vector<std::string>{self.string()});

  ASSERT_EQ(startDetached(other / "helper.exe", {"--write-cwd", (dir / "detached.txt").string()}), "");
  EXPECT_TRUE(wintest::eventually([&] { return !wintest::slurp(dir / "detached.txt").empty(); }, 10s));
  EXPECT_EQ(lines(wintest::slurp(dir / "detached.txt")), std::vector<std::string>{other.string()});

}

}  // namespace
}  // namespace vude::platform
