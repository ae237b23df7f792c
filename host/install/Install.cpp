#include "install/Install.h"

namespace vude::host {

bool install(const Folders&) { return false; }

void uninstall(const Folders&) {}

}  // namespace vude::host
