// The start panel (window 1): the program's functions and the interface language.
#pragma once

#include "core/program.h"
#include "ui/window_services.h"

namespace app {

struct StartPanelLayout {
  ui::Rect window;
  int bw, bh, y1, yg, yl, lh, dW, dH;
};
StartPanelLayout startPanelLayout(int W, int H);

void openStartPanel(core::Program& p);
void handleStartPanelEvent(core::Program& p, const ui::Event& e);

}  // namespace app
