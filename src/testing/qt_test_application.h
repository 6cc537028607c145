// The QApplication of the Qt tests: the offscreen platform on one screen without window
// frames, of the size in $VOCARRO_TEST_SCREEN (WxH, default 640x480), described by the same
// screen file that vocarro --screen writes.
#pragma once

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/qt/qt_script_input.h"
#include "ui/qt/qt_services.h"

namespace ui::testing {

struct TestScreen {
  int width = 640, height = 480;
};

inline TestScreen testScreen() {
  TestScreen s;
  if (const char* size = std::getenv("VOCARRO_TEST_SCREEN")) std::sscanf(size, "%dx%d", &s.width, &s.height);
  return s;
}

// The Qt window services with the scripted-input driver on them, as a scripted run has both.
struct ScriptedQt : QtServices, QtScriptInput {
  explicit ScriptedQt(bool withBackdrop = true)
      : QtServices(withBackdrop), QtScriptInput(static_cast<QtServices&>(*this)) {}
  using QtScriptInput::activeWindow;
  using QtScriptInput::setIdleHandler;
};

inline QApplication& testApplication() {
  static QApplication* application = [] {
    const TestScreen s = testScreen();
    const std::string file = writeOffscreenScreenFile(s.width, s.height);
    static std::string platform = "offscreen:configfile=" + file;
    static char name[] = "ui_qt_test", option[] = "-platform";
    static char* argv[] = {name, option, platform.data(), nullptr};
    static int argc = 3;
    auto* app = new QApplication(argc, argv);
    std::remove(file.c_str());
    return app;
  }();
  return *application;
}

}  // namespace ui::testing
