/*
 * Registers "version", which ignores its arguments and returns two product version constants.
 */
#include "api/Modules.h"
#include "api/Product.h"

namespace vude::api {

void registerVersionApi(Registry& r) {
  r.add("version", [](const Json&) {
    return Json{{"version", product::kVersion}, {"show", product::kShortVersion}};
  });
}

}  // namespace vude::api
