// The WebAssembly face of the core: one function taking a name and JSON
// arguments, answering JSON text (wasm/call.js gives it its JS form,
// `call(name, args)` and `lastOk()`). The texts cross as bytes in the
// module's memory: the JS side encodes the arguments into a buffer it
// allocates and decodes the answer in one pass, so a big answer costs no
// byte-by-byte conversion loop.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "api/Call.h"

namespace {
std::string gAnswer;  // the last answer, kept until the next call
std::u16string gUnits;  // the same as UTF-16, when asked for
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

// The last answer as UTF-16 (Node turns that into a string four times as
// fast as UTF-8 with Chinese in it); 0 when it is not well-formed UTF-8.
// Its length in units is vude_answer_units().
EMSCRIPTEN_KEEPALIVE const char16_t* vude_answer_utf16() {
  gUnits.resize(gAnswer.size());
  const auto* p = reinterpret_cast<const unsigned char*>(gAnswer.data());
  const auto* end = p + gAnswer.size();
  char16_t* out = gUnits.data();
  while (p < end) {
    std::uint64_t eight;  // most of an answer is ASCII: eight bytes at a time
    if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ull) == 0)) {
      for (int k = 0; k < 8; ++k) out[k] = static_cast<char16_t>(p[k]);
      p += 8;
      out += 8;
      continue;
    }
    const unsigned c = *p;
    if (c < 0x80) {
      *out++ = static_cast<char16_t>(c);
      ++p;
      continue;
    }
    unsigned cp, len;
    if (c >= 0xC2 && c <= 0xDF) cp = c & 0x1F, len = 2;
    else if (c >= 0xE0 && c <= 0xEF) cp = c & 0x0F, len = 3;
    else if (c >= 0xF0 && c <= 0xF4) cp = c & 0x07, len = 4;
    else return nullptr;
    if (static_cast<std::size_t>(end - p) < len) return nullptr;
    for (unsigned k = 1; k < len; ++k) {
      if ((p[k] & 0xC0) != 0x80) return nullptr;
      cp = cp << 6 | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return nullptr;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 | cp >> 10);
      *out++ = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
    p += len;
  }
  gUnits.resize(static_cast<std::size_t>(out - gUnits.data()));
  return gUnits.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t vude_answer_units() { return gUnits.size(); }

}  // extern "C"
