// The single-instance lock as a named mutex, and the running instance's
// door that a later start knocks on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "SingleInstance.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {
namespace {

using State = platform::InstanceLock::State;
using namespace std::chrono_literals;

TEST(WindowsInstanceLock, OneHolderAtATimeAndFreeAgainWhenItCloses) {
  const fs::path none;
  auto first = std::make_unique<platform::InstanceLock>("KORVANTOVude-test-a", none);
  EXPECT_EQ(first->state(), State::Owned);
  platform::InstanceLock second("KORVANTOVude-test-a", none);
  EXPECT_EQ(second.state(), State::Busy);
  // Another name is another lock.
  EXPECT_EQ(platform::InstanceLock("KORVANTOVude-test-b", none).state(), State::Owned);
  // The busy try kept no handle, so the mutex goes with its holder.
  first.reset();
  EXPECT_EQ(platform::InstanceLock("KORVANTOVude-test-a", none).state(), State::Owned);
}

// A start made while the previous instance is still closing waits for it
// and goes on as soon as the lock is free.
TEST(WindowsInstanceLock, ASecondStartWaitsForTheFirstToEnd) {
  auto running = std::make_unique<platform::InstanceLock>(kInstanceLockName, fs::path());
  ASSERT_EQ(running->state(), State::Owned);
  std::thread closing([&] {
    std::this_thread::sleep_for(900ms);
    running.reset();
  });
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<platform::InstanceLock> held;
  EXPECT_TRUE(takeSingleInstance(fs::path(), held));
  const auto waited = std::chrono::steady_clock::now() - start;
  closing.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->state(), State::Owned);
  EXPECT_GE(waited, 800ms);
  EXPECT_LT(waited, 3s);
}

// The door answers what it was asked, and only its own instance's knocks.
TEST(WindowsInstanceDoor, AnswersKnocksOnItsOwnName) {
  // The door outlives the test: what it heard must too.
  static std::vector<platform::Knock> heard;
  ASSERT_EQ(platform::openInstanceDoor("KORVANTOVude-test-door", fs::path(), [](platform::Knock k) {
    heard.push_back(k);
    return k == platform::Knock::Show;
  }), "");
  EXPECT_TRUE(platform::knockOnInstance("KORVANTOVude-test-door", fs::path(), platform::Knock::Show));
  EXPECT_FALSE(platform::knockOnInstance("KORVANTOVude-test-door", fs::path(), platform::Knock::Quit)) << "it said it did not";
  EXPECT_FALSE(platform::knockOnInstance("KORVANTOVude-test-nobody", fs::path(), platform::Knock::Show)) << "no such door";
  EXPECT_EQ(heard, (std::vector<platform::Knock>{platform::Knock::Show, platform::Knock::Quit}));
}

// A second start whose knock the running window answers ends at once; one
// that gets no answer (the running one is closing) waits as before.
TEST(WindowsInstanceLock, ASecondStartHandsOverToTheRunningWindow) {
  auto running = std::make_unique<platform::InstanceLock>(kInstanceLockName, fs::path());
  ASSERT_EQ(running->state(), State::Owned);
  std::unique_ptr<platform::InstanceLock> held;
  int knocks = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(takeSingleInstance(fs::path(), held, [&] { ++knocks; return true; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_EQ(knocks, 1);

  std::thread closing([&] {
    std::this_thread::sleep_for(900ms);
    running.reset();
  });
  EXPECT_TRUE(takeSingleInstance(fs::path(), held, [&] { ++knocks; return false; }));
  closing.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->state(), State::Owned);
  EXPECT_EQ(knocks, 2);
}

}  // namespace
}  // namespace vude::host
