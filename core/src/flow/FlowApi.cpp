// Entry-point functions of the mass balance.
#include "api/Modules.h"
#include "flow/MassBalance.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeArg.h"

namespace vude::api {
namespace {

}  // namespace

void registerFlowApi(Registry& r) {
  r.add("massBalance", [](const Json& args) {
    scheme::Scheme s = scheme::schemeArg(args);
    return flow::toJson(flow::massBalance(s));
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
