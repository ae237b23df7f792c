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
  void separate();  // the comma a value needs, gathered (room for it made)

  std::string& out_;
  std::vector<char> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  std::size_t staged_ = 0;
  char stage_[kStage];
};

// The tree writer's text of one value, as the entry point writes it.
std::string dumpJson(const Json& v);

}  // namespace vude::api
