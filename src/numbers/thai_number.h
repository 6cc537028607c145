// Thai number wording: a whole number as the sequence of number-word clips of lesson "000"
// that says it, and speaking that sequence.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "program/program.h"

namespace numbers {

// The largest number the wording can say: seven places fill all thirteen slots.
inline constexpr std::int32_t MaxSpokenNumber = 9999999;

// Slots 1 to 13 (index 0 is unused), each empty or a clip code of three digits. Slot 1
// holds the words of the units place; the slots are played from 13 down to 1.
using NumberSlots = std::array<std::string, 14>;

// The slots that say a number from 0 to MaxSpokenNumber; any other value gives empty slots.
NumberSlots buildNumberSlots(std::int32_t number);

// Plays the thirteen slots of a number, clip 0 for each empty one, and returns when the last
// clip has ended. A negative number, or one beyond MaxSpokenNumber, has no wording and
// nothing is played. Needs the sound index of "000".
void speakNumber(program::Program& p, std::int32_t number);

}  // namespace numbers
