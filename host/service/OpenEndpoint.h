#pragma once
#include <string>

#include "service/Http.h"

namespace vude::host {

// /vude/open?u=<address>: opens http:// and https:// addresses (exact
// letter case) in the user's browser; anything else is ignored. Always {"ok":1}.
Reply openEndpoint(const Request& r, const std::string& opener);

}  // namespace vude::host
