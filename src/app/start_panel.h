// The start panel (window 1): the program's functions and the interface language.
#pragma once

#include <string>

#include "program/program.h"
#include "ui/window_services.h"

namespace app {

constexpr int StartPanelWindow = 1;
// The start panel's control ids.
constexpr int FunctionsGroup = 100, LearnButton = 101, QuizButton = 102, NumbersButton = 103, TimeButton = 104,
              DictionaryButton = 105, ExitButton = ui::LeaveButton;
constexpr int LanguageGroup = 110, GermanOption = 111, FrenchOption = 112, EnglishOption = 113, DutchOption = 114;
// The review button, added below the language group; its caption counts the entries due.
constexpr int ReviewButton = 106;
// The tone trainer's button, to the right of the review button.
constexpr int ToneButton = 107;
// The statistics button, in the row below the review button.
constexpr int StatisticsButton = 108;

struct StartPanelLayout {
  ui::Rect window;
  int bw, bh, y1, yg, yl, lh, dW, dH;
};
StartPanelLayout startPanelLayout(int W, int H);

// The review button's caption: its text and the count of entries due.
std::string reviewCaption(program::Program& p);

void openStartPanel(program::Program& p);
// Sets every interface text for UiLanguage, resets the translation direction and re-captions
// the start panel when it is open.
void loadInterfaceTexts(program::Program& p);
void handleStartPanelEvent(program::Program& p, const ui::Event& e);

}  // namespace app
