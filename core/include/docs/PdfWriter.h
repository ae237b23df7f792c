#pragma once
// A PDF whose every page is one JPEG image scaled over an A4 page. No text
// layer, no fonts: the file structure is written directly.
#include <string>
#include <vector>

namespace vude::docs {

struct PdfPage {
  int width = 0;   // [px] of the JPEG
  int height = 0;  // [px]
  std::string jpeg;  // the JPEG file's bytes
};

// The PDF file's bytes.
std::string writePdf(const std::vector<PdfPage>& pages);

}  // namespace vude::docs
