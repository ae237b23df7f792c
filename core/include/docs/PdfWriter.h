#pragma once
// A PDF whose every page is one JPEG image scaled over an A4 page, with the
// page's texts laid over it as invisible text so that they can be searched,
// selected and copied. The texts use a CJK font every reader carries (no font
// is embedded); the file structure is written directly.
#include <string>
#include <vector>

#include "docs/PdfTextLayer.h"

namespace vude::docs {

struct PdfPage {
  int width = 0;   // [px] of the JPEG
  int height = 0;  // [px]
  std::string jpeg;  // the JPEG file's bytes
  std::vector<PdfTextRun> text;  // what the image shows as text, in page pixels
};

// The PDF file's bytes. A document without any text has no font objects.
std::string writePdf(const std::vector<PdfPage>& pages);

}  // namespace vude::docs
