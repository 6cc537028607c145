#include "numbers/thai_number.h"


#include "core/text.h"
#include "lessons/lesson_sound.h"

namespace numbers {

namespace {

// The place words of the hundreds up to the hundred thousands, by place (k = 3 to 6).
const char* const PlaceCodes[] = {"", "", "", "013", "014", "015", "016"};

std::string digitCode(int d) { return "00" + std::to_string(d); }

}  // namespace

NumberSlots buildNumberSlots(std::int32_t number) {
  NumberSlots slots;
  if (number < 0 || number > MaxSpokenNumber) return slots;
  const std::string digits = core::toDecimal(number);
  const int places = static_cast<int>(digits.size());
  auto digitAt = [&](int k) { return k <= places ? digits[places - k] - '0' : 0; };
  int slot = 0;
  for (int k = 1; k <= places; ++k) {
    const int d = digitAt(k);
    ++slot;
    if (k == 1 && d == 1 && number > 10) {
      // A final one after a non-zero tens digit has its own word (twenty-one, eleven).
      slots[slot] = digitAt(2) > 0 ? "011" : "001";
      continue;
    }
    if (k == 1 && d == 0 && number == 0) slots[slot] = "018";
    if (k == 2) {
      if (d == 0) continue;
      slots[slot] = "010";
      if (d == 1) continue;  // ten alone, never "one ten"
      ++slot;
      if (d == 2) {
        slots[slot] = "012";  // the tens place has its own word for two
        continue;
      }
    } else if (k >= 3 && k <= 6 && d != 0) {
      slots[slot] = PlaceCodes[k];
      ++slot;
    } else if (k == 7) {
      slots[slot] = "017";
      ++slot;
    }
    if (d >= 1) slots[slot] = digitCode(d);
  }
  return slots;
}

void speakNumber(program::Program& p, std::int32_t number) {
  // A typed "-5" is not five: a number outside the words' range is not spoken at all.
  if (number < 0 || number > MaxSpokenNumber) return;
  p.NumberSlots = buildNumberSlots(number);
  for (int slot = 13; slot >= 1; --slot) lessons::playClip(p, core::toNumber(p.NumberSlots[slot]));
}

}  // namespace numbers
