#pragma once
#include <string>

#include "service/Http.h"

namespace vude::host {

// /vude/info: {"dir":export folder,"server":update server,"show":..,"version":..}.
Reply infoEndpoint(const std::string& updateServer);

}  // namespace vude::host
