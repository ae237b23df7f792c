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

// Saves `asked` one after the other into `folder` as the save endpoint
// does; the names answered.
std::vector<std::string> saveAll(const fs::path& folder, const std::vector<std::string>& asked) {
  std::vector<std::string> answered;
  for (const auto& a : asked) {
    const fs::path file = freeExportPath(folder, cleanExportName(a));
    EXPECT_EQ(file.parent_path(), folder) << a;
    wintest::put(file, a);
    answered.push_back(file.filename().string());
  }
  return answered;
}

// Every file is in the folder as a plain file under exactly the name
// answered, holding what was saved: none lost to a device, none merged with
// another under a name Windows changed.
void expectOnDisk(const fs::path& folder, const std::vector<std::string>& asked,
                  const std::vector<std::string>& answered) {
  std::vector<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_TRUE(e.is_regular_file()) << e.path();
    onDisk.push_back(e.path().filename().string());
  }
  std::vector<std::string> expected = answered;
  std::sort(onDisk.begin(), onDisk.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(onDisk, expected);
  for (size_t i = 0; i < answered.size(); ++i) EXPECT_EQ(wintest::slurp(folder / answered[i]), asked[i]);
}

TEST(WindowsFiles, ExportedFilesAreNumberedUnderTheirChineseNames) {
  const fs::path folder = wintest::freshFolder("export") / "KORVANTO Vude";
  fs::create_directories(folder);
  const std::vector<std::string> asked = {"方案.pdf", "方案.pdf", "方案.pdf", "../x.pdf", "<>:|?*", "<>:|?*"};
  const auto answered = saveAll(folder, asked);
  EXPECT_EQ(answered, (std::vector<std::string>{"方案.pdf", "方案 (2).pdf", "方案 (3).pdf", "..x.pdf", "导出文件",
                                                "导出文件 (2)"}));
  expectOnDisk(folder, asked, answered);
}

// Names Windows keeps for devices or changes (a trailing dot or space).
TEST(WindowsFiles, ExportedFilesKeepTheNameAnsweredEvenForDeviceNames) {
  const fs::path folder = wintest::freshFolder("devices") / "KORVANTO Vude";
  fs::create_directories(folder);
  const std::vector<std::string> asked = {"CON",      "con.pdf",       "NUL.csv",   "COM1.mp4", "LPT9",
                                          "aux .txt", "报告. . ", "trailing dot.", "报告"};
  expectOnDisk(folder, asked, saveAll(folder, asked));
}

// In a deep export folder a long name is cut so that the whole path stays
// within the 259 units Windows takes without its long-path setting; the
// extension and the number stay.
TEST(WindowsFiles, ALongNameInADeepFolderIsCutToAPathWindowsTakes) {
  fs::path folder = wintest::freshFolder("deep");
  while (folder.native().size() < 150) folder /= L"很深的文件夹";
  folder /= L"KORVANTO Vude";
  fs::create_directories(folder);
  std::string base;
  for (int i = 0; i < 60; ++i) base += "方案";
  const std::vector<std::string> asked = {base + ".pdf", base + ".pdf"};
  std::vector<std::string> answered;
  for (const auto& a : asked) {
    const fs::path file = freeExportPath(folder, cleanExportName(a));
    EXPECT_LE(file.native().size(), 259u) << file;
    wintest::put(file, a);
    answered.push_back(file.filename().string());
  }
  EXPECT_TRUE(answered[0].starts_with("方案方案") && answered[0].ends_with(".pdf")) << answered[0];
  EXPECT_TRUE(answered[1].ends_with(" (2).pdf")) << answered[1];
  expectOnDisk(folder, asked, answered);
}

}  // namespace
}  // namespace vude::host
