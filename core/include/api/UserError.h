#pragma once
// Errors whose message is for the user: Chinese text that says what is wrong
// with what was asked. The entry point (Call.cpp) answers with their message;
// any other exception is an internal fault, and its text (a library's or a
// programmer's) is never shown. Each is also the standard kind its function
// is documented to throw, so callers that catch that kind keep working.
#include <stdexcept>

namespace vude::api {

// What marks an exception's message as meant for the user.
struct UserMessage {
  virtual ~UserMessage() = default;
};

// Input that cannot be used (an unknown model, too few steps).
struct InvalidInput : std::invalid_argument, UserMessage {
  using std::invalid_argument::invalid_argument;
};

// Something asked for by position or name that is not there.
struct NotFound : std::out_of_range, UserMessage {
  using std::out_of_range::out_of_range;
};

}  // namespace vude::api
