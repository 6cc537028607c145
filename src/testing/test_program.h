// A program on the headless window services with a silent sound output, its trace collected,
// for every test that runs windows or the program's own code.
#pragma once

#include <cstdint>

#include "program/program.h"
#include "sound/sound_output.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"

namespace fixture {

// Stands in for the start panel that the other windows return to: an empty window 1.
inline void openMarkerPanel(program::Program& p) {
  p.ui.createWindow(1, "start", {0, 0, 10, 10});
  p.ui.showWindow(1);
}

struct TestProgram {
  explicit TestProgram(int w = 640, int h = 480, std::uint64_t seed = 7) : services(w, h), p(services, sound, seed) {
    services.setTrace(&trace);
    p.W = static_cast<std::int16_t>(w);
    p.H = static_cast<std::int16_t>(h);
    p.open.startPanel = openMarkerPanel;
  }
  ui::HeadlessServices services;
  sound::SilentSound sound;
  CollectedTrace trace;
  program::Program p;
};

}  // namespace fixture
