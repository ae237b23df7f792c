/*
 * Registers the belt sizing, evaluation and sample plant calls under their public names. Handlers
 * read their arguments from JSON and pass them on; evaluatePlant is added as text, so its answer
 * is not parsed into a Json value first.
 */
#include "api/Modules.h"
#include "belts/BeltSizing.h"
#include "plant/EvaluatePlant.h"
#include "plant/SamplePlant.h"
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
  r.addText("evaluatePlant", [](const Json& a) {
    return plant::answerText(plant::evaluatePlant(scheme::schemeArg(a)));
  });
  // The generated plants of the benchmarks, for the page's own measurements.
  r.add("samplePlant", [](const Json& a) {
    const int steps = needInt(a, "steps");
    // samplePlant reruns the mass balance for each ungrouped cone and screen, so cost climbs
    // quickly with the step count.
    if (steps < 4 || steps > 1000) throw ApiError("步数应在 4 到 1000 之间");
    const auto tph = a.find("tph");
    return scheme::toJson(plant::samplePlant(steps, tph != a.end() && tph->is_number() ? tph->get<double>() : 600));
  });
}

}  // namespace vude::api
