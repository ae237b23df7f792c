// Entry-point functions of the mass balance.
#include "api/JsonWriter.h"
#include "api/Modules.h"
#include "flow/MassBalance.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeArg.h"

namespace vude::api {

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
  // The load ratios above which a load is tight and short of capacity, for
  // views that colour a ratio of their own (the control screen's bars).
  r.add("loadThresholds", [](const Json&) {
    return Json{{"tight", flow::kTightRatio}, {"over", flow::kOverloadRatio}};
  });
  r.add("sizeRangeLabel", [](const Json& args) {
    return Json(flow::sizeRangeLabel(flow::productFromJson(needObject(args, "product"))));
  });
}

}  // namespace vude::api
