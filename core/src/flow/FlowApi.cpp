// Entry-point functions of the mass balance.
#include "api/JsonWriter.h"
#include "api/Modules.h"
#include "flow/MassBalance.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeArg.h"

namespace vude::api {
namespace {

}  // namespace

void registerFlowApi(Registry& r) {
  r.addText("massBalance", [](const Json& args) {
    scheme::Scheme s = scheme::schemeArg(args);
    std::string text;
    JsonWriter w(text);
    flow::write(w, flow::massBalance(s));
    return text;
  });
  r.add("autoCount", [](const Json& args) {
    scheme::Scheme s = scheme::schemeArg(args);
    flow::autoCount(s);
    return scheme::toJson(s);
  });
  r.add("sizeRangeLabel", [](const Json& args) {
    return Json(flow::sizeRangeLabel(flow::productFromJson(needObject(args, "product"))));
  });
}

}  // namespace vude::api
