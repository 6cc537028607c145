/*
 * Checks the conversions in both directions, by sweeping the Western page and by picking known
 * characters, range edges and malformed sequences. Expected bytes are mostly spelled as hex
 * escapes, while the readable literals rely on this source being compiled as UTF-8.
 */
#include "core/codepage.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Western, RoundTripsEveryDefinedByte) {
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    // The count constructor keeps byte 0 as a one-character string, where a C string would come
    // out empty.
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = toUtf8(byte, CodePage::Western);
    if (codePoint(static_cast<unsigned char>(b), CodePage::Western) == 0xFFFD) {
      ++undefined;
      continue;
    }
    // Starts false so that the check below proves the call sets it to true.
    bool lossless = false;
    EXPECT_EQ(fromUtf8(utf8, CodePage::Western, &lossless), byte) << b;
    EXPECT_TRUE(lossless);
  }
  EXPECT_EQ(undefined, 5);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
}

TEST(Western, KnownLetters) {
  EXPECT_EQ(toUtf8("W\xF6rter", CodePage::Western), "Wörter");
  EXPECT_EQ(toUtf8("\x80", CodePage::Western), "€");
  // The literal is split because a hex escape takes in every hex digit after it, and the A would
  // otherwise join \xC7.
  EXPECT_EQ(fromUtf8("FRANÇAIS", CodePage::Western), "FRAN\xC7" "AIS");
  bool lossless = true;
  EXPECT_EQ(fromUtf8("ก", CodePage::Western, &lossless), "?");
  EXPECT_FALSE(lossless);
}

TEST(Thai, MapsTis620AboveA0AndAsciiBelow80) {
  EXPECT_EQ(codePoint(0xA1, CodePage::Thai), U'\u0E01');
  EXPECT_EQ(codePoint(0xDA, CodePage::Thai), U'\u0E3A');
  EXPECT_EQ(codePoint(0xDF, CodePage::Thai), U'\u0E3F');
  EXPECT_EQ(codePoint(0xFB, CodePage::Thai), U'\u0E5B');
  EXPECT_EQ(codePoint('A', CodePage::Thai), U'A');
  for (int b : {0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF})
    EXPECT_EQ(codePoint(static_cast<unsigned char>(b), CodePage::Thai), U'\uFFFD') << b;
  // "sawatdi": sara-a above and tone marks stay separate code points.
  const std::string bytes = "\xCA\xC7\xD1\xCA\xB4\xD5";
  EXPECT_EQ(toUtf8(bytes, CodePage::Thai), "สวัสดี");
  EXPECT_EQ(fromUtf8("สวัสดี", CodePage::Thai), bytes);
}

// A lead at the end of the text lacks its continuation and gives one '?'. In E0 80 x the third
// byte is no continuation, so E0 is replaced alone, then 80, which cannot lead, and x is kept.
TEST(Utf8, MalformedInputIsReplacedNotTrusted) {
  bool lossless = true;
  EXPECT_EQ(fromUtf8("a\xC3", CodePage::Western, &lossless), "a?");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(fromUtf8("\xE0\x80x", CodePage::Western), "??x");
  EXPECT_EQ(fromUtf8("\xFF", CodePage::Thai), "?");
}

// The one UTF-8 encoder, at each length's first and last code point.
TEST(Utf8, EncodesEachLengthAtItsBounds) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {{U'A', "A"},
               {0x7F, "\x7F"},
               {0x80, "\xC2\x80"},
               {0x7FF, "\xDF\xBF"},
               {0x800, "\xE0\xA0\x80"},
               {0x0E01, "\xE0\xB8\x81"},  // ko kai, the first Thai letter
               {0xFFFD, "\xEF\xBF\xBD"},
               {0x10000, "\xF0\x90\x80\x80"},
               {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    // Begins non-empty to show that the encoder appends and leaves earlier text alone.
    std::string out = "x";
    appendUtf8(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.cp);
  }
}

}  // namespace
}  // namespace core
