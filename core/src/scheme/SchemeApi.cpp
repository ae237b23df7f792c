// Entry-point functions of the scheme model, the presets and step names.
#include "api/Modules.h"
#include "catalog/Catalog.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeArg.h"
#include "scheme/StepTitle.h"

namespace vude::api {
namespace {

using scheme::Scheme;
using scheme::schemeArg;

// Takes a zero-based index but reports it one-based: index 4 in a scheme of four steps is refused
// as step 5.
int stepIndexArg(const Json& args, const Scheme& s) {
  int i = needInt(args, "i");
  if (i < 0 || i >= static_cast<int>(s.steps.size()))
    throw ApiError("没有第 " + std::to_string(i + 1) + " 步");
  return i;
}

}  // namespace

// Handlers work on a scheme parsed from their own arguments, so a change reaches the caller only
// through the returned JSON.
void registerSchemeApi(Registry& r) {
  r.add("newScheme", [](const Json&) { return scheme::toJson(scheme::newScheme()); });
  r.add("defaultSchemeName", [](const Json&) { return Json(scheme::kDefaultSchemeName); });
  r.add("newStep", [](const Json& args) {
    const std::string m = needString(args, "m");
    // Checked first because newStep's defaults are silently cut short for an unknown model.
    if (!catalog::lookupModel(m)) throw ApiError("设备库里没有型号“" + m + "”");
    Json overrides = Json::object();
    // Missing and null both mean no overrides; any other non-object is an error.
    if (auto it = args.find("overrides"); it != args.end() && !it->is_null()) {
      if (!it->is_object()) throw ApiError("参数 overrides 应为对象");
      overrides = *it;
    }
    // With the scheme it goes into, the new id is also checked against the
    // ids already there.
    if (auto it = args.find("scheme"); it != args.end() && it->is_object() && !overrides.contains("id")) {
      const Scheme into = scheme::schemeFromJson(*it);
      // Passed as an override, which replaces the id newStepFromJson draws itself. An id given by
      // the caller is kept.
      overrides["id"] = scheme::newStepId(&into);
    }
    return scheme::toJson(scheme::newStepFromJson(m, overrides));
  });
  r.add("isValidScheme", [](const Json& args) {
    auto it = args.find("value");
    // A missing value answers false instead of raising an error.
    return Json(it != args.end() && scheme::isValidScheme(*it));
  });
  // Only reads the scheme and writes it back, so any conversion happens in schemeArg.
  r.add("normaliseUnits", [](const Json& args) { return scheme::toJson(schemeArg(args)); });
  r.add("normaliseGroups", [](const Json& args) {
    Scheme s = schemeArg(args);
    scheme::normaliseGroups(s);
    return scheme::toJson(s);
  });
  r.add("presetList", [](const Json&) { return Json(scheme::presetList()); });
  r.add("buildPreset", [](const Json& args) {
    int i = needInt(args, "i");
    // Tested before buildPreset's own check, so the message can name the one-based number.
    if (i < 0 || i >= static_cast<int>(scheme::presetList().size()))
      throw ApiError("没有第 " + std::to_string(i + 1) + " 个现成方案");
    return scheme::toJson(scheme::buildPreset(i));
  });
  r.add("stepTitle", [](const Json& args) {
    Scheme s = schemeArg(args);
    // The scheme has to be parsed first, as its step count bounds the index.
    return Json(scheme::stepTitle(s, stepIndexArg(args, s)));
  });
  r.add("crushingStage", [](const Json& args) {
    Scheme s = schemeArg(args);
    return Json(scheme::crushingStage(s, stepIndexArg(args, s)));
  });
}

}  // namespace vude::api
