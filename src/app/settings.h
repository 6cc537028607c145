// The settings file VOCA212.CFG: interface language, entry order and Thai display mode,
// read once at start-up and written once at the normal end of a run.
#pragma once

#include "program/program.h"

namespace app {

inline const char* const SettingsFile = "VOCA212.CFG";
// The eleventh line when the review asks for typed answers.
inline const char* const TypedAnswersLine = "tippen";

void loadSettings(program::Program& p);
// Ends the program with an error message when the file cannot be written.
void saveSettings(program::Program& p);

}  // namespace app
