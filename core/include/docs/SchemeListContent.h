#pragma once
// What the scheme list says: its title, the information box and every table,
// as rows of cell texts. The page draws them on A4 pages; nothing here knows
// about pixels. A cell may hold "\n" for a line break.
#include <string>
#include <vector>

#include "control/Numbering.h"
#include "plant/EvaluatePlant.h"

namespace vude::docs {

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

struct SchemeListContent {
  std::string title;     // "<name>方案清单", or "<name>清单" for a name ending in "方案"
  std::string rockTph;   // "<rock or —>，<tph> t/h"
  std::string top;       // "<top> mm"
  std::string piles;     // the piles' product labels in pile order, joined by "、"
  std::string powerKw;   // machines and belts together, grouped: "1,234"
  Table machines;        // groups, "主机小计", belt row, steel row
  Table process;         // one row per step
  Table capacity;        // one row per step
  Table products;        // largest lower size bound first
  Table belts;           // one row per belt, then "合计"
  Table start;           // in start order
  Table steel;           // steel rows, then "合计"
};

SchemeListContent schemeListContent(const plant::Evaluation& e, const control::Numbering& n);

// The description of step i in the process table.
std::string processText(const scheme::Scheme& s, int i);

}  // namespace vude::docs
