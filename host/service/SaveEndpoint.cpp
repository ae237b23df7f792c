#include "service/SaveEndpoint.h"

#include <nlohmann/json.hpp>

#include "Folders.h"
#include "platform/Platform.h"
#include "service/ExportName.h"
#include "service/JsonOut.h"
#include "service/Query.h"

namespace fs = std::filesystem;

namespace vude::host {

fs::path prepareSave(const Request& r) {
  std::string name = cleanExportName(queryValue(r.query, "name").value_or(""));
  fs::path folder = docDir();
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the file is created
  return freeExportPath(folder, name);
}

Reply finishSave(const fs::path& file, bool written, bool showFile, const std::string& opener) {
  if (!written) {
    // The name was free when chosen: what stands there now is the unfinished
    // file, which would only take the name from the next good save.
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
    return jsonOut(500, kSaveFailedBody);
  }
  if (showFile) platform::showInFolder(file, opener);
  nlohmann::json body = {{"path", file.string()}};
  return jsonOut(200, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vude::host
