// The numbers trainer (window 4): pick a whole number by typing, stepping or drawing it, and
// hear it in Thai.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace numbers {

constexpr int NumbersWindow = 4;
// The numbers window's control ids.
constexpr int NumberGroup = 400, NumberField = 401, StepDownButton = 411, StepUpButton = 412, RandomNumberButton = 413,
              SpeakNumberButton = 414;

// The most characters the number field takes: enough for every value the field's rules
// handle, and a bound on what is converted.
inline constexpr int FieldLimit = 10;

// Builds and shows window 4. The caller then resets trainerNumber and writes "0" into the
// field.
void openNumbersWindow(program::Program& p);
void handleNumbersEvent(program::Program& p, const ui::Event& e);

}  // namespace numbers
