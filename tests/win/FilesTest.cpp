// Files on Windows: the data file's atomic replace, files written piece by
// piece and read whole, and exported files under the names Windows treats
// specially.
#include <gtest/gtest.h>

#include "WinTestHelpers.h"
#include "platform/Platform.h"
#include "platform/win32/Shared.h"
#include "service/ExportName.h"
#include "service/WriteFile.h"

namespace fs = std::filesystem;

namespace vude::host {
namespace {

TEST(WindowsFiles, TheDataFileIsReplacedWithTheOldOneKeptAsBak) {
  const fs::path dir = wintest::freshFolder("data") / "KORVANTO Vude";
  fs::create_directories(dir);
  ASSERT_EQ(writeFile(dir, "data.json", R"({"schemes":[],"n":"第一"})"), "");
  EXPECT_EQ(wintest::slurp(dir / "data.json"), R"({"schemes":[],"n":"第一"})");
  ASSERT_EQ(writeFile(dir, "data.json", R"({"n":"第二"})"), "");
  ASSERT_EQ(writeFile(dir, "data.json", R"({"n":"第三"})"), "");
  EXPECT_EQ(wintest::slurp(dir / "data.json"), R"({"n":"第三"})");
  EXPECT_EQ(wintest::slurp(dir / "data.json.bak"), R"({"n":"第二"})");
  EXPECT_FALSE(fs::exists(dir / "data.json.tmp"));

  // A folder that cannot hold the file: an error, nothing pretended.
  EXPECT_NE(writeFile(dir / "missing", "data.json", "{}"), "");
}

TEST(WindowsFiles, PiecesWrittenAndTheRunningProgramReadWhole) {
  const fs::path dir = wintest::freshFolder("pieces");
  {
    platform::OutputFile f(dir / "kvt-lite-update.exe");
    ASSERT_EQ(f.error(), "");
    EXPECT_EQ(f.write(std::string(70000, 'a')), "");
    EXPECT_EQ(f.write("end"), "");
    EXPECT_EQ(f.close(), "");
  }
  std::string bytes;
  ASSERT_EQ(platform::readWhole(dir / "kvt-lite-update.exe", bytes), "");
  EXPECT_EQ(bytes, std::string(70000, 'a') + "end");

  // Truncated when made again.
  platform::OutputFile again(dir / "kvt-lite-update.exe");
  again.close();
  EXPECT_EQ(fs::file_size(dir / "kvt-lite-update.exe"), 0u);

  platform::OutputFile nowhere(dir / "missing" / "x");
  EXPECT_NE(nowhere.error(), "");
  EXPECT_NE(nowhere.write("x"), "");

  // The program that runs now can be read (installing copies it).
  ASSERT_EQ(platform::readWhole(wintest::selfProgram(), bytes), "");
  EXPECT_EQ(bytes.size(), fs::file_size(wintest::selfProgram()));
  EXPECT_EQ(bytes.substr(0, 2), "MZ");
  EXPECT_NE(platform::readWhole(dir / "missing.exe", bytes), "");
}

// Whatever name the page asks for, the file lands in the export folder as a
// plain file under exactly the name answered: no device opened, no name
// changed behind the program's back, numbering where the name is taken.
TEST(WindowsFiles, ExportedFilesKeepTheNameAnsweredEvenForDeviceNames) {
  const fs::path folder = wintest::freshFolder("export") / "KORVANTO Vude";
  fs::create_directories(folder);
  const char* asked[] = {
      "CON", "con.pdf", "NUL.csv", "COM1.mp4", "LPT9", "aux .txt", "报告. . ", "trailing dot.", "spaces   ",
      "../x.pdf", "方案.pdf", "方案.pdf", "方案.pdf", "<>:|?*", "<>:|?*",
  };
  std::vector<std::string> answered;
  for (const char* a : asked) {
    const fs::path file = freeExportPath(folder, cleanExportName(a));
    ASSERT_EQ(file.parent_path(), folder) << a;
    wintest::put(file, a);
    answered.push_back(file.filename().string());
  }
  std::vector<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_TRUE(e.is_regular_file()) << e.path();
    onDisk.push_back(e.path().filename().string());
  }
  std::sort(onDisk.begin(), onDisk.end());
  std::vector<std::string> expected = answered;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(onDisk, expected) << "every file under its own name, none lost to a device or a merged name";
  for (size_t i = 0; i < answered.size(); ++i) EXPECT_EQ(wintest::slurp(folder / answered[i]), asked[i]);
  EXPECT_EQ(answered[10], "方案.pdf");
  EXPECT_EQ(answered[11], "方案 (2).pdf");
  EXPECT_EQ(answered[12], "方案 (3).pdf");
  EXPECT_EQ(answered[13], "导出文件");
  EXPECT_EQ(answered[14], "导出文件 (2)");
  EXPECT_EQ(answered[9], "..x.pdf");
}

}  // namespace
}  // namespace vude::host
