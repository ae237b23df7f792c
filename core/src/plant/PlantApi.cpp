#include "api/Modules.h"
#include "belts/BeltSizing.h"
#include "plant/EvaluatePlant.h"
#include "scheme/JsonNumber.h"
#include "scheme/SchemeArg.h"

namespace vude::api {

void registerPlantApi(Registry& r) {
  r.add("beltWidthFor", [](const Json& a) { return Json(belts::beltWidthFor(needNumber(a, "q"))); });
  r.add("beltMotorKw", [](const Json& a) {
    return scheme::jsonNumber(
        belts::beltMotorKw(needInt(a, "w"), needNumber(a, "L"), needNumber(a, "H"), needNumber(a, "q")));
  });
  r.add("supportCount", [](const Json& a) { return Json(belts::supportCount(needNumber(a, "L"))); });
  r.add("evaluatePlant", [](const Json& a) {
    return plant::toJson(plant::evaluatePlant(scheme::schemeArg(a)));
  });
}

}  // namespace vude::api
