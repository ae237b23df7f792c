#include "platform/BrowserWindow.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace vude::platform {
namespace {

constexpr const char* kPageLanguages = "zh-CN,zh";

}  // namespace

WindowPlace appWindowPlace(const WindowOptions& o, const WorkArea& area) {
  WindowPlace p = placeWindow(area, o.width, o.height, o.minWidth, o.minHeight);
  if (!o.centred) p.x = p.y = 0;
  return p;
}

std::vector<std::string> appWindowArguments(const WindowOptions& o) {
  const WorkArea area = primaryWorkArea();
  const WindowPlace p = appWindowPlace(o, area);
  // The browser reads both in its own device-independent pixels.
  const double scale = area.scale > 0 ? area.scale : 1.0;
  auto dip = [scale](int px) { return std::to_string(static_cast<int>(std::lround(px / scale))); };
  std::vector<std::string> args = {
      "--app=" + o.url,
      "--user-data-dir=" + o.userDataDir.string(),
      "--window-size=" + dip(p.width) + "," + dip(p.height),
      "--lang=zh-CN",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-default-apps",
      "--disable-features=Translate",
      // Without a usable GPU (a virtual machine, a remote desktop, a
      // blocklisted driver) WebGL falls back to the software renderer
      // instead of leaving the page without 3D. Chromium calls that unsafe
      // for pages from anywhere; this window shows only the program's own
      // loopback page, and every outside address opens in the user's
      // browser.
      "--enable-unsafe-swiftshader",
  };
  if (o.centred && area.width > 0 && area.height > 0)
    args.push_back("--window-position=" + dip(p.x) + "," + dip(p.y));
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

void LastWords::add(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(m_);
  tail_.append(bytes);
  if (tail_.size() > kKeptBytes) tail_.erase(0, tail_.size() - kKeptBytes);
}

std::string LastWords::text() const {
  std::string t;
  {
    std::lock_guard<std::mutex> lock(m_);
    t = tail_;
  }
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (t.size() > kShownBytes) {
    // From the start of a line, so neither a line nor a UTF-8 sequence is cut.
    size_t from = t.find('\n', t.size() - kShownBytes);
    t = from == std::string::npos ? t.substr(t.size() - kShownBytes) : t.substr(from + 1);
    while (!t.empty() && (static_cast<unsigned char>(t.front()) & 0xC0) == 0x80) t.erase(0, 1);
  }
  return t;
}

std::string browserEndedText(const fs::path& browser, const std::string& how, const std::string& lastWords) {
  std::string text = "窗口没能打开：浏览器 " + browser.string() + " 没有显示页面就结束了";
  if (!how.empty()) text += "（" + how + "）";
  text += "。";
  if (!lastWords.empty()) text += "\n\n浏览器最后说：\n" + lastWords;
  return text;
}

}  // namespace vude::platform
