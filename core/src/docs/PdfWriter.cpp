/*
 * Builds a PDF in one buffer, each page a JPEG stretched over A4 with an invisible text layer on
 * top. Object numbers are fixed before anything is written, so an object can refer to later ones:
 * 1 is the catalog, 2 the page tree, then page, image and contents for each page, then the shared
 * font objects. PdfBytes notes where each object starts, and the cross-reference table at the end
 * is made from those offsets.
 */
#include "docs/PdfWriter.h"

#include <cstdio>

namespace vude::docs {
namespace {

// What scales the page's image over the whole A4 media box [pt].
constexpr char kDrawImage[] = "q 595 0 0 842 0 0 cm /I Do Q";
constexpr int kFontObjects = 4;  // Type0 font, CID font, descriptor, ToUnicode

class PdfBytes {
 public:
  // Starts object k and records where it begins.
  void begin(int k) {
    // Grows to fit k, so objects may be begun in any order; a number never begun would keep offset
    // 0.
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
  void stream(int k, const std::string& data) {
    // Length counts the data alone, without the line breaks around it.
    object(k, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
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
  std::vector<std::u32string> texts;
  for (const PdfPage& p : pages)
    for (const PdfTextRun& r : p.text) texts.push_back(codePoints(r.text));
  // Font objects are written only if some run has a character; runs with empty text alone do not
  // count.
  bool hasText = false;
  for (const std::u32string& t : texts) hasText = hasText || !t.empty();
  // With 2 pages, the pages are objects 3 and 6, the font is 3 + 6 = 9, and count is 13 with text
  // or 9 without.
  const int font = 3 + 3 * n;  // the font's objects follow the pages'
  const int count = font + (hasText ? kFontObjects : 0);  // object numbers 0 … count − 1

  PdfBytes pdf;
  // Only an estimate for the reserve; a low guess costs a reallocation, not correctness.
  std::size_t size = 512 + 400 * static_cast<std::size_t>(n) + 20 * static_cast<std::size_t>(count);
  for (const PdfPage& p : pages) {
    size += p.jpeg.size();
    for (const PdfTextRun& r : p.text) size += 64 + 8 * r.text.size();  // a run's operators, its glyphs
  }
  pdf.out().reserve(size);
  pdf.out() += "%PDF-1.4\n";
  pdf.object(1, "<</Type/Catalog/Pages 2 0 R>>");
  std::string kids;
  for (int k = 0; k < n; ++k) kids += (k ? " " : "") + std::to_string(3 + 3 * k) + " 0 R";
  pdf.object(2, "<</Type/Pages/Count " + std::to_string(n) + "/Kids[" + kids + "]>>");
  for (int k = 0; k < n; ++k) {
    const int f = 3 + 3 * k;
    const PdfPage& p = pages[k];
    const std::string fonts = hasText ? "/Font<</F " + std::to_string(font) + " 0 R>>" : "";
    // The resource names must match their users: /F in textLayerOperators, /I in kDrawImage.
    pdf.object(f, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<<" + fonts + "/XObject<</I " +
                      std::to_string(f + 1) + " 0 R>>>>/Contents " + std::to_string(f + 2) + " 0 R>>");
    // Written piece by piece so the JPEG goes straight into the buffer; object() would need a
    // second copy of it inside a body string.
    pdf.begin(f + 1);
    pdf.out() += "<</Type/XObject/Subtype/Image/Width " + std::to_string(p.width) + "/Height " +
                 std::to_string(p.height) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length " +
                 std::to_string(p.jpeg.size()) + ">>\nstream\n";
    pdf.out() += p.jpeg;
    pdf.out() += "\nendstream";
    pdf.end();
    std::string contents = kDrawImage;
    if (!p.text.empty() && hasText) contents += "\n" + textLayerOperators(p.text, p.width, p.height);
    pdf.stream(f + 2, contents);
  }
  if (hasText) {
    pdf.object(font, type0FontDict(font + 1, font + 3));
    pdf.object(font + 1, cidFontDict(font + 2));
    pdf.object(font + 2, fontDescriptorDict());
    pdf.stream(font + 3, toUnicodeCMap(texts));
  }
  // Taken before the table is appended, because startxref must give the table's own position.
  const std::size_t xref = pdf.out().size();
  pdf.out() += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
  char entry[32];
  for (int k = 1; k < count; ++k) {
    // Each entry must be exactly 20 bytes, the space before the line break included, as readers
    // find entry k by multiplication.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.offsets()[k]);
    pdf.out() += entry;
  }
  pdf.out() += "trailer\n<</Size " + std::to_string(count) + "/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) +
               "\n%%EOF";
  // out() returns a reference, so without the move the whole document would be copied.
  return std::move(pdf.out());
}

}  // namespace vude::docs
