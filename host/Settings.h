#pragma once
// The host's settings: built-in defaults, overridden by the optional file
// "settings.json" in the data folder, overridden in turn by VUDE_*
// environment variables (see README).
#include <filesystem>
#include <string>
#include <vector>

namespace vude::host {

struct Settings {
  std::string guardToken;       // exact value of the X-Vude header every API call carries
  std::string browser;          // browser program for the window; "" = look for one on PATH
  std::string browserDownload;  // page opened when no browser is found
  std::string updateServer;     // update server base address, no trailing "/"
  std::string website;          // the maker's web site
  std::string downloadPage;     // the page where a new version can be downloaded by hand
  std::string updateCa;         // PEM file of certificates the update client trusts besides the system's; "" = none
  std::string opener;           // program that opens links and folders; "" = the system's own
  std::string supportTools;     // "1": the window keeps the browser's context menu and developer tools
};

Settings defaultSettings();

// Reads the settings file at `file` (missing is fine) and the environment.
// Problems (a file that does not parse, a value of the wrong type or an
// empty guard token) keep the default and are described in `problems`, in
// Chinese, one line each.
Settings loadSettings(const std::filesystem::path& file, std::vector<std::string>& problems);

}  // namespace vude::host
