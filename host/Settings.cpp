/*
 * Builds the settings in layers on one object: the defaults, then the JSON file, then the
 * environment, each overwriting what the one before left. The kKeys table drives both the file and
 * the environment pass, so a field without a row there keeps its default. Problems collect in the
 * caller's list and do not stop the load.
 */
#include "Settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"

#include <cstdlib>

namespace vude::host {

namespace {

// One setting: its key in the settings file, its environment variable and
// the field it fills.
struct SettingKey {
  const char* key;
  const char* variable;
  // A pointer to member, so that one loop can fill different fields: for the "website" row,
  // s.*k.field is s.website.
  std::string Settings::*field;
};

const SettingKey kKeys[] = {
    {"guardToken", "VUDE_GUARD_TOKEN", &Settings::guardToken},
    {"browser", "VUDE_BROWSER", &Settings::browser},
    {"browserDownload", "VUDE_BROWSER_DOWNLOAD", &Settings::browserDownload},
    {"updateServer", "VUDE_UPDATE_SERVER", &Settings::updateServer},
    {"website", "VUDE_WEBSITE", &Settings::website},
    {"downloadPage", "VUDE_DOWNLOAD_PAGE", &Settings::downloadPage},
    {"updateCa", "VUDE_UPDATE_CA", &Settings::updateCa},
    {"opener", "VUDE_OPENER", &Settings::opener},
    {"supportTools", "VUDE_SUPPORT_TOOLS", &Settings::supportTools},
};

// Falls back to the built-in token, not to the layer below: a good token in the file is lost too
// when the environment sets an empty one.
void checkToken(Settings& s, const Settings& defaults, const std::string& from,
                std::vector<std::string>& problems) {
  if (s.guardToken.empty()) {
    problems.push_back(from + "：guardToken 不能为空，已使用默认值");
    s.guardToken = defaults.guardToken;
  }
}

}  // namespace

Settings defaultSettings() {
  Settings s;
  s.guardToken = "1";
  s.browser = "";
  s.browserDownload = platform::windowEngineDownload();
  s.updateServer = "https://update.korvanto.com";
  s.website = "https://www.korvanto.com";
  s.downloadPage = "https://www.korvanto.com/download";
  s.updateCa = "";
  s.opener = "";
  s.supportTools = "";
  return s;
}

// Trailing slashes of updateServer are cut after both passes, so the rule holds whichever layer it
// came from: "a//" ends as "a".
Settings loadSettings(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const Settings defaults = defaultSettings();
  Settings s = defaults;
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: text that does not parse comes back as a discarded
    // value, which is tested below.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    const std::string where = "设置文件 " + file.string();
    if (j.is_discarded() || !j.is_object()) {
      problems.push_back(where + " 不是 JSON 对象，已使用默认设置");
    } else {
      for (const auto& k : kKeys) {
        auto it = j.find(k.key);
        if (it == j.end()) continue;
        if (it->is_string()) s.*k.field = it->get<std::string>();
        else problems.push_back(where + "：" + k.key + " 应为文字，已忽略");
      }
      checkToken(s, defaults, where, problems);
    }
  }
  for (const auto& k : kKeys) {
    // A variable that is set but empty still counts and clears the field; only an unset one, for
    // which getenv gives null, leaves it.
    if (const char* v = std::getenv(k.variable)) s.*k.field = v;
  }
  checkToken(s, defaults, "环境变量 VUDE_GUARD_TOKEN", problems);
  while (!s.updateServer.empty() && s.updateServer.back() == '/') s.updateServer.pop_back();
  return s;
}

}  // namespace vude::host
