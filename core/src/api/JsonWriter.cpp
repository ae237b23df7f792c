#include "api/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vude::api {
namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF): exactly what the tree writer passes through unchanged.
bool wellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) len = 3, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;
    else return false;
    if (end - p < len) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k < len; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += len;
  }
  return true;
}

constexpr char kHex[] = "0123456789abcdef";

// The tree writer's text of a finite double: Grisu2's shortest digits laid
// out as its to_chars lays them out (fixed point from 1e-4 to below 1e15,
// else d.ddde±xx), written in place with fixed-size copies (a moving copy of
// a few bytes is a library call in WebAssembly). Writes at most 40 bytes.
char* formatDouble(char* p, double v) {
  namespace dtoa = nlohmann::detail::dtoa_impl;
  if (std::signbit(v)) {
    v = -v;
    *p++ = '-';
  }
  if (v == 0) {
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  char d[40] = {};
  int k = 0, exp10 = 0;
  dtoa::grisu2(d, k, exp10, v);  // v = digits × 10^exp10, k ≤ 17 digits
  const int n = k + exp10;       // the point's place after the first digit
  if (k <= n && n <= 15) {       // digits[000].0
    std::memcpy(p, d, 17);
    for (int i = k; i < n; ++i) p[i] = '0';
    p[n] = '.';
    p[n + 1] = '0';
    return p + n + 2;
  }
  if (0 < n && n <= 15) {  // dig.its
    std::memcpy(p, d, 16);
    p[n] = '.';
    std::memcpy(p + n + 1, d + n, 17);
    return p + k + 1;
  }
  if (-4 < n && n <= 0) {  // 0.[000]digits
    p[0] = '0';
    p[1] = '.';
    for (int i = 0; i < -n; ++i) p[2 + i] = '0';
    std::memcpy(p + 2 - n, d, 17);
    return p + 2 - n + k;
  }
  p[0] = d[0];  // d[.igits]e±x
  if (k == 1) {
    p += 1;
  } else {
    p[1] = '.';
    std::memcpy(p + 2, d + 1, 16);
    p += 1 + k;
  }
  *p++ = 'e';
  return dtoa::append_exponent(p, n - 1);
}

}  // namespace

void JsonWriter::put(std::string_view s) {
  std::memcpy(stage_ + staged_, s.data(), s.size());
  staged_ += s.size();
}

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (first_.empty()) return;
  if (first_.back()) first_.back() = false;
  else put(',');
}

JsonWriter& JsonWriter::open(char bracket) {
  room(2);
  separate();
  put(bracket);
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  room(1);
  put(bracket);
  first_.pop_back();
  done();
  return *this;
}

JsonWriter& JsonWriter::beginObject() { return open('{'); }
JsonWriter& JsonWriter::endObject() { return close('}'); }
JsonWriter& JsonWriter::beginArray() { return open('['); }
JsonWriter& JsonWriter::endArray() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view k) {
  if (k.size() + 4 <= kStage && plainText(k.data(), k.size())) {
    room(k.size() + 4);
    separate();
    put('"');
    put(k);
    put('"');
    put(':');
  } else {
    string(k);
    room(1);
    put(':');
  }
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double v) {
  if (!std::isfinite(v)) return null();
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return integer(static_cast<std::int64_t>(v));
  // The tree writer's own shortest round-trip formatting (Grisu2), so both
  // roads give the same bytes; floating to_chars is not in every toolchain.
  room(1 + 40);
  separate();
  staged_ = static_cast<std::size_t>(formatDouble(stage_ + staged_, v) - stage_);
  done();
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t v) {
  room(1 + 24);
  separate();
  auto r = std::to_chars(stage_ + staged_, stage_ + staged_ + 24, v);
  staged_ = static_cast<std::size_t>(r.ptr - stage_);
  done();
  return *this;
}

JsonWriter& JsonWriter::boolean(bool v) {
  room(6);
  separate();
  put(v ? std::string_view("true") : std::string_view("false"));
  done();
  return *this;
}

JsonWriter& JsonWriter::null() {
  room(5);
  separate();
  put("null");
  done();
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view s) {
  room(2);
  separate();
  if (plainText(s.data(), s.size())) {
    if (s.size() + 2 <= kStage) {
      room(s.size() + 2);
      put('"');
      put(s);
      put('"');
    } else {
      put('"');
      flush();
      out_ += s;
      room(1);
      put('"');
    }
    done();
    return *this;
  }
  if (!wellFormedUtf8(s)) {  // rare: let the tree writer do its replacement
    flush();
    out_ += dumpJson(Json(std::string(s)));
    done();
    return *this;
  }
  put('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    room(6);
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\f': put("\\f"); break;
      case '\n': put("\\n"); break;
      case '\r': put("\\r"); break;
      case '\t': put("\\t"); break;
      default:
        if (c < 0x20) {
          put("\\u00");
          put(kHex[c >> 4]);
          put(kHex[c & 15]);
        } else {
          put(ch);
        }
    }
  }
  room(1);
  put('"');
  done();
  return *this;
}

JsonWriter& JsonWriter::value(const Json& v) { return raw(dumpJson(v)); }

JsonWriter& JsonWriter::raw(std::string_view json) {
  room(1);
  separate();
  flush();
  out_ += json;
  return *this;
}

}  // namespace vude::api
