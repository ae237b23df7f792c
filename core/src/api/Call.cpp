#include "api/Call.h"

#include <exception>
#include <new>

#include "api/Modules.h"
#include "api/Nesting.h"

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
    registerVideoApi(t);
    registerDocsApi(t);
    return t;
  }();
  return r;
}

Answer fail(const std::string& message) {
  return {false, dumpJson(Json{{"error", message}})};
}

// Messages meant for the user are Chinese; anything without a single
// non-ASCII byte is a library's or a programmer's text and is not shown.
bool readable(const char* message) {
  for (const char* c = message; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return true;
  return false;
}

}  // namespace

std::vector<std::string> functionNames() { return registry().names(); }

Answer call(std::string_view name, std::string_view jsonArgs) {
  try {
    const TextHandler* h = registry().find(std::string(name));
    if (!h) return fail("未知的函数：" + std::string(name));
    if (auto problem = nestingProblem(jsonArgs)) return fail(*problem);
    Json args = jsonArgs.empty() ? Json::object() : Json::parse(jsonArgs);
    if (args.is_null()) args = Json::object();
    if (!args.is_object()) return fail("参数必须是 JSON 对象");
    return {true, (*h)(args)};
  } catch (const Json::parse_error&) {
    return fail("参数不是有效的 JSON");
  } catch (const Json::out_of_range&) {
    return fail("参数里有超出范围的数字");
  } catch (const Json::exception&) {
    return fail("参数里有用不了的值");
  } catch (const std::bad_alloc&) {
    return fail("参数太大，内存不够");
  } catch (const std::exception& e) {
    return fail(readable(e.what()) ? e.what() : "内部错误，计算没有完成");
  } catch (...) {
    return fail("内部错误，计算没有完成");
  }
}

}  // namespace vude::api
