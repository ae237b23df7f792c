#pragma once
// The progress record of the self-update, one per process, with its lock.
#include <cstdint>
#include <mutex>
#include <string>

namespace vude::host {

class UpdateProgress {
 public:
  struct Record {
    std::string state;       // "", "downloading", "error" or "done"
    std::uint64_t got = 0;   // bytes received so far
    std::uint64_t total = 0; // bytes expected; 0 = unknown
    std::string error;       // the message when state is "error"
  };

  Record read() const;
  // {"error":…,"got":…,"state":…,"total":…}
  std::string json() const;

  // Claims the one update task. False while a task is being started or runs
  // (its version check included), so a second request starts nothing.
  bool claim();
  // Gives the claim back: the start was refused, or the task has ended.
  void release();

  // A fresh download: state "downloading", nothing received, `total` expected.
  void begin(std::uint64_t total);
  void setTotal(std::uint64_t total);
  void addReceived(std::uint64_t bytes);
  void fail(const std::string& message);
  void finish();

 private:
  mutable std::mutex m_;
  Record r_;
  bool claimed_ = false;
};

}  // namespace vude::host
