/*
 * Fetches the scheme argument, throwing any reported problem as an ApiError before the record is
 * read.
 */
#include "scheme/SchemeArg.h"

namespace vude::scheme {

Scheme schemeArg(const api::Json& args, const char* key) {
  const api::Json& v = api::needObject(args, key);
  if (auto problem = schemeProblem(v)) throw api::ApiError(*problem);
  return schemeFromJson(v);
}

}  // namespace vude::scheme
