// Text conventions shared by every part of Vocarro: texts are single-byte strings as stored
// in the data files; trimming removes blanks (code 32) only; numbers are read the way the
// data files and the edit fields expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Removes leading and trailing blanks (code 32); tabs and other bytes stay.
std::string trim(std::string_view text);

// Skips leading blanks, takes an optional sign, digits and an optional fraction, and gives
// the whole part. Text that does not begin with a number gives 0. Values beyond 32 bits
// saturate at INT32_MIN / INT32_MAX instead of overflowing.
std::int32_t toNumber(std::string_view text);

// Decimal without leading blanks or zeros.
std::string toDecimal(long long value);

// Decimal with leading zeros to the given width ("007").
std::string zeroPadded(long long value, int width);

// The lines of a text file, at most `most` of them: a line ends at a line feed, a carriage
// return before it (or at the end of the text) is dropped, and a last line without a line
// feed still counts. The views point into bytes.
std::vector<std::string_view> textLines(std::string_view bytes,
                                        std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace core
