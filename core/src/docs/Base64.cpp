/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters. Decoding is
 * strict: a wrong length, a character outside the alphabet or a misplaced '=' throws
 * std::invalid_argument.
 */
#include "docs/Base64.h"

#include <array>
#include <stdexcept>

namespace vude::docs {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet, built at compile time; -1 marks a byte that is no Base64 character.
constexpr std::array<signed char, 256> decodeTable() {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kAlphabet[k])] = static_cast<signed char>(k);
  return t;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t k = 0;
  for (; k + 2 < bytes.size(); k += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[k]) << 16 | static_cast<unsigned char>(bytes[k + 1]) << 8 |
                       static_cast<unsigned char>(bytes[k + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left over gives two characters and "==", two give three and "=". "M" is 77, so 77 >>
  // 2 = 19 is 'T', the low two bits shifted up are 16, 'Q', and the result is "TQ==".
  if (const std::size_t left = bytes.size() - k; left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[k]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[k + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64Decode(std::string_view text) {
  static constexpr auto table = decodeTable();
  if (text.size() % 4 != 0) throw std::invalid_argument("base64 length");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t k = 0; k < text.size(); k += 4) {
    int v[4];
    int pad = 0;
    for (int q = 0; q < 4; ++q) {
      const char c = text[k + q];
      // Padding counts only in the last two places of the last group; elsewhere '=' falls through
      // and is refused.
      if (c == '=' && k + 4 == text.size() && q >= 2) {
        v[q] = 0;
        ++pad;
        continue;
      }
      // Refuses a character that follows padding, as in "TQ=A".
      if (pad) throw std::invalid_argument("base64 padding");
      v[q] = table[static_cast<unsigned char>(c)];
      if (v[q] < 0) throw std::invalid_argument("base64 character");
    }
    const unsigned w = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
    out += static_cast<char>(w >> 16);
    if (pad < 2) out += static_cast<char>((w >> 8) & 255);
    if (pad < 1) out += static_cast<char>(w & 255);
  }
  return out;
}

}  // namespace vude::docs
