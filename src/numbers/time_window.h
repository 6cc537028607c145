// The time-of-day trainer (window 6): set an hour and a minute by typing or drawing them, and
// hear the time in the traditional or the modern Thai way.
#pragma once

#include <cstdint>
#include <vector>

#include "program/program.h"
#include "ui/window_services.h"

namespace numbers {

constexpr int TimeWindow = 6;
// The time window's control ids.
constexpr int HourGroup = 600, HourField = 601, MinuteGroup = 602, MinuteField = 603, RandomTimeButton = 611,
              SpeakTraditionalButton = 612, SpeakModernButton = 613;

// Builds and shows window 6. The caller then resets the hour and minute and writes "0" into
// both fields.
void openTimeWindow(program::Program& p);
void handleTimeEvent(program::Program& p, const ui::Event& e);

// The clips that name an hour from 0 to 24 by the part of the day it falls in; none for any
// other value.
std::vector<int> traditionalHourClips(std::uint8_t hour);

// Speak trainerHour and trainerMinute; each returns when its last clip has ended.
void speakTimeTraditional(program::Program& p);
void speakTimeModern(program::Program& p);

}  // namespace numbers
