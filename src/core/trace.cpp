#include "core/trace.h"

#include <cstdio>

#include "core/codepage.h"

namespace core {

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || codePoint(b, CodePage::Western) == 0xFFFD) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += toUtf8(std::string_view(&c, 1), CodePage::Western);
    }
  }
  out += '"';
  return out;
}

}  // namespace core
