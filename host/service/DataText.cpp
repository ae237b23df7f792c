/*
 * Checks a JSON text by recursive descent, keeping only a position in it. dataTextProblem runs one
 * Checker over the text; value chooses a step by the next character, and container calls value
 * again for what it holds. A step that returns false ends the whole run, and problem then picks
 * the message, with tooDeep_ telling excessive nesting from damage.
 */
#include "service/DataText.h"

#include "service/Utf8.h"

namespace vude::host {

namespace {

constexpr const char* kDamaged = "内容不是完整的 JSON，可能已经损坏";

class Checker {
 public:
  explicit Checker(std::string_view s) : s_(s) {}

  std::optional<std::string> run() {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
    space();
    if (i_ < s_.size() && s_[i_] == '{') {
      if (!value(0)) return problem();
    } else if (!literal("null")) {
      // Text that begins like another JSON value, such as [1], is called no object, judged by its
      // first character alone; empty text or "nul" counts as damaged.
      return i_ < s_.size() && startsValue(s_[i_]) ? std::string("内容不是一个 JSON 对象") : problem();
    }
    space();
    // Anything left over, as in "{} x", makes the text damaged.
    if (i_ != s_.size()) return kDamaged;
    return std::nullopt;
  }

 private:
  std::string problem() const {
    if (tooDeep_) return "数据嵌套超过 " + std::to_string(kDataNestingLimit) + " 层，不是本软件保存的记录";
    return kDamaged;
  }

  static bool startsValue(char c) {
    return c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f';
  }

  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool value(int depth) {
    if (i_ >= s_.size()) return false;
    switch (s_[i_]) {
      case '{': return container(depth, '}', true);
      case '[': return container(depth, ']', false);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  // An object (keyed) or a list; `depth` counts the containers around it.
  bool container(int depth, char close, bool keyed) {
    // The outermost object comes with depth 0, so 256 nested containers pass and the 257th fails.
    // This also bounds the recursion and with it the stack used.
    if (depth + 1 > kDataNestingLimit) {
      tooDeep_ = true;
      return false;
    }
    ++i_;
    space();
    // Only here may a container close without a value before it; after a comma a value or key must
    // follow, so [1,] fails.
    if (eat(close)) return true;
    for (;;) {
      if (keyed) {
        if (!string()) return false;
        space();
        if (!eat(':')) return false;
        space();
      }
      if (!value(depth + 1)) return false;
      space();
      if (eat(close)) return true;
      if (!eat(',')) return false;
      space();
    }
  }

  static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  bool string() {
    if (!eat('"')) return false;
    while (i_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      // Raw control characters, line breaks included, must be written as escapes inside a string.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= s_.size()) return false;
        const char e = s_[i_];
        if (e == 'u') {
          // i_ stands on the u, so the four hex digits are at i_ + 1 to i_ + 4, and adding 5
          // passes them all.
          if (i_ + 4 >= s_.size()) return false;
          for (int k = 1; k <= 4; ++k)
            if (!hex(s_[i_ + k])) return false;
          i_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
          ++i_;
        } else {
          return false;
        }
        continue;
      }
      const std::size_t n = utf8Length(s_, i_);
      if (n == 0) return false;
      i_ += n;
    }
    return false;
  }

  bool digits() {
    const std::size_t from = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > from;
  }

  // After a leading 0 no further digit is taken: in [01] the 1 is left where container expects a
  // comma or bracket, and the check fails there.
  bool number() {
    eat('-');
    if (eat('0')) {
      // no leading zeros
    } else if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
      digits();
    } else {
      return false;
    }
    if (eat('.') && !digits()) return false;
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view s_;
  // Index of the next unread byte; it must not pass s_.size(), or the substr in literal would
  // throw.
  std::size_t i_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

std::optional<std::string> dataTextProblem(std::string_view text) { return Checker(text).run(); }

}  // namespace vude::host
