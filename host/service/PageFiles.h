#pragma once
#include <string_view>

#include "service/Http.h"

namespace vude::host {

// The Content-Type for a served path, by its extension.
std::string_view contentTypeFor(std::string_view path);

// A compiled-in page file ("/" is "/index.html"), or 404.
Reply pageFile(const Request& r);

}  // namespace vude::host
