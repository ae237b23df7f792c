#pragma once
// Installing into the install folder and removing it again.
#include <filesystem>

#include "Folders.h"
#include "Settings.h"

namespace vude::host {

// Installs this program file when it runs from anywhere but the install
// folder: copies it there, makes the launchers and the uninstall entry, and
// starts the installed copy. True means "the installed copy now runs, end
// here". A failed copy shows why and ends the process with exit code 1.
bool install(const Folders& folders, const Settings& settings);

// After the user's yes (and, when the program runs, once it has been closed
// with the user's consent): removes the launchers, the uninstall entry and
// the install folder; the data, browser-profile and export folders stay.
void uninstall(const Folders& folders);

}  // namespace vude::host
