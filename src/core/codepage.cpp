/*
 * Translates text between a single-byte code page and UTF-8, using a 256-entry table of code
 * points indexed by byte. Going to UTF-8 is a direct lookup per byte, then encoding. Coming back
 * decodes one sequence at a time and searches a reversed copy of the table, sorted by code point.
 * Both directions use U+FFFD for what has no character, and on the way back it ends up as '?'.
 */
#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace core {
namespace {

#include "codepage_tables.inc"

const std::array<char32_t, 256>& toUnicode(CodePage page) {
  return page == CodePage::Thai ? ThaiToUnicode : WesternToUnicode;
}

// The bytes of a code page by code point, for the way back: a sorted table searched by halves.
using FromUnicode = std::array<std::pair<char32_t, unsigned char>, 256>;

// Pairs compare by code point first and then by byte, so when several bytes share a code point the
// lowest byte comes first.
FromUnicode sortedByCodePoint(const std::array<char32_t, 256>& to) {
  FromUnicode from{};
  for (int b = 0; b < 256; ++b) from[b] = {to[b], static_cast<unsigned char>(b)};
  std::sort(from.begin(), from.end());
  return from;
}

// Both reversed tables are built on the first call and shared afterwards; callers hold references
// to them, so they must stay static and unchanged.
const FromUnicode& fromUnicode(CodePage page) {
  static const FromUnicode western = sortedByCodePoint(WesternToUnicode);
  static const FromUnicode thai = sortedByCodePoint(ThaiToUnicode);
  return page == CodePage::Thai ? thai : western;
}


// Decodes one UTF-8 sequence at text[i]; gives 0xFFFD and advances one byte when malformed.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) {
    if (extra != 0) {
      ++i;
      return 0xFFFD;
    }
  }
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra bytes.
  // E0 B8 81 gives 0, then 0x38, then 0xE01.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) {
      // Stepping past the lead alone lets the next call examine the following bytes afresh, so a
      // valid character after a broken sequence survives.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cont & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t codePoint(unsigned char byte, CodePage page) { return toUnicode(page)[byte]; }

std::string toUtf8(std::string_view bytes, CodePage page) {
  const std::array<char32_t, 256>& to = toUnicode(page);
  std::string out;
  out.reserve(bytes.size() * 2);
  // Plain char may be signed, and without the cast bytes from 0x80 up would index before the
  // table.
  for (char c : bytes) appendUtf8(out, to[static_cast<unsigned char>(c)]);
  return out;
}

std::string fromUtf8(std::string_view utf8, CodePage page, bool* lossless) {
  const FromUnicode& from = fromUnicode(page);
  std::string out;
  if (lossless) *lossless = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = nextCodePoint(utf8, i);
    // Byte 0 is the lowest second member, so the search lands on the first entry for cp if there
    // is one.
    const auto found = std::lower_bound(from.begin(), from.end(), std::pair<char32_t, unsigned char>(cp, 0));
    // U+FFFD stands for the bytes a code page leaves undefined; it is no character of it.
    if (found == from.end() || found->first != cp || cp == 0xFFFD) {
      out += '?';
      if (lossless) *lossless = false;
    } else {
      out += static_cast<char>(found->second);
    }
  }
  return out;
}

}  // namespace core
