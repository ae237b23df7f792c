/*
 * One mutex guards the window pointer and the quit flag, so attach() and a quit request may come
 * in either order: whichever runs second sees what the first left and dispatches terminate().
 */
#include "QuitAction.h"

namespace vude::host {

void QuitAction::attach(platform::Window* window) {
  std::lock_guard<std::mutex> lock(m_);
  window_ = window;
  if (requested_ && window_) window_->dispatch([w = window_] { w->terminate(); });
}

void QuitAction::operator()() {
  std::lock_guard<std::mutex> lock(m_);
  requested_ = true;
  if (window_) window_->dispatch([w = window_] { w->terminate(); });
  cv_.notify_all();
}

bool QuitAction::showWindow(bool windowless) {
  std::lock_guard<std::mutex> lock(m_);
  if (requested_ || windowless) return false;
  if (window_) window_->dispatch([w = window_] { w->bringToFront(); });
  return true;
}

void QuitAction::waitForQuit() {
  std::unique_lock<std::mutex> lock(m_);
  // The predicate also covers a quit requested before this wait began, whose notification is
  // already gone.
  cv_.wait(lock, [this] { return requested_; });
}

}  // namespace vude::host
