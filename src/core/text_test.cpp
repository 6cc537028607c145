#include "core/text.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Trim, RemovesBlanksOnlyAtBothEnds) {
  EXPECT_EQ(trim("  Katze "), "Katze");
  EXPECT_EQ(trim("Haus Boot"), "Haus Boot");
  EXPECT_EQ(trim("\tKatze\t"), "\tKatze\t");  // tabs are not blanks
  EXPECT_EQ(trim("    "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim(std::string("\0 x", 3)), std::string("\0 x", 3));
}

TEST(ToNumber, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},          {"42", 42},        {"-1", -1},          {"+7", 7},
      {"12.7", 12},      {"-12.7", -12},    {"  42x", 42},       {"x", 0},
      {"", 0},           {"   ", 0},        {"-", 0},            {".5", 0},
      {"007", 7},        {"12 34", 12},     {"\t5", 0},          {"9999999", 9999999},
      {"2147483647", 2147483647},           {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(toNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(Decimal, WritesWithoutPaddingOrWithZeros) {
  EXPECT_EQ(toDecimal(0), "0");
  EXPECT_EQ(toDecimal(-15), "-15");
  EXPECT_EQ(toDecimal(9999999), "9999999");
  EXPECT_EQ(zeroPadded(7, 3), "007");
  EXPECT_EQ(zeroPadded(255, 3), "255");
  EXPECT_EQ(zeroPadded(3, 2), "03");
  EXPECT_EQ(zeroPadded(1234, 3), "1234");
}

TEST(TextLines, LineEndsAndLimits) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(textLines("n\r\nD\r\n"), (Lines{"n", "D"}));
  EXPECT_EQ(textLines("a\nb\r\nc"), (Lines{"a", "b", "c"}));      // a last line without its end counts
  EXPECT_EQ(textLines("\r\n\r\nx"), (Lines{"", "", "x"}));        // empty lines count
  EXPECT_EQ(textLines("a\rb\n"), (Lines{"a\rb"}));                 // a lone carriage return stays
  EXPECT_EQ(textLines("x\r\na\r"), (Lines{"x", "a"}));               // a last line ending in CR alone
  EXPECT_EQ(textLines(""), Lines{});
  EXPECT_EQ(textLines("1\n2\n3\n4\n", 3), (Lines{"1", "2", "3"}));
}

}  // namespace
}  // namespace core
