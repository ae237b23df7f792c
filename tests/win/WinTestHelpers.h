#pragma once
// Small helpers of the Windows tests: a fresh folder per test, whole files,
// the environment, and waiting for something to happen.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vude::wintest {

// A new empty folder under the temporary folder, its name holding a space,
// an apostrophe and Chinese text (the shapes real user folders have).
std::filesystem::path freshFolder(const std::string& tag);

std::string slurp(const std::filesystem::path& file);
void put(const std::filesystem::path& file, const std::string& bytes);

// Sets (or, with nullptr, removes) a variable of this process's
// environment; the old value comes back when the guard goes.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

std::filesystem::path envPath(const char* name);

// Polls `done` every 50 ms until it is true or `limit` has passed.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit);

std::string utf8(const wchar_t* text);

// This test program's own file.
std::filesystem::path selfProgram();

}  // namespace vude::wintest
