/*
 * Writes an evaluated scheme as one CSV text: a head row, then the machines, belts and steel, each
 * table after an empty line. Rows differ in length from table to table.
 */
#include "docs/SchemeCsv.h"

#include <vector>

#include "catalog/Catalog.h"
#include "docs/NumberForms.h"
#include "flow/NumberText.h"
#include "scheme/StepTitle.h"

namespace vude::docs {
namespace {

using flow::numberText;

// Quotes every cell, so commas and line breaks inside need no care; an inner quote is doubled, a"b
// becoming "a""b".
std::string quoted(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

class CsvText {
 public:
  // An empty list writes an empty line.
  void row(const std::vector<std::string>& cells) {
    // The break goes before each row but the first, so the text ends without one.
    if (!first_) text_ += "\r\n";
    first_ = false;
    for (std::size_t k = 0; k < cells.size(); ++k) text_ += (k ? "," : "") + quoted(cells[k]);
  }
  std::string take() { return std::move(text_); }

 private:
  // The UTF-8 byte order mark, by which spreadsheet programs such as Excel recognise the encoding
  // of the Chinese text.
  std::string text_ = "\xEF\xBB\xBF";
  bool first_ = true;
};

}  // namespace

std::string writeSchemeCsv(const plant::Evaluation& e) {
  const scheme::Scheme& s = e.S;
  CsvText csv;
  csv.row({s.name, s.rock, numberText(s.tph) + " t/h"});
  csv.row({});
  csv.row({"序号", "型号", "名称", "用途", "功率kW", "台数"});
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const scheme::Step& st = s.steps[k];
    // Null for a model the catalog lacks; the row is still written, with series and power blank.
    const catalog::Record* r = catalog::lookupModel(st.m);
    catalog::StepSetting set;
    set.css = st.css;
    set.ch = st.ch.value_or(0);
    set.po = st.po.value_or(0);
    csv.row({std::to_string(k + 1), st.m, r ? r->series : "", scheme::stepTitle(s, static_cast<int>(k)),
             r ? catalog::stepPowerText(*r, set) : "", std::to_string(st.n)});
  }
  csv.row({});
  csv.row({"皮带", "用途", "起止", "带宽", "长度m", "负荷t/h", "功率kW"});
  for (const auto& b : e.R.B)
    csv.row({b.id, b.use, b.ft, std::to_string(b.w), std::to_string(b.L), wholeText(b.qq), numberText(b.kw)});
  csv.row({});
  csv.row({"钢结构", "规格", "重量吨"});
  for (const auto& r : e.T.rows) csv.row({r.name, r.detail, oneDecimal(r.t)});
  csv.row({"合计", "", oneDecimal(e.T.total)});
  return csv.take();
}

}  // namespace vude::docs
