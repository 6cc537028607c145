// Start-up, the main loop with its dispatch, and shutdown.
#pragma once

#include "program/program.h"
#include "ui/window_services.h"

namespace app {

struct FontSizes {
  int thaiHeight, thaiWidth, thaiWeight;
  int uiHeight, uiWidth, uiWeight;
};
// The font sizes for a W x H screen. The row is chosen by the smaller of W and 4H/3: control
// heights follow the screen height, so a wide screen (1366 x 768) takes the row its height
// can hold, and every 4:3 screen keeps the row of its width. Sizes between the rows use the
// row of the nearest smaller listed size, sizes below 640 the first row. The weights are
// those of the row of W alone.
FontSizes fontSizesFor(int W, int H);

void createMainWindow(program::Program& p);
void createFonts(program::Program& p);
// Fills in the window openers and runs every start-up step up to the open start panel.
void startUp(program::Program& p);
// One pass of the main loop for an event already fetched.
void dispatchEvent(program::Program& p, const ui::Event& e);
// Runs the main loop until the exit flag is set, then shuts down. Does not return.
[[noreturn]] void runMainLoop(program::Program& p);
// Saves the settings, finishes the sound and ends the program. Does not return.
[[noreturn]] void shutdown(program::Program& p);

// Set while the main loop carries out a step. A step that plays sound or paints lets the
// window system run, and with it the handler of Ctrl+C: that handler then only asks for the
// end (interrupted), which the main loop carries out after the step.
inline bool insideStep = false;
inline bool interrupted = false;

}  // namespace app
