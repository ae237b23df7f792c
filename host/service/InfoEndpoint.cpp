/*
 * Builds a JSON object from the export folder, the version strings and the two addresses passed
 * in.
 */
#include "service/InfoEndpoint.h"

#include <nlohmann/json.hpp>

#include "Folders.h"
#include "api/Product.h"
#include "service/JsonOut.h"

namespace vude::host {

Reply infoEndpoint(const std::string& updateServer, const std::string& downloadPage) {
  // nlohmann::json keeps keys sorted, as map-built answers list them.
  nlohmann::json body = {
      {"dir", docDir().string()},
      {"download", downloadPage},
      {"server", updateServer},
      {"show", product::kShortVersion},
      {"version", product::kVersion},
  };
  // With the replace handler, bytes that are not valid UTF-8, say in the folder path, become
  // U+FFFD instead of making dump throw.
  return jsonOut(200, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vude::host
