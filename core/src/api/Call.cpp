#include "api/Call.h"

#include <exception>

#include "api/Modules.h"

namespace vude::api {
namespace {

const Registry& registry() {
  static const Registry r = [] {
    Registry t;
    registerVersionApi(t);
    registerCatalogApi(t);
    registerSchemeApi(t);
    registerFlowApi(t);
    registerPlantApi(t);
    registerLayoutApi(t);
    registerEditApi(t);
    registerCardsApi(t);
    registerSchemeFileApi(t);
    registerControlApi(t);
    return t;
  }();
  return r;
}

Answer fail(const std::string& message) {
  return {false, Json{{"error", message}}.dump()};
}

}  // namespace

Answer call(std::string_view name, std::string_view jsonArgs) {
  try {
    const TextHandler* h = registry().find(std::string(name));
    if (!h) return fail("未知的函数：" + std::string(name));
    Json args = jsonArgs.empty() ? Json::object() : Json::parse(jsonArgs);
    if (args.is_null()) args = Json::object();
    if (!args.is_object()) return fail("参数必须是 JSON 对象");
    return {true, (*h)(args)};
  } catch (const Json::parse_error&) {
    return fail("参数不是有效的 JSON");
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("内部错误");
  }
}

}  // namespace vude::api
