#include "platform/BrowserWindow.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace vude::platform {
namespace {

constexpr const char* kPageLanguages = "zh-CN,zh";

}  // namespace

std::vector<std::string> appWindowArguments(const WindowOptions& o) {
  std::vector<std::string> args = {
      "--app=" + o.url,
      "--user-data-dir=" + o.userDataDir.string(),
      "--window-size=" + std::to_string(o.width) + "," + std::to_string(o.height),
      "--lang=zh-CN",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-default-apps",
      "--disable-features=Translate",
  };
  if (o.centred) {
    const ScreenSize s = primaryScreen();
    if (s.width > 0 && s.height > 0)
      args.push_back("--window-position=" + std::to_string(centredStart(s.width, o.width)) + "," +
                     std::to_string(centredStart(s.height, o.height)));
  }
  return args;
}

void keepTranslationOff(const fs::path& userDataDir) {
  const fs::path file = userDataDir / "Default" / "Preferences";
  nlohmann::json prefs = nlohmann::json::object();
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    prefs = nlohmann::json::parse(in, nullptr, false);
    if (!prefs.is_object()) return;
  }
  auto& translate = prefs["translate"];
  if (!translate.is_object()) translate = nlohmann::json::object();
  auto& intl = prefs["intl"];
  if (!intl.is_object()) intl = nlohmann::json::object();
  if (translate.value("enabled", true) == false && intl.value("accept_languages", "") == kPageLanguages &&
      intl.value("selected_languages", "") == kPageLanguages)
    return;
  translate["enabled"] = false;
  intl["accept_languages"] = kPageLanguages;
  intl["selected_languages"] = kPageLanguages;
  fs::create_directories(file.parent_path(), ec);
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << prefs.dump();
    if (!out) return;
  }
  fs::rename(tmp, file, ec);
}

}  // namespace vude::platform
