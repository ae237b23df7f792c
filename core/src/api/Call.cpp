/*
 * Runs one named function on a JSON text: the registry supplies the handler, the text becomes an
 * argument object, and the handler's own text is returned with true. Refusals and exceptions end
 * as an answer with false and an "error" text, so callers need not catch what a handler throws.
 */
#include "api/Call.h"

#include <exception>
#include <new>

#include "api/Modules.h"
#include "api/Nesting.h"
#include "api/UserError.h"

namespace vude::api {
namespace {

// Built on first use, inside the try block of call, and shared by later calls.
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

constexpr const char* kInternalError = "内部错误，计算没有完成";

Answer fail(const std::string& message) {
  return {false, dumpJson(Json{{"error", message}})};
}

// Only errors typed as the user's (ApiError, UserError.h) show their text.
bool forTheUser(const std::exception& e) { return dynamic_cast<const UserMessage*>(&e) != nullptr; }

}  // namespace

std::vector<std::string> functionNames() { return registry().names(); }

Answer call(std::string_view name, std::string_view jsonArgs) {
  try {
    const TextHandler* h = registry().find(std::string(name));
    if (!h) return fail("未知的函数：" + std::string(name));
    // The raw text is measured first, so input nested too deeply is refused before a tree is
    // built.
    if (auto problem = nestingProblem(jsonArgs)) return fail(*problem);
    Json args = jsonArgs.empty() ? Json::object() : Json::parse(jsonArgs);
    if (args.is_null()) args = Json::object();
    if (!args.is_object()) return fail("参数必须是 JSON 对象");
    return {true, (*h)(args)};
  } catch (const ApiError& e) {
    return fail(e.what());
  } catch (const Json::parse_error&) {
    // parse_error and out_of_range derive from Json::exception, so their clauses must stay ahead
    // of it to keep their own messages.
    return fail("参数不是有效的 JSON");
  } catch (const Json::out_of_range&) {
    return fail("参数里有超出范围的数字");
  } catch (const Json::exception&) {
    return fail("参数里有用不了的值");
  } catch (const std::bad_alloc&) {
    return fail("参数太大，内存不够");
  } catch (const std::exception& e) {
    return fail(forTheUser(e) ? e.what() : kInternalError);
  } catch (...) {
    return fail(kInternalError);
  }
}

}  // namespace vude::api
