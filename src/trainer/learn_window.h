// Learn mode (window 2): the words of the loaded lesson seven to a page; a click on a word
// shows its details and speaks it.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int LearnWindow = 2;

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
