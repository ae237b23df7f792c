// The catalog's functions on the core entry point.
#include <cmath>

#include "JsonNumber.h"
#include "api/Modules.h"
#include "catalog/Catalog.h"

namespace vude::api {
namespace {

using namespace vude::catalog;

Json num(double v) { return jsonNumber(v); }

// No range becomes null, so a caller can tell it from a range of [0, 0].
Json rangeJson(const std::optional<Range>& r) {
  if (!r) return nullptr;
  return Json::array({num(r->lo), num(r->hi)});
}

// A missing or null field is not an error and leaves the default to the caller; any other value
// that is not a finite number throws.
std::optional<int> indexField(const Json& step, const char* key) {
  auto it = step.find(key);
  if (it == step.end() || it->is_null()) return std::nullopt;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw ApiError(std::string("步骤的 ") + key + " 应为数字");
  // The clamp must come before the cast, because converting a double outside the range of int is
  // undefined. So 2.9 gives 2, -2.9 gives -2 and 5e12 gives 1000000000.
  return static_cast<int>(std::trunc(std::fmax(-1e9, std::fmin(1e9, it->get<double>()))));
}

// The step fields the catalog reads: `m`, `css`, `ch`, `po`.
struct StepArgs {
  // Points at the catalog's record, not at a copy; stepArgs throws before this could be null.
  const Record* record;
  StepSetting setting;
};

// Reads the step for the four rating functions below, so that an unknown model or a field of the
// wrong type ends in an ApiError before any rating starts.
StepArgs stepArgs(const Json& args) {
  const Json& step = needObject(args, "step");
  const std::string m = needString(step, "m");
  const Record* r = lookupModel(m);
  if (!r) throw ApiError("目录里没有这个型号：" + m);
  StepSetting s;
  // A null css counts as missing and leaves the default of StepSetting in place.
  if (auto it = step.find("css"); it != step.end() && !it->is_null()) {
    if (!it->is_number()) throw ApiError("步骤的 css 应为数字");
    s.css = it->get<double>();
  }
  s.ch = indexField(step, "ch").value_or(0);
  s.po = indexField(step, "po").value_or(0);
  return {r, s};
}

// The length is tested before the element is read, so a short row gives the same error as a cell
// that is not a number.
double rowNumber(const Json& row, std::size_t i) {
  if (i >= row.size() || !row[i].is_number()) throw ApiError("表格的每一行都应是数字列表");
  return row[i].get<double>();
}

// Only the first two cells of a row are used. The rows keep their order and are not sorted, and
// curveAt stops at the first x that is not below the wanted one, so they must come in rising x.
std::vector<CurvePoint> curveRows(const Json& args) {
  const Json& rows = needArray(args, "rows");
  std::vector<CurvePoint> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    if (!row.is_array()) throw ApiError("曲线的每一行都应是 [x, y]");
    out.push_back({rowNumber(row, 0), rowNumber(row, 1)});
  }
  return out;
}

std::vector<std::vector<double>> tableRows(const Json& args, int column) {
  const Json& rows = needArray(args, "rows");
  std::vector<std::vector<double>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    if (!row.is_array()) throw ApiError("表格的每一行都应是数字列表");
    // Without this test a short row would count as 0 in tableAt and bend the result: for column 2
    // the row [20, 50] is refused because it has only columns 0 and 1.
    if (static_cast<std::size_t>(column) >= row.size()) throw ApiError("表格的行里没有第 " + std::to_string(column) + " 列");
    std::vector<double> values;
    for (std::size_t i = 0; i < row.size(); ++i) values.push_back(rowNumber(row, i));
    out.push_back(std::move(values));
  }
  return out;
}

// An unknown model is answered with null here, while stepArgs treats it as an error.
Json recordOrNull(const Record* r) { return r ? toJson(*r) : Json(nullptr); }

}  // namespace

void registerCatalogApi(Registry& reg) {
  reg.add("lookupModel", [](const Json& a) { return recordOrNull(lookupModel(needString(a, "m"))); });
  // The qualified name is needed because a plain catalog would be ambiguous between the namespace
  // and the function inside it.
  reg.add("builtinModel", [](const Json& a) { return recordOrNull(vude::catalog::catalog().builtinModel(needString(a, "m"))); });
  reg.add("allModels", [](const Json&) {
    Json out = Json::array();
    for (const Record* r : allModels()) out.push_back(toJson(*r));
    return out;
  });
  reg.add("mergeUserProducts", [](const Json& a) {
    const Json& products = need(a, "products");
    // Checked up front because the merge itself takes any other type as an empty list: it would
    // drop the user products and report zeros.
    if (!products.is_object() && !products.is_array()) throw ApiError("参数 products 应为对象或列表");
    const MergeReport rep = mergeUserProducts(products);
    return Json{{"own", rep.own}, {"overrides", rep.overrides}, {"skipped", rep.skipped}};
  });
  reg.add("capacityAt", [](const Json& a) {
    const StepArgs s = stepArgs(a);
    return rangeJson(capacityAt(*s.record, s.setting));
  });
  reg.add("settingRange", [](const Json& a) {
    const StepArgs s = stepArgs(a);
    return rangeJson(settingRange(*s.record, s.setting));
  });
  reg.add("maxFeedOf", [](const Json& a) {
    const StepArgs s = stepArgs(a);
    const auto f = maxFeedOf(*s.record, s.setting);
    return f ? num(*f) : Json(nullptr);
  });
  reg.add("stepPowerText", [](const Json& a) {
    const StepArgs s = stepArgs(a);
    return Json(stepPowerText(*s.record, s.setting));
  });
  reg.add("powerKw", [](const Json& a) { return num(powerKw(needString(a, "p"))); });
  // Rows [10, 0.4] and [20, 0.8] give 0.6 at x = 15, 0.2 at x = 5 on the line from the origin, and
  // 1 at x = 30, past the last point.
  reg.add("curveAt", [](const Json& a) {
    const auto rows = curveRows(a);
    return num(curveAt(rows, needNumber(a, "x")));
  });
  reg.add("tableAt", [](const Json& a) {
    const int column = needInt(a, "column");
    // Column 0 holds the x values, so the first column that can be read is 1.
    if (column < 1) throw ApiError("参数 column 应为 1 或更大的整数");
    const auto rows = tableRows(a, column);
    // Outside the table the end rows hold: rows [10, 50] and [20, 90] give 70 at x = 15 and 90 at
    // x = 30 for column 1.
    return num(tableAt(rows, needNumber(a, "x"), column));
  });
  reg.add("isScreen", [](const Json& a) {
    const Record* r = lookupModel(needString(a, "m"));
    // An unknown model answers false instead of an error; the null test has to stay first because
    // isScreen takes a reference.
    return Json(r != nullptr && isScreen(*r));
  });
  reg.add("isCrusher", [](const Json& a) {
    const Record* r = lookupModel(needString(a, "m"));
    return Json(r != nullptr && isCrusher(*r));
  });
  reg.add("kindTable", [](const Json&) {
    Json kinds = Json::array();
    for (const auto& u : kUserKinds)
      kinds.push_back(Json{{"kind", std::string(kindKey(u.kind))},
                           {"cat", std::string(u.category)},
                           {"thumb", std::string(u.thumbSeries)},
                           {"name", std::string(u.name)}});
    Json cats = Json::array();
    for (auto c : kCategories) cats.push_back(std::string(c));
    return Json{{"kinds", std::move(kinds)}, {"categories", std::move(cats)}};
  });
}

}  // namespace vude::api
