/*
 * Keeps the update's state behind one mutex, so that one thread can write it while others read it.
 * Claim and record are separate: claiming and releasing leave the record as it was, and begin
 * resets it.
 */
#include "update/UpdateProgress.h"

#include <nlohmann/json.hpp>

namespace vude::host {

UpdateProgress::Record UpdateProgress::read() const {
  std::lock_guard<std::mutex> lock(m_);
  return r_;
}

std::string UpdateProgress::json() const {
  // read() gives the lock back before the text is built, so writers do not wait for the JSON.
  const Record r = read();
  nlohmann::ordered_json j = {{"error", r.error}, {"got", r.got}, {"state", r.state}, {"total", r.total}};
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool UpdateProgress::claim() {
  std::lock_guard<std::mutex> lock(m_);
  // Test and set share one lock, so of two simultaneous requests only one gets true.
  if (claimed_ || r_.state == "downloading") return false;
  claimed_ = true;
  return true;
}

void UpdateProgress::release() {
  std::lock_guard<std::mutex> lock(m_);
  claimed_ = false;
}

void UpdateProgress::begin(std::uint64_t total) {
  std::lock_guard<std::mutex> lock(m_);
  r_ = Record{"downloading", 0, total, ""};
}

void UpdateProgress::setTotal(std::uint64_t total) {
  std::lock_guard<std::mutex> lock(m_);
  r_.total = total;
}

void UpdateProgress::addReceived(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(m_);
  r_.got += bytes;
}

void UpdateProgress::fail(const std::string& message) {
  std::lock_guard<std::mutex> lock(m_);
  r_.state = "error";
  r_.error = message;
}

void UpdateProgress::finish() {
  std::lock_guard<std::mutex> lock(m_);
  r_.state = "done";
  r_.error = "";
}

}  // namespace vude::host
