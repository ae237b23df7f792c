#pragma once
// Writes JSON text straight from typed records into one buffer, with the
// bytes the tree writer (nlohmann's dump, invalid UTF-8 replaced) would give:
// the answer of a big evaluation is written without building a tree first.
// Small pieces gather in the writer and reach `out` a few hundred bytes at a
// time; `out` holds the whole text once the outermost value is complete.
//
//   JsonWriter w(out);
//   w.beginObject().key("x").number(1.5).key("ids").beginArray().integer(3).endArray().endObject();
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "api/Registry.h"

namespace vude::api {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() { flush(); }

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view k);
  // A key written in the code: its length is known where it is called, so
  // it is copied without a call into the library.
  template <std::size_t N>
  JsonWriter& key(const char (&k)[N]) {
    const std::size_t n = std::char_traits<char>::length(k);
    if (n + 4 > kStage || !plainText(k, n)) return key(std::string_view(k, n));
    room(n + 4);
    separate();
    put('"');
    std::memcpy(stage_ + staged_, k, n);
    staged_ += n;
    put('"');
    put(':');
    afterKey_ = true;
    return *this;
  }

  // A measured value: whole values as integers (200, not 200.0), others as
  // the shortest text that reads back as the same double, non-finite as null.
  JsonWriter& number(double v);
  JsonWriter& integer(std::int64_t v);
  JsonWriter& boolean(bool v);
  JsonWriter& null();
  JsonWriter& string(std::string_view s);
  // A value already held as a tree (records carried along unread).
  JsonWriter& value(const Json& v);
  // Text that is JSON already (e.g. one record written once, used often).
  JsonWriter& raw(std::string_view json);

  // Shorthands for the common member forms.
  JsonWriter& member(std::string_view k, double v) { return key(k).number(v); }
  JsonWriter& member(std::string_view k, int v) { return key(k).integer(v); }
  JsonWriter& member(std::string_view k, bool v) { return key(k).boolean(v); }
  JsonWriter& member(std::string_view k, std::string_view v) { return key(k).string(v); }
  JsonWriter& member(std::string_view k, const char* v) { return key(k).string(v); }
  template <std::size_t N>
  JsonWriter& member(const char (&k)[N], double v) { return key(k).number(v); }
  template <std::size_t N>
  JsonWriter& member(const char (&k)[N], int v) { return key(k).integer(v); }
  template <std::size_t N>
  JsonWriter& member(const char (&k)[N], bool v) { return key(k).boolean(v); }
  template <std::size_t N>
  JsonWriter& member(const char (&k)[N], std::string_view v) { return key(k).string(v); }
  template <std::size_t N>
  JsonWriter& member(const char (&k)[N], const char* v) { return key(k).string(v); }

 private:
  static constexpr std::size_t kStage = 512;  // [bytes] gathered before they go to `out_`

  // Makes room for `n` more gathered bytes.
  void room(std::size_t n) {
    if (staged_ + n > kStage) flush();
  }
  void flush() {
    if (staged_) out_.append(stage_, staged_);
    staged_ = 0;
  }
  // After a complete outermost value the text is whole in `out_`.
  void done() {
    if (first_.empty()) flush();
  }
  void put(char c) { stage_[staged_++] = c; }
  void put(std::string_view s);
  // Text written as it stands between quotes: nothing to escape, all ASCII.
  static bool plainText(const char* k, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(k[i]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) return false;
    }
    return true;
  }
  void separate();  // the comma a value needs, gathered (room for it made)
  JsonWriter& open(char bracket);
  JsonWriter& close(char bracket);

  std::string& out_;
  std::vector<char> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  std::size_t staged_ = 0;
  char stage_[kStage];
};

// The tree of what `write(w)` writes, for callers that read a record rather
// than pass it on: the text and the tree come from the one writer.
template <class F>
Json treeOf(F&& write) {
  std::string text;
  {
    JsonWriter w(text);
    write(w);
  }
  return Json::parse(text);
}

}  // namespace vude::api
