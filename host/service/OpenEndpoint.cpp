#include "service/OpenEndpoint.h"

#include "platform/Platform.h"
#include "service/JsonOut.h"
#include "service/Query.h"

namespace vude::host {

Reply openEndpoint(const Request& r, const std::string& opener) {
  std::string u = queryValue(r.query, "u").value_or("");
  if (u.rfind("https://", 0) == 0 || u.rfind("http://", 0) == 0) platform::shellOpen(u, opener);
  return jsonOut(200, kOkBody);
}

}  // namespace vude::host
