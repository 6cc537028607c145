// What a screen reader says for each control: its accessible name, in UTF-8 and in the
// interface language, since every part of it comes from the window's own captions or from
// what the program says a control stands for (setSpokenName). Both backends name their
// controls by this one rule; the Qt backend hands the names to the desktop's accessibility
// bus.
#pragma once

#include <cstddef>
#include <string>

#include "ui/window_services.h"

namespace ui {

// A caption as it is spoken: blanks and the colon of a label trimmed off, the '&' of a
// mnemonic dropped, read in the code page of the control's font.
std::string spokenCaption(const std::string& bytes, FontId font);

// The name of control i of window w:
// - a push or option button: what the program says it stands for, else its caption;
// - a group box: its caption;
// - a static text: the caption of the group box around it, a colon, and what the program
//   says it shows or else its text ("Richtig: 3", "Deutsch: Vater");
// - an edit field: the caption of the group box around it (its text is its value);
// - a plot: what the program says it shows, else its summary;
// - a list box, a picture field, and any control left without a name so far (an empty
//   word button, a text outside any group): what the program says, else the group box
//   around it, else the window's title.
std::string spokenName(const WindowState& w, std::size_t i);

}  // namespace ui
