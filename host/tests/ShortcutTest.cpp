#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::platform {
namespace {

std::string lineOf(const std::string& text, const std::string& start, size_t from = 0) {
  size_t at = text.find("\n" + start, from);
  if (at == std::string::npos) return "";
  at += 1;
  return text.substr(at, text.find('\n', at) - at);
}

// Exec lines follow the desktop-entry quoting: each argument in double
// quotes with ", `, $ and \ escaped by a back-slash and % doubled, and the
// whole value escaped once more as a string (so a back-slash becomes four).
TEST(DesktopLauncher, QuotesTheProgramPathForExec) {
  struct Case {
    const char* folder;
    const char* exec;
  };
  const Case cases[] = {
      {"O'Brien home", R"(Exec="/x/O'Brien home/KORVANTO Vude")"},
      {"a\"b", R"(Exec="/x/a\\"b/KORVANTO Vude")"},
      {"$HOME`id`", R"(Exec="/x/\\$HOME\\`id\\`/KORVANTO Vude")"},
      {"back\\slash", R"(Exec="/x/back\\\\slash/KORVANTO Vude")"},
      {"100%u", R"(Exec="/x/100%%u/KORVANTO Vude")"},
  };
  const fs::path dir = fs::temp_directory_path() / ("launcher-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& c : cases) {
    Shortcut s;
    s.file = dir / "KORVANTO Vude.desktop";
    s.target = fs::path("/x") / c.folder / "KORVANTO Vude";
    s.workingDir = fs::path("/x") / c.folder;
    s.name = "KORVANTO Vude";
    s.description = "破碎方案三维制作软件";
    s.uninstallLabel = "卸载";
    ASSERT_EQ(makeShortcut(s), "");
    std::ifstream in(s.file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = "\n" + text.str();
    EXPECT_EQ(lineOf(t, "Exec="), c.exec) << c.folder;
    const size_t action = t.find("[Desktop Action ");
    ASSERT_NE(action, std::string::npos);
    EXPECT_EQ(lineOf(t, "Exec=", action), std::string(c.exec) + " --uninstall") << c.folder;
    EXPECT_EQ(fs::status(s.file).permissions() & fs::perms::all, fs::perms(0755));
  }
  EXPECT_FALSE(fs::exists(dir / "KORVANTO Vude.desktop.tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vude::platform
