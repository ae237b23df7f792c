#include "docs/PdfWriter.h"

#include <cstdio>

namespace vude::docs {
namespace {

// What scales the page's image over the whole A4 media box [pt].
constexpr char kDrawImage[] = "q 595 0 0 842 0 0 cm /I Do Q";

class PdfBytes {
 public:
  // Starts object k and records where it begins.
  void begin(int k) {
    if (static_cast<int>(offsets_.size()) <= k) offsets_.resize(k + 1, 0);
    offsets_[k] = out_.size();
    out_ += std::to_string(k) + " 0 obj\n";
  }
  void end() { out_ += "\nendobj\n"; }
  void object(int k, const std::string& body) {
    begin(k);
    out_ += body;
    end();
  }
  std::string& out() { return out_; }
  const std::vector<std::size_t>& offsets() const { return offsets_; }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

std::string writePdf(const std::vector<PdfPage>& pages) {
  const int n = static_cast<int>(pages.size());
  const int count = 3 + 3 * n;  // object numbers 0 … count − 1
  PdfBytes pdf;
  std::size_t size = 512 + 400 * static_cast<std::size_t>(n) + 20 * static_cast<std::size_t>(count);
  for (const PdfPage& p : pages) size += p.jpeg.size();
  pdf.out().reserve(size);
  pdf.out() += "%PDF-1.4\n";
  pdf.object(1, "<</Type/Catalog/Pages 2 0 R>>");
  std::string kids;
  for (int k = 0; k < n; ++k) kids += (k ? " " : "") + std::to_string(3 + 3 * k) + " 0 R";
  pdf.object(2, "<</Type/Pages/Count " + std::to_string(n) + "/Kids[" + kids + "]>>");
  for (int k = 0; k < n; ++k) {
    const int f = 3 + 3 * k;
    const PdfPage& p = pages[k];
    pdf.object(f, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</XObject<</I " + std::to_string(f + 1) +
                      " 0 R>>>>/Contents " + std::to_string(f + 2) + " 0 R>>");
    pdf.begin(f + 1);
    pdf.out() += "<</Type/XObject/Subtype/Image/Width " + std::to_string(p.width) + "/Height " +
                 std::to_string(p.height) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length " +
                 std::to_string(p.jpeg.size()) + ">>\nstream\n";
    pdf.out() += p.jpeg;
    pdf.out() += "\nendstream";
    pdf.end();
    pdf.object(f + 2, "<</Length " + std::to_string(sizeof kDrawImage - 1) + ">>\nstream\n" + kDrawImage + "\nendstream");
  }
  const std::size_t xref = pdf.out().size();
  pdf.out() += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
  char entry[32];
  for (int k = 1; k < count; ++k) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.offsets()[k]);
    pdf.out() += entry;
  }
  pdf.out() += "trailer\n<</Size " + std::to_string(count) + "/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) +
               "\n%%EOF";
  return std::move(pdf.out());
}

}  // namespace vude::docs
