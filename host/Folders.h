#pragma once
// The host's folders, computed once at start (the export folder afresh on
// each use).
#include <filesystem>

namespace vude::host {

struct Folders {
  std::filesystem::path programFile;  // the running program, links resolved; may be empty
  std::filesystem::path installDir;   // <local app data>/Programs/KORVANTO Vude
  std::filesystem::path dataDir;      // <roaming app data>/KORVANTO Vude: data.json, settings.json
  std::filesystem::path browserDir;   // <local app data>/KORVANTO Vude/wv2: the window's browser profile
};

Folders computeFolders();

// The export folder: <documents>/KORVANTO Vude. Not created here.
std::filesystem::path docDir();

}  // namespace vude::host
