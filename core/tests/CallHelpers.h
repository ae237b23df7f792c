#pragma once
// Calls through the core's entry point for the subsystems' entry-point tests.
#include <string>

#include <gtest/gtest.h>

#include "api/Call.h"
#include "api/Registry.h"

namespace vude::api::test {

// The answer of a call that must succeed.
inline Json ok(const char* name, const Json& args) {
  const Answer a = call(name, args.dump());
  EXPECT_TRUE(a.ok) << name << ": " << a.json;
  return Json::parse(a.json);
}

// The message of a call that must be refused.
inline std::string refusal(const char* name, const Json& args) {
  const Answer a = call(name, args.dump());
  EXPECT_FALSE(a.ok) << name << ' ' << args.dump();
  return Json::parse(a.json).value("error", "");
}

}  // namespace vude::api::test
