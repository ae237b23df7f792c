#pragma once
// Helpers shared by the POSIX platform files: error texts, the XDG folders
// and starting programs without a shell.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vude::platform {

std::string errnoText(int e);

std::filesystem::path homeFolder();

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
std::filesystem::path xdgFolder(const char* variable, const char* underHome);

// A folder as xdg-user-dirs records it in user-dirs.dirs ("$HOME/..." or an
// absolute path), else the variable of that name, else $HOME/<fallback>.
std::filesystem::path userDir(const std::string& key, const char* fallback);

struct SpawnOptions {
  bool ownGroup = false;       // a process group of its own, so it can be closed as a whole
  bool dieWithParent = false;  // ends when this process ends, however it ends
  bool ownSession = false;     // a session of its own: no terminal hang-up reaches it
  bool keepOutput = false;     // standard output and error stay this process's
  int stdoutFd = -1;           // where its standard output goes; -1 = /dev/null
  bool errorsToStdout = false; // its standard error goes where its output goes
  // The folder it starts in; "" = this program's own folder. Never the
  // caller's: a child must not keep whatever folder the user started the
  // program from in use, or run in the folder it is to remove.
  std::filesystem::path workingDir;
};

struct Spawned {
  pid_t pid = -1;
  std::string error;
};

// The folder children start in unless told otherwise: this program's own
// folder, else the home folder.
std::filesystem::path childFolder();

// fork/exec with everything the child needs prepared before the fork (after
// it only async-signal-safe calls run). Start failures come back through a
// close-on-exec pipe.
Spawned spawn(const std::filesystem::path& exe, const std::vector<std::string>& args, const SpawnOptions& o);

// The wait status of `pid` once it has ended; -1 when it cannot be waited for.
int waitFor(pid_t pid);

// "" for a clean exit, else how `program` ended, for the user.
std::string exitFailure(const std::string& program, int status);

// Runs a program and returns its exit code (-1 when it could not run or did
// not exit normally); its standard output (and error, with `withErrors`) is
// collected into `out` when given.
int runProgram(const std::filesystem::path& exe, const std::vector<std::string>& args, std::string* out = nullptr,
               bool withErrors = false);

// Waits for `pid` on a thread of its own, so that it leaves no zombie.
void reapLater(pid_t pid);

}  // namespace vude::platform
