// The list of lesson titles and the lesson choice window (window 5), which loads the chosen
// lesson and enters learn or quiz mode.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace lessons {

constexpr int LessonChoiceWindow = 5;
constexpr int LessonList = 501;
constexpr int CancelButton = ui::LeaveButton;
constexpr int LessonCount = 255;

struct LessonChoiceLayout {
  ui::Rect window, list, cancel;
};
LessonChoiceLayout lessonChoiceLayout(int W, int H);

// Fills LessonTitles for UiLanguage with the lessons 001, 002, ... up to the first missing
// one: "007 : " and the title of that language.
void buildLessonTitles(program::Program& p);

// Builds window 5 with all 255 rows; CommandWord says whether learning or the quiz follows.
void openLessonChoice(program::Program& p);
void handleLessonChoiceEvent(program::Program& p, const ui::Event& e);

}  // namespace lessons
