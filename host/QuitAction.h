#pragma once
// The quit action: ends the program's main loop, from any thread. With a
// window it ends the window's loop through the window's own thread; without
// one (serving only) it releases waitForQuit(). It is also the one way from
// other threads to the window's front.
#include <condition_variable>
#include <mutex>

#include "platform/Platform.h"

namespace vude::host {

class QuitAction {
 public:
  // From now on quitting ends this window's loop.
  void attach(platform::Window* window);
  // Asks the main loop to end; returns at once.
  void operator()();
  // The main loop when there is no window.
  void waitForQuit();
  // A later start asks for the window: it is brought to the front (when it
  // is already there; a window still being made comes up in front anyway).
  // False once quitting has begun, or when serving only (`windowless`).
  bool showWindow(bool windowless);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  platform::Window* window_ = nullptr;
  bool requested_ = false;
};

}  // namespace vude::host
