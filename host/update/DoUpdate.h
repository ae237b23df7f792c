#pragma once
// The download task of the self-update.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "update/CheckVer.h"
#include "update/UpdateProgress.h"
#include "update/Version.h"

namespace vude::host {

inline constexpr int kDownloadTimeoutS = 1200;  // the whole download
// Most a download may bring when the record gives no size [bytes].
inline constexpr std::uint64_t kDownloadCeilingBytes = 512ull * 1024 * 1024;
inline constexpr const char* kUpdatedArg = "--updated";

struct UpdateJob {
  VerInfo record;                   // the newer version offered
  UpdateServer server;              // where it must come from
  std::filesystem::path programFile;  // the running program, replaced on success
  std::filesystem::path tempFile;   // where the download goes first
  std::function<void()> quit;       // ends this process's main loop
  std::chrono::milliseconds restartPause{600};  // lets the page see "done" before the program goes
};

// Downloads the record's file into the temporary file, checks its digest,
// puts it in place of the program file, starts it with "--updated" and
// quits. Every outcome is written into `progress`; on any failure the
// program file is untouched.
void doUpdate(UpdateProgress& progress, const UpdateJob& job);

// The temporary download file: <temp folder>/kvt-lite-update(.exe).
std::filesystem::path updateTempFile();

}  // namespace vude::host
