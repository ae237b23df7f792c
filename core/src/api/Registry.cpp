/*
 * Maps function names to handlers that return text, and reads checked arguments for them. Tree
 * handlers are wrapped so that their result goes through dumpJson; text handlers are stored as
 * they are. The need functions build on need, which throws ApiError for a missing or null value.
 */
#include "api/Registry.h"

#include <cmath>

namespace vude::api {

Json objectWithRoom(std::size_t keys) {
  Json o = Json::object();
  o.get_ref<Json::object_t&>().reserve(keys);
  return o;
}

// Invalid UTF-8 is replaced instead of making dump throw.
std::string dumpJson(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

void Registry::add(const std::string& name, Handler handler) {
  // Adding a name again replaces its earlier handler.
  handlers_[name] = [h = std::move(handler)](const Json& args) {
    return dumpJson(h(args));
  };
}

void Registry::addText(const std::string& name, TextHandler handler) { handlers_[name] = std::move(handler); }

const TextHandler* Registry::find(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  out.reserve(handlers_.size());
  for (const auto& [name, h] : handlers_) out.push_back(name);
  return out;
}

// The reference points into args, so args must outlive it.
const Json& need(const Json& args, const char* key) {
  if (!args.is_object()) throw ApiError("参数必须是对象");
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) throw ApiError(std::string("缺少参数 ") + key);
  return *it;
}

std::string needString(const Json& args, const char* key) {
  const Json& v = need(args, key);
  if (!v.is_string()) throw ApiError(std::string("参数 ") + key + " 应为文字");
  return v.get<std::string>();
}

double needNumber(const Json& args, const char* key) {
  const Json& v = need(args, key);
  if (!v.is_number()) throw ApiError(std::string("参数 ") + key + " 应为数字");
  return v.get<double>();
}

int needInt(const Json& args, const char* key) {
  const Json& v = need(args, key);
  // Range first: casting an out-of-range double to int is undefined.
  const double d = v.is_number() ? v.get<double>() : 0.5;
  // A non-number arrives as 0.5 and fails the whole-number test, and the negated range test also
  // catches NaN; 3.0 passes as 3, 3.5 is refused.
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::trunc(d))
    throw ApiError(std::string("参数 ") + key + " 应为整数");
  return static_cast<int>(d);
}

const Json& needObject(const Json& args, const char* key) {
  const Json& v = need(args, key);
  if (!v.is_object()) throw ApiError(std::string("参数 ") + key + " 应为对象");
  return v;
}

const Json& needArray(const Json& args, const char* key) {
  const Json& v = need(args, key);
  if (!v.is_array()) throw ApiError(std::string("参数 ") + key + " 应为列表");
  return v;
}

}  // namespace vude::api
