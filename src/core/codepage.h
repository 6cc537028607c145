// The two single-byte code pages of the data files: Windows-1252 for every European text,
// and the Thai code page (TIS-620 above 0xA0, ASCII below 0x80) for Thai script fields.
// The tables are built in, generated from glibc's iconv when the program is built.
#pragma once

#include <string>
#include <string_view>

namespace core {

enum class CodePage { Western, Thai };

// Bytes to UTF-8. A byte the code page does not define becomes U+FFFD.
std::string toUtf8(std::string_view bytes, CodePage page);

// UTF-8 to bytes. A character the code page cannot hold becomes '?' and sets *lossless to
// false when given; malformed UTF-8 is treated the same way.
std::string fromUtf8(std::string_view utf8, CodePage page, bool* lossless = nullptr);

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t cp);

// The Unicode code point of one byte, or 0xFFFD when the code page does not define it.
char32_t codePoint(unsigned char byte, CodePage page);

}  // namespace core
