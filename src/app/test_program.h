// A program on the headless window services, for the app's tests.
#pragma once

#include "core/test_support.h"
#include "program/program.h"
#include "ui/headless/headless_services.h"

namespace app::testing {

struct TestProgram {
  explicit TestProgram(int w = 640, int h = 480) : services(w, h), p(services, sound, 7) {}
  ui::HeadlessServices services;
  sound::SilentSound sound;
  program::Program p;
};

}  // namespace app::testing
