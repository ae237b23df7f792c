#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vude::api {

// Insertion-ordered, so answers list keys in the order records are written.
using Json = nlohmann::ordered_json;
using Handler = std::function<Json(const Json& args)>;
// A handler that writes its answer text itself (big answers: see JsonWriter.h).
using TextHandler = std::function<std::string(const Json& args)>;

// The text of one value as the entry point writes it. Replacement of
// invalid UTF-8 keeps the answer printable whatever a record carried in.
std::string dumpJson(const Json& v);

// An empty object with room for `keys` members. An ordered object keeps its
// members in a vector whose elements are copied, not moved, when it grows
// (the key is const): without the room, every nested value already added is
// copied again at each growth. Use it for records written key by key.
Json objectWithRoom(std::size_t keys);

// Thrown by a handler when its arguments are unusable; the entry point turns
// it (and any other exception) into an error answer.
struct ApiError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The table of entry-point functions. Each subsystem adds its own functions
// in one register function (see Modules.h).
class Registry {
 public:
  void add(const std::string& name, Handler handler);
  void addText(const std::string& name, TextHandler handler);
  // The function as one that answers text.
  const TextHandler* find(const std::string& name) const;
  std::vector<std::string> names() const;  // alphabetical

 private:
  std::map<std::string, TextHandler, std::less<>> handlers_;
};

// Argument helpers: a missing or mistyped required argument is an ApiError
// naming the key.
const Json& need(const Json& args, const char* key);
std::string needString(const Json& args, const char* key);
double needNumber(const Json& args, const char* key);
int needInt(const Json& args, const char* key);
const Json& needObject(const Json& args, const char* key);
const Json& needArray(const Json& args, const char* key);

}  // namespace vude::api
