#pragma once
// What every platform's app window shares: a Chromium-family browser (Edge on
// Windows) showing the page in app mode with a profile of its own.
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace vude::platform {

// Where the app window goes on `area`: placeWindow's answer (at the
// area's origin when the options do not centre it).
WindowPlace appWindowPlace(const WindowOptions& o, const WorkArea& area);

// The browser's command-line arguments for the page's window: app mode on
// the page, its own profile, the window's size (and place, centred on the
// primary screen's work area when it can be told), the page's language and
// no offer to translate it.
std::vector<std::string> appWindowArguments(const WindowOptions& o);

// The page is Chinese, whatever the language of the browser's own menus: the
// window's profile is told never to offer a translation and to prefer
// Chinese. The preferences file is the browser's own; whatever else it holds
// stays, and one that does not read as a preferences object is left alone.
void keepTranslationOff(const std::filesystem::path& userDataDir);

// The end of what the browser printed, kept for the message when it ends
// before its window showed: its own explanation comes last (Chromium's
// "No usable sandbox!", a display it could not open). Fed from one thread,
// read from another.
class LastWords {
 public:
  void add(std::string_view bytes);
  // The last few lines, at most kShownBytes, without trailing blanks.
  std::string text() const;

  static constexpr std::size_t kKeptBytes = 8192;
  static constexpr std::size_t kShownBytes = 1200;

 private:
  mutable std::mutex m_;
  std::string tail_;
};

// What the user is told when the window's browser ended before showing the
// page: which browser, how it ended (its exit code or signal, as text) and
// its last words when there are any.
std::string browserEndedText(const std::filesystem::path& browser, const std::string& how,
                             const std::string& lastWords);

}  // namespace vude::platform
