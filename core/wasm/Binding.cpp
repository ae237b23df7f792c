// The WebAssembly face of the core: one function taking a name and JSON
// arguments, answering JSON text (wasm/call.js gives it its JS form,
// `call(name, args)` and `lastOk()`). The texts cross as bytes in the
// module's memory: the JS side encodes the arguments into a buffer it
// allocates and decodes the answer in one pass, so a big answer costs no
// byte-by-byte conversion loop.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "api/Call.h"

namespace {
std::string gAnswer;  // the last answer, kept until the next call
bool gLastOk = true;
}  // namespace

extern "C" {

// Answers the call; the text stays at the returned address, vude_answer_size()
// bytes long, until the next call.
EMSCRIPTEN_KEEPALIVE const char* vude_call(const char* name, std::size_t nameSize, const char* args,
                                           std::size_t argsSize) {
  vude::api::Answer a = vude::api::call(std::string_view(name, nameSize), std::string_view(args, argsSize));
  gLastOk = a.ok;
  gAnswer = std::move(a.json);
  return gAnswer.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t vude_answer_size() { return gAnswer.size(); }

EMSCRIPTEN_KEEPALIVE int vude_last_ok() { return gLastOk ? 1 : 0; }

}  // extern "C"
