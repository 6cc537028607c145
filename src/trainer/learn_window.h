// Learn mode (window 2): the words of the loaded lesson seven to a page; a click on a word
// shows its details and speaks it.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int LearnWindow = 2;
// The learn window's control ids.
namespace learn {
constexpr int WordGroup = 200, FirstWord = 201, LastWord = 207;
constexpr int PreviousPage = 211, NextPage = 212, DisplayToggle = 213, DirectionToggle = 214, OrderToggle = 215,
              LoadLesson = 216, Leave = ui::LeaveButton;
constexpr int DetailGroup = 218, TranslationField = 219, LiteralGroup = 220, LiteralField = 221, RemarkGroup = 222,
              RemarkField = 223, LessonGroup = 224, LessonField = 225;
}  // namespace learn

void openLearnWindow(program::Program& p);
void applyLearnFonts(program::Program& p);
// Draws a new page into PageSlots and shows it.
void composePage(program::Program& p);
// Shows the page already drawn with the current settings.
void refreshPage(program::Program& p);
void showEntryDetails(program::Program& p, int e);
void handleLearnEvent(program::Program& p, const ui::Event& e);

// Entering learn mode once a lesson has been loaded: the window and its first page.
void enterLearnMode(program::Program& p);

}  // namespace trainer
