#include "service/SaveEndpoint.h"

#include <nlohmann/json.hpp>

#include "Folders.h"
#include "platform/Platform.h"
#include "service/ExportName.h"
#include "service/JsonOut.h"
#include "service/Query.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

// A file: URI with everything but unreserved characters and "/" escaped, so
// it is also safe inside a D-Bus argument text (no quotes, no commas).
std::string fileUri(const fs::path& file) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : file.string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(hex[c >> 4]);
      uri.push_back(hex[c & 15]);
    }
  }
  return uri;
}

}  // namespace

fs::path prepareSave(const Request& r) {
  std::string name = cleanExportName(queryValue(r.query, "name").value_or(""));
  fs::path folder = docDir();
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the file is created
  return freeExportPath(folder, name);
}

Reply finishSave(const fs::path& file, bool written, bool showFile, const std::string& opener) {
  if (!written) return jsonOut(500, kSaveFailedBody);
  if (showFile) showInFileManager(file, opener);
  nlohmann::json body = {{"path", file.string()}};
  return jsonOut(200, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void showInFileManager(const fs::path& file, const std::string& opener) {
  const std::string uri = fileUri(file);
  if (platform::hidden("gdbus", {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1",
                                 "--object-path", "/org/freedesktop/FileManager1", "--method",
                                 "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""})
          .empty())
    return;
  if (platform::hidden("dbus-send", {"--session", "--print-reply", "--reply-timeout=5000",
                                     "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                     "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"})
          .empty())
    return;
  platform::shellOpen(file.parent_path().string(), opener);
}

}  // namespace vude::host
