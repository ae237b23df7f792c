#include "docs/PdfWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "docs/Base64.h"

namespace vude::docs {
namespace {

// Fake JPEG bytes: the writer copies them, it does not look inside.
PdfPage page(char fill, std::size_t size) { return {1240, 1754, std::string(size, fill)}; }

struct Parsed {
  std::string text;
  std::size_t xref = 0;
  int count = 0;
  std::vector<std::size_t> offsets;  // objects 1 …
};

Parsed parse(const std::string& pdf) {
  Parsed p;
  p.text = pdf;
  const std::size_t sx = pdf.rfind("startxref\n");
  p.xref = std::stoul(pdf.substr(sx + 10));
  EXPECT_EQ(pdf.compare(p.xref, 5, "xref\n"), 0);
  std::size_t at = p.xref + 5;
  const std::size_t lineEnd = pdf.find('\n', at);
  const std::string head = pdf.substr(at, lineEnd - at);
  p.count = std::stoi(head.substr(2));
  at = lineEnd + 1;
  EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f \n");
  at += 20;
  for (int k = 1; k < p.count; ++k, at += 20) {
    const std::string entry = pdf.substr(at, 20);
    EXPECT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n \n"))) << entry;
    p.offsets.push_back(std::stoul(entry.substr(0, 10)));
  }
  return p;
}

TEST(WritePdf, ObjectsAndCrossReferenceOfOneAndThreePages) {
  struct Case {
    int pages;
    const char* head;  // the cross-reference table's subsection line
    const char* kids;
  } cases[] = {{1, "0 6", "/Kids[3 0 R]"}, {3, "0 12", "/Kids[3 0 R 6 0 R 9 0 R]"}};
  for (const Case& c : cases) {
    std::vector<PdfPage> pages;
    for (int k = 0; k < c.pages; ++k) pages.push_back(page(static_cast<char>('a' + k), 1000 + 37 * k));
    const std::string pdf = writePdf(pages);
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    ASSERT_EQ(pdf.substr(pdf.size() - 5), "%%EOF") << "no line feed after the end marker";
    const Parsed p = parse(pdf);
    EXPECT_EQ(pdf.substr(p.xref + 5, std::string(c.head).size()), c.head);
    EXPECT_EQ(p.count, 3 + 3 * c.pages);
    EXPECT_NE(pdf.find("<</Type/Pages/Count " + std::to_string(c.pages) + c.kids + ">>"), std::string::npos);
    EXPECT_NE(pdf.find("trailer\n<</Size " + std::to_string(p.count) + "/Root 1 0 R>>\nstartxref\n"),
              std::string::npos);
    for (int k = 1; k < p.count; ++k)
      EXPECT_EQ(pdf.compare(p.offsets[k - 1], std::to_string(k).size() + 6, std::to_string(k) + " 0 obj"), 0)
          << "object " << k;
    for (int k = 0; k < c.pages; ++k) {
      const int f = 3 + 3 * k;
      const std::string image = pdf.substr(p.offsets[f], p.offsets[f + 1] - p.offsets[f]);
      EXPECT_NE(image.find("/Width 1240/Height 1754/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length " +
                           std::to_string(1000 + 37 * k) + ">>\nstream\n" + std::string(1000 + 37 * k, 'a' + k) +
                           "\nendstream\nendobj\n"),
                std::string::npos)
          << "page " << k;
      EXPECT_NE(pdf.find(std::to_string(f + 2) + " 0 obj\n<</Length 28>>\nstream\nq 595 0 0 842 0 0 cm /I Do Q\nendstream\nendobj\n"),
                std::string::npos);
      EXPECT_NE(pdf.find(std::to_string(f) + " 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</XObject<</I " +
                         std::to_string(f + 1) + " 0 R>>>>/Contents " + std::to_string(f + 2) + " 0 R>>\nendobj\n"),
                std::string::npos);
    }
  }
}

TEST(Base64, RoundTripsEveryLengthAndRefusesDamage) {
  std::string bytes;
  for (int k = 0; k < 300; ++k) bytes += static_cast<char>(k * 7);
  for (std::size_t n = 0; n <= 7; ++n) EXPECT_EQ(base64Decode(base64Encode(bytes.substr(0, n))), bytes.substr(0, n));
  EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
  EXPECT_EQ(base64Encode("Man"), "TWFu");
  EXPECT_EQ(base64Encode("Ma"), "TWE=");
  EXPECT_EQ(base64Encode("M"), "TQ==");
  for (const char* bad : {"TWF", "TW=u", "T*Fu", "=TFu"}) EXPECT_THROW(base64Decode(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace vude::docs
