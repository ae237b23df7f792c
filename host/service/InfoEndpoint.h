#pragma once
#include <string>

#include "service/Http.h"

namespace vude::host {

// /vude/info: {"dir":export folder,"download":download page,"server":update
// server,"show":..,"version":..}.
Reply infoEndpoint(const std::string& updateServer, const std::string& downloadPage);

}  // namespace vude::host
