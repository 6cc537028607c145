// The scripted-input driver as a module of its own (vocarro-script-input.so), which the
// program loads only for a scripted run on the widgets: Qt's test library, which the driver
// presses the widgets with, is then no part of an ordinary start.
#include "ui/qt/qt_script_input.h"

extern "C" __attribute__((visibility("default"))) ui::UserInput* vocarroScriptInput(ui::QtServices& services) {
  return new ui::QtScriptInput(services);
}
