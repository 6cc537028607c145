#include "core/codepage.h"

#include <iconv.h>

#include <array>
#include <map>

namespace core {
namespace {

struct Table {
  std::array<char32_t, 256> toUnicode{};
  std::map<char32_t, unsigned char> fromUnicode;
};

Table buildTable(const char* iconvName, bool asciiBelow80) {
  Table table;
  iconv_t cd = iconv_open("UTF-32LE", iconvName);
  for (int b = 0; b < 256; ++b) {
    char32_t cp = 0xFFFD;
    if (b < 0x80 && asciiBelow80) {
      cp = static_cast<char32_t>(b);
    } else if (cd != reinterpret_cast<iconv_t>(-1)) {
      char in = static_cast<char>(b);
      unsigned char out[8] = {};
      char* inPtr = &in;
      char* outPtr = reinterpret_cast<char*>(out);
      std::size_t inLeft = 1, outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 4)
        cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    }
    table.toUnicode[b] = cp;
    if (cp != 0xFFFD) table.fromUnicode.emplace(cp, static_cast<unsigned char>(b));
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

const Table& table(CodePage page) {
  static const Table western = buildTable("CP1252", false);
  static const Table thai = buildTable("TIS-620", true);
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
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) {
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

char32_t codePoint(unsigned char byte, CodePage page) { return table(page).toUnicode[byte]; }

std::string toUtf8(std::string_view bytes, CodePage page) {
  const Table& t = table(page);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, t.toUnicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string fromUtf8(std::string_view utf8, CodePage page, bool* lossless) {
  const Table& t = table(page);
  std::string out;
  if (lossless) *lossless = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = nextCodePoint(utf8, i);
    const auto found = t.fromUnicode.find(cp);
    if (found == t.fromUnicode.end()) {
      out += '?';
      if (lossless) *lossless = false;
    } else {
      out += static_cast<char>(found->second);
    }
  }
  return out;
}

}  // namespace core
