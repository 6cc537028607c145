// Start-up, the main loop with its dispatch, and shutdown.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace app {

struct FontSizes {
  int thaiHeight, thaiWidth, thaiWeight;
  int uiHeight, uiWidth, uiWeight;
};
// The font sizes for a screen width: widths between the rows use the row of the nearest
// smaller listed width, widths below 640 the first row.
FontSizes fontSizesFor(int W);

void createMainWindow(program::Program& p);
void createFonts(program::Program& p);
// Fills in the window openers and runs every start-up step up to the open start panel.
void startUp(program::Program& p);
// One pass of the main loop for an event already fetched.
void dispatchEvent(program::Program& p, const ui::Event& e);
// Runs the main loop until the exit flag is set, then shuts down. Does not return.
[[noreturn]] void runMainLoop(program::Program& p);
[[noreturn]] void shutdown(program::Program& p);

}  // namespace app
