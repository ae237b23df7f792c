// The WebAssembly face of the core: one function taking a name and JSON
// arguments, answering JSON text. `lastOk` tells the JS facade whether the
// answer was an error object, so the page can raise it as an Error.
#include <emscripten/bind.h>

#include "api/Call.h"

namespace {
bool gLastOk = true;

std::string coreCall(const std::string& name, const std::string& args) {
  vude::api::Answer a = vude::api::call(name, args);
  gLastOk = a.ok;
  return std::move(a.json);
}

bool lastOk() { return gLastOk; }
}  // namespace

EMSCRIPTEN_BINDINGS(vude_core) {
  emscripten::function("call", &coreCall);
  emscripten::function("lastOk", &lastOk);
}
