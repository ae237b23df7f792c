// Narrow text in this program is UTF-8, also where it becomes a file name.
// The C++ library turns a narrow string into a std::filesystem::path (and
// back) through its default wide/narrow facet, which on this runtime maps
// each byte to one UTF-16 unit: "方案.pdf" would become a name of mojibake.
// The facet's five conversion members are therefore defined here as UTF-8
// <-> UTF-16; the linker takes them instead of the library's own.
//
// This file is compiled into each program (not into the host library), so
// that its definitions are seen before the C++ library is searched.
#if defined(_WIN32)

#include <cstdint>
#include <locale>

namespace {

using Result = std::codecvt_base::result;

// Length of the UTF-8 sequence a lead byte opens; 0 for a byte that cannot
// open one.
int sequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes one sequence of `n` bytes (all present); false when malformed.
bool decode(const unsigned char* s, int n, std::uint32_t& cp) {
  if (n == 1) {
    cp = s[0];
    return true;
  }
  cp = s[0] & (0xFF >> (n + 1));
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return false;
  return true;
}

}  // namespace

namespace std {

codecvt_base::result codecvt<wchar_t, char, mbstate_t>::do_in(state_type&, const extern_type* from,
                                                               const extern_type* fromEnd,
                                                               const extern_type*& fromNext, intern_type* to,
                                                               intern_type* toEnd, intern_type*& toNext) const {
  Result r = ok;
  while (from < fromEnd) {
    const auto* s = reinterpret_cast<const unsigned char*>(from);
    int n = sequenceLength(*s);
    std::uint32_t cp = 0;
    if (n == 0) {
      r = error;
      break;
    }
    if (fromEnd - from < n) {
      r = partial;
      break;
    }
    if (!decode(s, n, cp)) {
      r = error;
      break;
    }
    int units = cp >= 0x10000 ? 2 : 1;
    if (toEnd - to < units) {
      r = partial;
      break;
    }
    if (units == 2) {
      cp -= 0x10000;
      *to++ = static_cast<wchar_t>(0xD800 + (cp >> 10));
      *to++ = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *to++ = static_cast<wchar_t>(cp);
    }
    from += n;
  }
  fromNext = from;
  toNext = to;
  return r;
}

codecvt_base::result codecvt<wchar_t, char, mbstate_t>::do_out(state_type&, const intern_type* from,
                                                                const intern_type* fromEnd,
                                                                const intern_type*& fromNext, extern_type* to,
                                                                extern_type* toEnd, extern_type*& toNext) const {
  Result r = ok;
  while (from < fromEnd) {
    std::uint32_t cp = static_cast<std::uint16_t>(*from);
    int used = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (fromEnd - from < 2) {
        r = partial;
        break;
      }
      std::uint32_t low = static_cast<std::uint16_t>(from[1]);
      if (low < 0xDC00 || low > 0xDFFF) {
        r = error;
        break;
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      used = 2;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      r = error;
      break;
    }
    unsigned char buf[4];
    int n;
    if (cp < 0x80) {
      buf[0] = static_cast<unsigned char>(cp);
      n = 1;
    } else if (cp < 0x800) {
      buf[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      buf[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      n = 2;
    } else if (cp < 0x10000) {
      buf[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      n = 3;
    } else {
      buf[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buf[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      n = 4;
    }
    if (toEnd - to < n) {
      r = partial;
      break;
    }
    for (int i = 0; i < n; ++i) *to++ = static_cast<char>(buf[i]);
    from += used;
  }
  fromNext = from;
  toNext = to;
  return r;
}

int codecvt<wchar_t, char, mbstate_t>::do_encoding() const noexcept {
  return 0;  // variable length
}

int codecvt<wchar_t, char, mbstate_t>::do_max_length() const noexcept {
  return 4;
}

// Bytes of complete sequences that make at most `max` wide characters.
int codecvt<wchar_t, char, mbstate_t>::do_length(state_type&, const extern_type* from, const extern_type* end,
                                                 size_t max) const {
  const extern_type* start = from;
  size_t made = 0;
  while (from < end) {
    const auto* s = reinterpret_cast<const unsigned char*>(from);
    int n = sequenceLength(*s);
    std::uint32_t cp = 0;
    if (n == 0 || end - from < n || !decode(s, n, cp)) break;
    size_t units = cp >= 0x10000 ? 2 : 1;
    if (made + units > max) break;
    made += units;
    from += n;
  }
  return static_cast<int>(from - start);
}

}  // namespace std

#endif
