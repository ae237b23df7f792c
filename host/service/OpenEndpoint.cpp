#include "service/OpenEndpoint.h"

#include "platform/Platform.h"
#include "service/JsonOut.h"
#include "service/Query.h"

namespace vude::host {

namespace {

// A line break or another control character has no place in an address and
// could end it early, or start something else, in the opener's hands.
bool hasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

Reply openEndpoint(const Request& r, const std::string& opener) {
  std::string u = queryValue(r.query, "u").value_or("");
  if ((u.rfind("https://", 0) == 0 || u.rfind("http://", 0) == 0) && !hasControlCharacter(u))
    platform::shellOpen(u, opener);
  return jsonOut(200, kOkBody);
}

}  // namespace vude::host
