#include "update/DoUpdate.h"

#include <iostream>
#include <memory>
#include <thread>

#include "install/CopyFile.h"
#include "platform/Platform.h"
#include "update/ServerAddress.h"
#include "update/ServerGet.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

constexpr std::size_t kDigestLength = 64;

constexpr const char* kBadAddress = "升级包地址不对";
constexpr const char* kNoDownload = "下载失败，请检查网络";
constexpr const char* kBrokenOff = "下载中断，请再试一次";
constexpr const char* kCreateFailed = "没能在临时文件夹里建立升级包，请检查磁盘空间和权限";
constexpr const char* kWriteFailed = "写入升级包失败，请检查磁盘空间";
constexpr const char* kDigestMismatch = "升级包校验不对，没有安装";
constexpr const char* kReplaceFailed = "替换程序失败，程序没有改动";
constexpr const char* kLargerThanSaid = "升级包比版本信息里写的大，已停止下载，没有安装";
constexpr const char* kTooLarge = "升级包超过 512 MB，已停止下载，没有安装";

// The banner shows only our own words; the system's text (in the system's
// language) goes to the log beside it.
void logCause(const char* what, const std::string& cause) { std::cerr << what << "：" << cause << '\n'; }

std::string lowerHex(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

fs::path updateTempFile() { return platform::tempFolder() / ("kvt-lite-update" + platform::programExtension()); }

void doUpdate(UpdateProgress& progress, const UpdateJob& job) {
  const VerInfo& rec = job.record;
  if (!onServer(rec.url, job.server.base) || rec.sha256.size() != kDigestLength) {
    progress.fail(kBadAddress);
    return;
  }
  progress.begin(rec.size > 0 ? static_cast<std::uint64_t>(rec.size) : 0);
  // Never more than the record says, or than any program file could be.
  const std::uint64_t limit = rec.size > 0 ? static_cast<std::uint64_t>(rec.size) : kDownloadCeilingBytes;
  std::uint64_t received = 0;
  bool tooLarge = false;

  std::unique_ptr<platform::OutputFile> file;
  std::string createError;
  std::string writeError;
  platform::Sha256 digest;
  ServerGet get;
  get.url = rec.url;
  get.base = job.server.base;
  get.timeout = std::chrono::seconds(kDownloadTimeoutS);
  get.extraCa = job.server.extraCa;
  get.onHead = [&](const platform::HttpHead& head) {
    if (head.hasLength && head.length > limit) {
      tooLarge = true;
      return;
    }
    if (head.hasLength) progress.setTotal(head.length);
    file = std::make_unique<platform::OutputFile>(job.tempFile);
    createError = file->error();
  };
  get.onPiece = [&](std::string_view piece) {
    if (tooLarge || !createError.empty()) return false;
    if (piece.size() > limit - received) {
      tooLarge = true;
      return false;
    }
    received += piece.size();
    if (std::string e = file->write(piece); !e.empty()) {
      writeError = e;
      return false;
    }
    digest.add(piece);
    progress.addReceived(piece.size());
    return true;
  };
  const ServerGetResult got = serverGet(get);
  std::string closeError = file ? file->close() : "";
  std::error_code ec;

  // Whatever ends the download short leaves no file behind.
  const auto failWith = [&](const char* message) {
    if (file) fs::remove(job.tempFile, ec);
    progress.fail(message);
  };
  if (got.leftServer) return failWith(kBadAddress);
  if (tooLarge) {
    logCause("升级包太大，停止下载", rec.url);
    return failWith(rec.size > 0 ? kLargerThanSaid : kTooLarge);
  }
  if (!createError.empty()) {
    logCause("升级包临时文件建不起来", createError);
    return progress.fail(kCreateFailed);  // nothing of ours was made there
  }
  if (writeError.empty() && got.outcome == platform::HttpsOutcome::Done) writeError = closeError;
  if (!writeError.empty()) {
    // A short file would still match a digest of the received bytes, so it
    // must never be installed.
    logCause("写入升级包失败", writeError);
    return failWith(kWriteFailed);
  }
  if (got.outcome != platform::HttpsOutcome::Done || !file) {
    // The banner's text is the same for every network cause; the cause goes to the log.
    logCause("升级包下载失败", rec.url + "：" + got.error);
    return failWith(got.outcome == platform::HttpsOutcome::NoAnswer || !file ? kNoDownload : kBrokenOff);
  }

  if (digest.hex() != lowerHex(rec.sha256)) return failWith(kDigestMismatch);
  if (std::string e = copyFile(job.tempFile, job.programFile); !e.empty()) {
    logCause("替换程序失败", e);
    return progress.fail(kReplaceFailed);
  }
  fs::remove(job.tempFile, ec);
  progress.finish();
  std::this_thread::sleep_for(job.restartPause);
  platform::startDetached(job.programFile, {kUpdatedArg});
  if (job.quit) job.quit();
}

}  // namespace vude::host
