// What learn mode and quiz mode share: the two sides of a lesson entry as the display
// settings show them, the fonts of those sides, and the toggles of the settings.
#pragma once

#include <string>

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

// The Thai side is the phonetic transcription or the Thai script; the native side is the
// word in the interface language.
enum class Side { Thai, Native };

// The side the list or the question shows, and the side revealed below it or offered as
// answers.
Side upperSide(const program::Program& p);
Side lowerSide(const program::Program& p);

bool showsThaiScript(const program::Program& p);
ui::FontId sideFont(const program::Program& p, Side side);

// Writes the given side of entry e into a control. An entry number of 0 or above entryCount
// is an empty entry. A text that needs the interface language is not written when
// UiLanguage names none of the four, so the control keeps what it had.
void writeSide(program::Program& p, int window, int id, Side side, int e);
// The same for the literal translation and the remark.
void writeLiteral(program::Program& p, int window, int id, int e);
void writeRemark(program::Program& p, int window, int id, int e);

// The captions of the display and direction buttons: each names the state it switches to.
const std::string& displayToggleCaption(const program::Program& p);
const std::string& directionCaption(const program::Program& p);

// Flips ThaiDisplayMode or TranslationDirection; the settings hold in both windows.
void switchDisplayMode(program::Program& p);
void switchDirection(program::Program& p);

}  // namespace trainer
