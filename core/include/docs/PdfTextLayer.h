#pragma once
// The invisible text over a page image: each text run placed where the page
// drew it, glyph by glyph at the drawn advances, in render mode 3 (neither
// filled nor stroked), with the predefined Chinese CID font STSong-Light
// (Adobe-GB1, two-byte Unicode codes) and a ToUnicode map so that copied text
// is the text drawn.
#include <string>
#include <string_view>
#include <vector>

namespace vude::docs {

struct PdfTextRun {
  double x = 0;     // [px] left end of the text as drawn
  double y = 0;     // [px] middle of the line (the canvas's "middle" baseline)
  double size = 0;  // [px] font size
  std::string text;  // UTF-8, one line
  std::vector<double> advances;  // [px] per character of `text`, in order
};

// The characters of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string codePoints(std::string_view utf8);

// The two-byte code of a character: its own value; one beyond the Basic
// Multilingual Plane, which the two-byte encoding cannot name, reads as U+FFFD.
unsigned textCode(char32_t c);

// The ToUnicode CMap stream's contents for a document's texts: every code
// used back to its character.
std::string toUnicodeCMap(const std::vector<std::u32string>& texts);

// Content stream operators drawing the runs of a page of `widthPx` × `heightPx`
// pixels over the A4 media box, with the font resource named /F.
std::string textLayerOperators(const std::vector<PdfTextRun>& runs, int widthPx, int heightPx);

// The dictionaries of the font resource: the Type0 font (referring to the
// objects numbered `descendant` and `toUnicode`), its CID font (referring to
// `descriptor`) and the font descriptor.
std::string type0FontDict(int descendant, int toUnicode);
std::string cidFontDict(int descriptor);
std::string fontDescriptorDict();

}  // namespace vude::docs
