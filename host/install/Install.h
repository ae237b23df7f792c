#pragma once
// Installing into the install folder and removing it again.
#include <filesystem>

#include "Folders.h"

namespace vude::host {

// Installs this program file when it runs from elsewhere and starts the
// installed copy; true means "the installed copy now runs, end here".
// Not yet done on this platform: the program runs where it is.
bool install(const Folders& folders);

// Removes the installation (shortcuts, entry, install folder), keeping the
// user's data. Not yet done on this platform.
void uninstall(const Folders& folders);

}  // namespace vude::host
