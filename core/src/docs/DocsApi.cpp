/*
 * Registers three calls that turn JSON arguments into documents: the scheme list as JSON tables,
 * the scheme as CSV text and a PDF as Base64 text. The first two evaluate the scheme in the
 * arguments afresh on each call. writePdf evaluates nothing: it takes finished page pictures and
 * their texts, which pagesArg and textRunsArg check before the writer sees them.
 */
#include <cmath>
#include <stdexcept>

#include "api/Modules.h"
#include "control/Numbering.h"
#include "docs/Base64.h"
#include "docs/PdfWriter.h"
#include "docs/SchemeCsv.h"
#include "docs/SchemeListContent.h"
#include "plant/EvaluatePlant.h"
#include "scheme/SchemeArg.h"

namespace vude::api {
namespace {

// Starting from an array makes an empty table come out as [] and not null.
Json tableJson(const docs::Table& t) {
  Json rows = Json::array();
  for (const docs::Row& r : t) rows.push_back(r);
  return rows;
}

constexpr std::size_t kMostRunsPerPage = 20000;
// What a page can draw at all [px]: beyond these a number would not fit the
// PDF's number syntax as written, so such a run is refused.
constexpr double kLargestFontPx = 1000;
constexpr double kFarthestPx = 100000;

// Both bounds are inclusive; NaN and infinities fail.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A page's texts as drawn: {x, y, s: size, t: text, a: advance of each
// character} in page pixels.
std::vector<docs::PdfTextRun> textRunsArg(const Json& page) {
  std::vector<docs::PdfTextRun> runs;
  const auto it = page.find("text");
  // A page without texts is valid and becomes a picture only.
  if (it == page.end() || it->is_null()) return runs;
  if (!it->is_array() || it->size() > kMostRunsPerPage) throw ApiError("页面文字的格式不对");
  runs.reserve(it->size());
  for (const Json& r : *it) {
    if (!r.is_object()) throw ApiError("页面文字的格式不对");
    docs::PdfTextRun run;
    run.x = needNumber(r, "x");
    run.y = needNumber(r, "y");
    run.size = needNumber(r, "s");
    run.text = needString(r, "t");
    for (const Json& a : needArray(r, "a")) {
      if (!a.is_number()) throw ApiError("页面文字的宽度不对");
      run.advances.push_back(a.get<double>());
    }
    // within lets a size of 0 pass, so the extra test refuses it; the text layer divides by the
    // size.
    const bool placed = within(run.x, -kFarthestPx, kFarthestPx) && within(run.y, -kFarthestPx, kFarthestPx) &&
                        within(run.size, 0, kLargestFontPx) && run.size > 0;
    if (!placed) throw ApiError("页面文字的位置不对");
    // One advance per code point, not per byte: "皮带" is 6 bytes in UTF-8 but needs 2 advances.
    // docs::codePoints is also what the text layer splits with, so index k means the same
    // character in both.
    if (run.advances.size() != docs::codePoints(run.text).size()) throw ApiError("页面文字的宽度不对");
    for (double a : run.advances)
      if (!within(a, 0, kFarthestPx)) throw ApiError("页面文字的宽度不对");
    runs.push_back(std::move(run));
  }
  return runs;
}

std::vector<docs::PdfPage> pagesArg(const Json& args) {
  const Json& list = needArray(args, "pages");
  if (list.empty()) throw ApiError("没有要写进 PDF 的页面");
  std::vector<docs::PdfPage> pages;
  pages.reserve(list.size());
  for (const Json& p : list) {
    docs::PdfPage page;
    page.width = needInt(p, "w");
    page.height = needInt(p, "h");
    // The text layer divides by both sizes to scale pixels to points.
    if (page.width <= 0 || page.height <= 0) throw ApiError("页面尺寸不对");
    try {
      page.jpeg = docs::base64Decode(needString(p, "jpeg"));
    } catch (const std::invalid_argument&) {
      throw ApiError("页面图片的编码不对");
    }
    page.text = textRunsArg(p);
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace

void registerDocsApi(Registry& r) {
  r.add("schemeListContent", [](const Json& a) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::schemeArg(a));
    // The numbering comes from the same evaluation as the tables, so the start list and the
    // machine list describe one plant.
    const docs::SchemeListContent c = docs::schemeListContent(e, control::numberEquipment(e));
    // 12 is the number of keys set below; change them together.
    Json j = objectWithRoom(12);
    j["title"] = c.title;
    j["rockTph"] = c.rockTph;
    j["top"] = c.top;
    j["piles"] = c.piles;
    j["powerKw"] = c.powerKw;
    j["machines"] = tableJson(c.machines);
    j["process"] = tableJson(c.process);
    j["capacity"] = tableJson(c.capacity);
    j["products"] = tableJson(c.products);
    j["belts"] = tableJson(c.belts);
    j["start"] = tableJson(c.start);
    j["steel"] = tableJson(c.steel);
    return j;
  });
  r.add("writeSchemeCsv", [](const Json& a) {
    return Json(docs::writeSchemeCsv(plant::evaluatePlant(scheme::schemeArg(a))));
  });
  // PDF bytes are binary and a JSON string must be valid UTF-8, hence the Base64.
  r.add("writePdf", [](const Json& a) { return Json(docs::base64Encode(docs::writePdf(pagesArg(a)))); });
}

}  // namespace vude::api
