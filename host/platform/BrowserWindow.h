#pragma once
// What every platform's app window shares: a Chromium-family browser (Edge on
// Windows) showing the page in app mode with a profile of its own.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vude::platform {

// The browser's command-line arguments for the page's window: app mode on
// the page, its own profile, the window's size (and place, centred on the
// primary screen when it can be told), the page's language and no offer to
// translate it.
std::vector<std::string> appWindowArguments(const WindowOptions& o);

// The page is Chinese, whatever the language of the browser's own menus: the
// window's profile is told never to offer a translation and to prefer
// Chinese. The preferences file is the browser's own; whatever else it holds
// stays, and one that does not read as a preferences object is left alone.
void keepTranslationOff(const std::filesystem::path& userDataDir);

}  // namespace vude::platform
