// Learn mode (window 2): the words of the loaded lesson seven to a page; a click on a word
// shows its details and speaks it.
#pragma once

#include "core/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int LearnWindow = 2;

void openLearnWindow(core::Program& p);
void applyLearnFonts(core::Program& p);
// Draws a new page into PageSlots and shows it.
void composePage(core::Program& p);
// Shows the page already drawn with the current settings.
void refreshPage(core::Program& p);
void showEntryDetails(core::Program& p, int e);
void handleLearnEvent(core::Program& p, const ui::Event& e);

// Entering learn mode once a lesson has been loaded: the window and its first page.
void enterLearnMode(core::Program& p);

}  // namespace trainer
