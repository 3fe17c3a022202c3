/*
 * Converts between UTF-8 bytes and the UTF-16 String type, and widens ASCII bytes to String units.
 * FromUtf8 decodes strictly and turns each malformed sequence into one U+FFFD. Code points above
 * U+FFFF go through AppendCodePoint as surrogate pairs. ToUtf8 joins valid pairs and writes U+FFFD
 * for any lone surrogate.
 */
#include "base/string.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(Char(cp));
  } else {
    cp -= 0x10000;
    // Example: U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    out.push_back(Char(0xD800 + (cp >> 10)));
    out.push_back(Char(0xDC00 + (cp & 0x3FF)));
  }
}
}  // namespace

String FromUtf8(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(Char(b));
      ++i;
      continue;
    }
    int extra;
    char32_t cp, min;
    // C0, C1, F5 to FF and stray continuation bytes 80 to BF reach the else branch, one
    // replacement per byte.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      out.push_back(Char(kReplacement));
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(bytes[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[j]) & 0x3F);
    }
    // min rejects overlong forms such as E0 80 AF. F4 90 80 80 builds 0x110000, and ED A0 80
    // builds the surrogate 0xD800.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // One replacement for the lead and the continuation bytes it took.
      out.push_back(Char(kReplacement));
      // A bad continuation byte stops j at itself, so the next pass reads it again as a lead.
      i = j;
      continue;
    }
    AppendCodePoint(out, cp);
    i = j;
  }
  return out;
}

std::string ToUtf8(StringView text) {
  // Names are mostly ASCII: that leading run is copied unit for unit.
  size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
  std::string out(ascii, '\0');
  for (size_t i = 0; i < ascii; ++i) out[i] = char(text[i]);
  if (ascii == text.size()) return out;
  // One unit gives at most three bytes, and a pair gives four for two units, so this is the worst
  // case.
  out.reserve(text.size() + (text.size() - ascii) * 2);
  for (size_t i = ascii; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

String FromAscii(std::string_view ascii) {
  String out(ascii.size(), u'\0');
  // Going through unsigned char maps bytes 0x80 to 0xFF onto U+0080 to U+00FF, not onto negative
  // values.
  for (size_t i = 0; i < ascii.size(); ++i) out[i] = Char(static_cast<unsigned char>(ascii[i]));
  return out;
}
