#pragma once
#include <string>

#include "service/Http.h"

namespace vude::host {

// Whether a request may use the programming interface: it carries X-Vude
// with exactly `token`, is addressed to "127.0.0.1:", and, when it names an
// Origin, comes from the page's own origin http://127.0.0.1:<port>. Other
// local programs and other web pages are kept out.
bool guardPasses(const Request& r, const std::string& token, unsigned short port);

// The refusal: 403 "forbidden\n".
Reply forbidden();

}  // namespace vude::host
