// The scripted-input driver of the Qt backend: plays what a person does to the real widgets
// with QTest (clicks at the widget's place in its window, key presses, typed characters), so
// that events come from the widgets' own signals. Only scripted runs and tests need it; it is
// its own library because it brings in Qt's test library.
#pragma once

#include <string>

#include "ui/qt/qt_services.h"
#include "ui/user_input.h"

namespace ui {

class QtScriptInput : public UserInput {
 public:
  explicit QtScriptInput(QtServices& services) : services_(services) {}

  int activeWindow() const override { return services_.activeWindow(); }
  bool click(int id) override;
  bool type(int id, const std::string& bytes) override;
  bool paste(int id, const std::string& bytes) override;
  bool typeKeys(const std::string& bytes) override;
  bool focus(int id) override;
  bool key(const std::string& name) override;
  bool select(int id, int row) override;
  bool close() override;
  // From then on the run is scripted: every message box is answered with its OK button,
  // since nobody else is there to.
  void setIdleHandler(std::function<bool()> idle) override;

 private:
  struct Target {
    ControlState state;
    QWidget* widget = nullptr;
  };
  // Control id of the active window, once pending events are handled, so input acts on the
  // windows as they now are; nullopt when there is no such control.
  std::optional<Target> target(int id);

  QtServices& services_;
};

}  // namespace ui
