#pragma once
#include "api/Registry.h"
#include "scheme/Scheme.h"

namespace vude::scheme {

// The scheme argument of an entry-point call, read into a typed record; a
// value that is not a usable scheme is refused with the Chinese reason.
Scheme schemeArg(const api::Json& args, const char* key = "scheme");

}  // namespace vude::scheme
