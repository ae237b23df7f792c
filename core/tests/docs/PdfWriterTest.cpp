/*
 * Checks PDF output by reading it back. The parse helper follows the startxref number to the
 * cross-reference table and collects the object offsets, and the tests then cut objects out of the
 * bytes at those offsets and compare them with the expected text. The text layer is tested both
 * inside whole files and through the functions that build its operators, code points and character
 * map. The last test covers the Base64 pair that carries such bytes as text.
 */
#include "docs/PdfWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "docs/Base64.h"

namespace vude::docs {
namespace {

// Fake JPEG bytes: the writer copies them, it does not look inside.
PdfPage page(char fill, std::size_t size) { return {1240, 1754, std::string(size, fill)}; }

// What the cross-reference table of a finished file says. Object 0, the free entry, is counted in
// count but has no offset stored, so object k is found at offsets[k - 1].
struct Parsed {
  std::string text;
  std::size_t xref = 0;
  int count = 0;
  std::vector<std::size_t> offsets;  // objects 1 …
};

Parsed parse(const std::string& pdf) {
  Parsed p;
  p.text = pdf;
  // The search runs from the end because the trailer comes last, and 10 is the length of the
  // keyword with its line feed.
  const std::size_t sx = pdf.rfind("startxref\n");
  p.xref = std::stoul(pdf.substr(sx + 10));
  EXPECT_EQ(pdf.compare(p.xref, 5, "xref\n"), 0);
  std::size_t at = p.xref + 5;
  const std::size_t lineEnd = pdf.find('\n', at);
  const std::string head = pdf.substr(at, lineEnd - at);
  // Skips the "0 " in front: the line "0 6" gives 6, which includes the free object 0.
  p.count = std::stoi(head.substr(2));
  at = lineEnd + 1;
  EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f \n");
  at += 20;
  // Every entry is exactly 20 bytes, counting the space and line feed at its end. Stepping by a
  // fixed width works only while the writer keeps to that, which the pattern below checks.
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
    // Each page gets its own fill letter and length (1000, 1037, 1074 bytes), so swapped images or
    // a length taken from another page would show.
    for (int k = 0; k < c.pages; ++k) pages.push_back(page(static_cast<char>('a' + k), 1000 + 37 * k));
    const std::string pdf = writePdf(pages);
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    ASSERT_EQ(pdf.substr(pdf.size() - 5), "%%EOF") << "no line feed after the end marker";
    const Parsed p = parse(pdf);
    EXPECT_EQ(pdf.substr(p.xref + 5, std::string(c.head).size()), c.head);
    // Three objects per page, plus the free object 0 and the objects 1 and 2 that the whole file
    // shares: 6 for one page, 12 for three.
    EXPECT_EQ(p.count, 3 + 3 * c.pages);
    EXPECT_NE(pdf.find("<</Type/Pages/Count " + std::to_string(c.pages) + c.kids + ">>"), std::string::npos);
    EXPECT_NE(pdf.find("trailer\n<</Size " + std::to_string(p.count) + "/Root 1 0 R>>\nstartxref\n"),
              std::string::npos);
    for (int k = 1; k < p.count; ++k)
      EXPECT_EQ(pdf.compare(p.offsets[k - 1], std::to_string(k).size() + 6, std::to_string(k) + " 0 obj"), 0)
          << "object " << k;
    for (int k = 0; k < c.pages; ++k) {
      // f is the number of the page object, followed by its image f + 1 and its contents f + 2.
      // Since offsets starts at object 1, offsets[f] is the image: for the first page f is 3, and
      // the slice runs from object 4 to object 5.
      const int f = 3 + 3 * k;
      const std::string image = pdf.substr(p.offsets[f], p.offsets[f + 1] - p.offsets[f]);
      EXPECT_NE(image.find("/Width 1240/Height 1754/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length " +
                           std::to_string(1000 + 37 * k) + ">>\nstream\n" + std::string(1000 + 37 * k, 'a' + k) +
                           "\nendstream\nendobj\n"),
                std::string::npos)
          << "page " << k;
      // The 28 is the exact byte count of the drawing line, without the line feed before
      // endstream. The matrix stretches the image over the whole 595 by 842 point page.
      EXPECT_NE(pdf.find(std::to_string(f + 2) + " 0 obj\n<</Length 28>>\nstream\nq 595 0 0 842 0 0 cm /I Do Q\nendstream\nendobj\n"),
                std::string::npos);
      EXPECT_NE(pdf.find(std::to_string(f) + " 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</XObject<</I " +
                         std::to_string(f + 1) + " 0 R>>>>/Contents " + std::to_string(f + 2) + " 0 R>>\nendobj\n"),
                std::string::npos);
    }
  }
}

PdfTextRun run(double x, double y, double size, const std::string& text, std::vector<double> advances) {
  return {x, y, size, text, std::move(advances)};
}

TEST(WritePdf, TextLayerSharesOneFontAndKeepsTheCrossReferenceExact) {
  std::vector<PdfPage> pages{page('a', 500), page('b', 700)};
  pages[0].text = {run(78, 166, 42, "钢结构", {42, 42, 42}), run(100, 300, 20, "B800 × 19 m", std::vector<double>(11, 11))};
  pages[1].text = {run(78, 1684, 18, "上海", {18, 18})};
  const std::string pdf = writePdf(pages);
  const Parsed p = parse(pdf);
  // Two pages (3 … 8), then the Type0 font, its CID font, descriptor and ToUnicode map.
  ASSERT_EQ(p.count, 13);
  for (int k = 1; k < p.count; ++k)
    EXPECT_EQ(pdf.compare(p.offsets[k - 1], std::to_string(k).size() + 6, std::to_string(k) + " 0 obj"), 0) << "object " << k;
  // An object ends where the next one starts. The last has no successor, so it ends at the
  // cross-reference table.
  const auto object = [&](int k) { return pdf.substr(p.offsets[k - 1], (k + 1 < p.count ? p.offsets[k] : p.xref) - p.offsets[k - 1]); };
  // Objects 3 and 6 are the two page objects. Both must point to the same font object 9, while
  // each names its own image.
  for (int f : {3, 6}) EXPECT_NE(object(f).find("/Resources<</Font<</F 9 0 R>>/XObject<</I " + std::to_string(f + 1) + " 0 R>>>>"), std::string::npos);
  EXPECT_NE(object(9).find("/Subtype/Type0/BaseFont/STSong-Light/Encoding/UniGB-UCS2-H/DescendantFonts[10 0 R]/ToUnicode 12 0 R"), std::string::npos);
  EXPECT_NE(object(10).find("/CIDSystemInfo<</Registry(Adobe)/Ordering(GB1)"), std::string::npos);
  EXPECT_NE(object(11).find("/Type/FontDescriptor"), std::string::npos);

  // Every stream's length is its data's.
  for (int k = 1; k < p.count; ++k) {
    const std::string o = object(k);
    const std::size_t at = o.find("/Length ");
    if (at == std::string::npos) continue;
    // The data starts after the 10 bytes of this marker, and the line feed before endstream does
    // not count towards the length.
    const std::size_t start = o.find(">>\nstream\n") + 10;
    EXPECT_EQ(std::stoul(o.substr(at + 8)), o.find("\nendstream") - start) << "object " << k;
  }

  // The image is drawn first, the text over it, neither filled nor stroked.
  const std::string contents = object(5);
  EXPECT_NE(contents.find("stream\nq 595 0 0 842 0 0 cm /I Do Q\nBT\n3 Tr\n/F 42 Tf\n"), std::string::npos);
  // In page pixels scaled to points; the line's middle at y 166, so its
  // baseline 0.38 em lower: (1754 − 166 − 0.38 · 42) · 842 / 1754.
  EXPECT_NE(contents.find("0.479839 0 0 0.480046 37.427 754.651 Tm\n100 Tz <94A27ED36784> Tj\n"), std::string::npos) << contents;
  // Half-wide characters: each shown at 55 % of its em, spaces too.
  EXPECT_NE(contents.find("55 Tz <004200380030003000200"), std::string::npos) << contents;

  // Copying maps every code back: runs of used codes ("0", "1"; "8", "9") as ranges.
  const std::string cmap = object(12);
  // The map covers the text of both pages, as they share the font: 4E0A and 6D77 come from the
  // second page alone. In each triple the first two codes bound the range and the third is the
  // character that the first one copies as.
  for (const char* range : {"<0020> <0020> <0020>", "<0030> <0031> <0030>", "<0038> <0039> <0038>", "<0042> <0042> <0042>",
                            "<006D> <006D> <006D>", "<00D7> <00D7> <00D7>", "<4E0A> <4E0A> <4E0A>", "<6D77> <6D77> <6D77>"})
    EXPECT_NE(cmap.find(range), std::string::npos) << range;
  EXPECT_NE(cmap.find("/CMapName /Adobe-Identity-UCS def"), std::string::npos);
}

TEST(WritePdf, TextPositionsFollowTheDrawnAdvances) {
  // Advances of 11.004 px at 20 px round to 55.02 %; the pen follows the
  // rounded value, so the tenth character still starts where it was drawn.
  const std::string ops = textLayerOperators({run(0, 0, 20, "0123456789", std::vector<double>(10, 11.004))}, 1240, 1754);
  EXPECT_NE(ops.find("55.02 Tz <0030003100320033003400350036003700380039> Tj"), std::string::npos) << ops;
  // Mixed widths break the run where the scaling changes.
  const std::string mixed = textLayerOperators({run(0, 0, 20, "1 台", {11, 5.5, 20})}, 1240, 1754);
  // The scaling is the advance over the size of 20: 11 gives 55, 5.5 gives 27.5, and 20 gives the
  // full 100.
  EXPECT_NE(mixed.find("55 Tz <0031> Tj\n27.5 Tz <0020> Tj\n100 Tz <53F0> Tj\n"), std::string::npos) << mixed;
}

TEST(WritePdf, CharactersBeyondTheTwoByteCodesCopyAsReplacement) {
  // Decoding keeps the full code point of the third character. The replacement comes later, when
  // operators and map have to write it in four hex digits.
  EXPECT_EQ(codePoints("a野𠮷"), (std::u32string{U'a', U'野', U'\U00020BB7'}));
  // Each bad byte gives a replacement of its own: the invalid lead byte one, the lead byte with
  // nothing after it another.
  EXPECT_EQ(codePoints("\xff\xc3"), (std::u32string{0xFFFD, 0xFFFD}));       // broken bytes
  EXPECT_EQ(codePoints("\xed\xa0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // a surrogate
  const std::string ops = textLayerOperators({run(0, 0, 20, "𠮷", {20})}, 1240, 1754);
  EXPECT_NE(ops.find("<FFFD>"), std::string::npos);
  EXPECT_NE(toUnicodeCMap({codePoints("𠮷")}).find("<FFFD> <FFFD> <FFFD>"), std::string::npos);
}

TEST(Base64, RoundTripsEveryLengthAndRefusesDamage) {
  std::string bytes;
  // Steps of 7 wrap round and reach all 256 byte values within the 300, zero and those above 127
  // included.
  for (int k = 0; k < 300; ++k) bytes += static_cast<char>(k * 7);
  // Lengths 0 to 7 meet each remainder of a division by three more than once, so both kinds of
  // padding, no padding and the empty string are covered.
  for (std::size_t n = 0; n <= 7; ++n) EXPECT_EQ(base64Decode(base64Encode(bytes.substr(0, n))), bytes.substr(0, n));
  EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
  EXPECT_EQ(base64Encode("Man"), "TWFu");
  EXPECT_EQ(base64Encode("Ma"), "TWE=");
  EXPECT_EQ(base64Encode("M"), "TQ==");
  // In turn: a length that is no multiple of four, a letter after the padding, a character outside
  // the alphabet, and padding at the front.
  for (const char* bad : {"TWF", "TW=u", "T*Fu", "=TFu"}) EXPECT_THROW(base64Decode(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace vude::docs
