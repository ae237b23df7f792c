#include "docs/PdfTextLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vude::docs {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kPageWidthPt = 595;   // A4, as the media box
constexpr int kPageHeightPt = 842;
// The font's em box runs from its descent to its ascent [1/1000 em]; the page
// draws each line with its middle at y, so the baseline lies half the box
// height, less the descent, below it.
constexpr int kAscent = 880;
constexpr int kDescent = -120;
constexpr double kMiddleAboveBaselineEm = (kAscent + kDescent) / 2000.0;
constexpr int kGlyphWidth = 1000;  // every glyph's width before its scaling [1/1000 em]
constexpr int kCMapBlock = 100;    // most entries a CMap block may hold

// A number for a content stream: at most `decimals` decimals, no trailing zeros.
std::string num(double v, int decimals) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  std::string s = b;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string hex4(unsigned code) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", code & 0xFFFF);
  return b;
}

void cmapBlocks(std::string& out, const std::vector<std::string>& entries, const char* kind) {
  for (std::size_t k = 0; k < entries.size(); k += kCMapBlock) {
    const std::size_t n = std::min<std::size_t>(kCMapBlock, entries.size() - k);
    out += std::to_string(n) + " begin" + kind + "\n";
    for (std::size_t q = k; q < k + n; ++q) out += entries[q];
    out += std::string("end") + kind + "\n";
  }
}

}  // namespace

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t k = 0; k < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[k]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    bool ok = len > 0 && k + len <= s.size();
    for (int q = 1; ok && q < len; ++q) {
      const unsigned char t = static_cast<unsigned char>(s[k + q]);
      ok = (t & 0xC0) == 0x80;
      c = c << 6 | (t & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) ok = c >= kLeast[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    out += ok ? c : kReplacement;
    k += ok ? len : 1;
  }
  return out;
}

unsigned textCode(char32_t c) { return c < 0x10000 ? static_cast<unsigned>(c) : kReplacement; }

std::string toUnicodeCMap(const std::vector<std::u32string>& texts) {
  std::vector<bool> used(0x10000, false);
  for (const std::u32string& t : texts)
    for (char32_t c : t) used[textCode(c)] = true;
  std::vector<std::string> ranges;
  for (unsigned c = 0; c < 0x10000;) {
    if (!used[c]) {
      ++c;
      continue;
    }
    unsigned end = c;  // a range stays within one high byte
    while (end + 1 < 0x10000 && used[end + 1] && ((end + 1) >> 8) == (c >> 8)) ++end;
    ranges.push_back("<" + hex4(c) + "> <" + hex4(end) + "> <" + hex4(c) + ">\n");
    c = end + 1;
  }
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  cmapBlocks(out, ranges, "bfrange");
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  return out;
}

std::string textLayerOperators(const std::vector<PdfTextRun>& runs, int widthPx, int heightPx) {
  // Text space is the page's pixels; the text matrix scales it to points.
  const std::string sx = num(static_cast<double>(kPageWidthPt) / widthPx, 6);
  const std::string sy = num(static_cast<double>(kPageHeightPt) / heightPx, 6);
  std::string out = "BT\n3 Tr\n";
  double fontSize = -1;
  for (const PdfTextRun& r : runs) {
    const std::u32string chars = codePoints(r.text);
    if (chars.empty() || !(r.size > 0)) continue;
    if (r.size != fontSize) {
      fontSize = r.size;
      out += "/F " + num(fontSize, 3) + " Tf\n";
    }
    const double baseline = r.y + kMiddleAboveBaselineEm * r.size;
    out += sx + " 0 0 " + sy + " " + num(r.x * kPageWidthPt / widthPx, 3) + " " +
           num((heightPx - baseline) * kPageHeightPt / heightPx, 3) + " Tm\n";
    // Each glyph is one em wide; the horizontal scaling it is shown with
    // makes its advance the one the page drew, so that every character's box
    // (which readers take from the glyph's scaled width) lies over its
    // picture. The pen follows the rounded scalings, so rounding never adds
    // up along the line.
    double pen = 0;   // where the characters written so far end [px]
    double want = 0;  // where the page's characters so far end [px]
    std::string scaling, glyphs;
    const auto flush = [&] {
      if (glyphs.empty()) return;
      out += scaling + " Tz <" + glyphs + "> Tj\n";
      glyphs.clear();
    };
    for (std::size_t k = 0; k < chars.size(); ++k) {
      want += k < r.advances.size() ? r.advances[k] : r.size;
      const double percent = std::max(0.0, std::round((want - pen) / r.size * 100 * 1000) / 1000);
      const std::string z = num(percent, 3);
      if (z != scaling) flush();
      scaling = z;
      glyphs += hex4(textCode(chars[k]));
      pen += percent / 100 * r.size;
    }
    flush();
  }
  out += "ET";
  return out;
}

std::string type0FontDict(int descendant, int toUnicode) {
  return "<</Type/Font/Subtype/Type0/BaseFont/STSong-Light/Encoding/UniGB-UCS2-H/DescendantFonts[" +
         std::to_string(descendant) + " 0 R]/ToUnicode " + std::to_string(toUnicode) + " 0 R>>";
}

std::string cidFontDict(int descriptor) {
  return "<</Type/Font/Subtype/CIDFontType0/BaseFont/STSong-Light/CIDSystemInfo<</Registry(Adobe)/Ordering(GB1)/Supplement 2>>"
         "/FontDescriptor " +
         std::to_string(descriptor) + " 0 R/DW " + std::to_string(kGlyphWidth) + ">>";
}

std::string fontDescriptorDict() {
  // The box holds every glyph of the font, the em box as the page sets it.
  return "<</Type/FontDescriptor/FontName/STSong-Light/Flags 6/FontBBox[-25 -254 1000 880]/ItalicAngle 0/Ascent " +
         std::to_string(kAscent) + "/Descent " +
         std::to_string(kDescent) + "/CapHeight " + std::to_string(kAscent) + "/StemV 93>>";
}

}  // namespace vude::docs
