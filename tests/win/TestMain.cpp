// The test program's entry. Started under another name or with a helper
// flag it plays a small part for a test instead of running the tests:
//   --write-args FILE ARGS...  writes ARGS, one a line, to FILE
//   --sleep MS                 stays running for MS milliseconds
//   as powershell.exe          writes its arguments to %VUDE_TEST_ARGS_FILE%
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "WinTestHelpers.h"

namespace fs = std::filesystem;

namespace {

int writeArgs(const fs::path& file, int first, int argc, char** argv) {
  std::ofstream out(file, std::ios::binary);
  for (int i = first; i < argc; ++i) out << argv[i] << '\n';
  return out ? 0 : 2;
}

}  // namespace

int programMain(int argc, char** argv) {
  const std::string self = fs::path(argv[0]).stem().string();
  if (self == "powershell") return writeArgs(vude::wintest::envPath("VUDE_TEST_ARGS_FILE"), 1, argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--write-args") return writeArgs(fs::path(argv[2]), 3, argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
