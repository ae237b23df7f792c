#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "install/CopyFile.h"

namespace fs = std::filesystem;

namespace vude::host {
namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("copyfile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CopyFileTest, PutsTheCopyInPlaceAndKeepsTheOldFileAside) {
  put(dir / "new", "version 2");
  put(dir / "prog", "version 1");
  put(dir / "prog.old", "an earlier left-over");
  ASSERT_EQ(copyFile(dir / "new", dir / "prog"), "");
  EXPECT_EQ(slurp(dir / "prog"), "version 2");
  EXPECT_EQ(slurp(dir / "prog.old"), "version 1");
  EXPECT_FALSE(fs::exists(dir / "prog.new"));
  EXPECT_EQ(fs::status(dir / "prog").permissions() & fs::perms::all, fs::perms(0755));

  // A first install has nothing to move aside.
  ASSERT_EQ(copyFile(dir / "new", dir / "fresh"), "");
  EXPECT_EQ(slurp(dir / "fresh"), "version 2");
  EXPECT_FALSE(fs::exists(dir / "fresh.old"));
}

TEST_F(CopyFileTest, AFailureLeavesTheDestinationAsItWas) {
  put(dir / "prog", "version 1");
  EXPECT_NE(copyFile(dir / "missing", dir / "prog"), "");
  EXPECT_EQ(slurp(dir / "prog"), "version 1");

  // The destination cannot be moved aside (a non-empty folder is in the way
  // of the rename): the error comes back and the folder is untouched.
  put(dir / "new", "version 2");
  fs::create_directories(dir / "busy.old" / "x");
  fs::create_directories(dir / "busy");
  put(dir / "busy" / "inside", "kept");
  EXPECT_NE(copyFile(dir / "new", dir / "busy"), "");
  EXPECT_EQ(slurp(dir / "busy" / "inside"), "kept");
}

}  // namespace
}  // namespace vude::host
