// The in-memory window services: a tree of windows and controls, an event queue and the
// keyboard rules of the desktop, without any screen. Used by unit tests and by --headless.
#pragma once

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "ui/keyboard/keyboard.h"
#include "ui/user_input.h"
#include "ui/window_services.h"

namespace ui {

class HeadlessServices : public WindowServices, public UserInput {
 public:
  HeadlessServices(int width, int height) : width_(width), height_(height) {}

  // WindowServices.
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void createBackdrop(const std::string&) override {}
  void fillBackdrop() override {}
  int backdropClientWidth() const override { return width_; }
  int backdropClientHeight() const override { return height_; }
  void createFont(FontId which, const FontDesc& desc) override { fonts_[which] = desc; }
  void createWindow(int n, const std::string& title, Rect outer) override;
  void addControl(int window, int id, ControlKind kind, const std::string& caption, Rect rect,
                  bool tabStop) override;
  bool isOpen(int n) const override { return windows_.count(n) != 0; }
  void setText(int window, int id, const std::string& text) override;
  std::string text(int window, int id) const override;
  void setFont(int window, int id, FontId font) override;
  void setChecked(int window, int id, bool checked) override;
  void setEnabled(int window, int id, bool enabled) override;
  void setEnterButton(int window, int field, int button) override;
  void setTextLimit(int window, int id, int characters) override;
  void setFitsWidth(int window, int id) override;
  void appendRow(int window, int id, const std::string& text) override;
  std::string selectedListText(int window, int id) const override;
  void setFocus(int window, int id) override;
  void setSpokenName(int window, int id, const std::string& utf8) override;
  // Nothing is painted.
  void paintNow() override {}
  Event waitEvent() override;
  std::optional<Event> pollEvent() override;
  WindowState windowState(int n) const override;

  // UserInput.
  int activeWindow() const override;
  bool click(int id) override;
  bool type(int id, const std::string& bytes) override;
  bool paste(int id, const std::string& bytes) override;
  bool typeKeys(const std::string& bytes) override;
  bool focus(int id) override;
  bool key(const std::string& name) override;
  bool select(int id, int row) override;
  bool close() override;
  void setIdleHandler(std::function<bool()> idle) override { idle_ = std::move(idle); }

  // For tests.
  bool hasEvent() const { return !queue_.empty(); }
  const FontDesc& font(FontId which) { return fonts_[which]; }
  const std::vector<std::string>& progressLines() const { return progress_; }
  // What was announced to a screen reader, oldest first, as window number and text.
  const std::vector<std::pair<int, std::string>>& announcements() const { return announcements_; }
  std::string picture(int window, int id) const;
  // The picture plot control id shows, or nullptr for no such control.
  const Plot* plot(int window, int id) const;

 protected:
  void doShowWindow(int n) override;
  void doCloseWindow(int n) override;
  void doShowPicture(int window, int id, const std::string& file) override;
  void doShowPlot(int window, int id, const Plot& plot) override;
  // Input pending when the box comes up goes to the box, not to the program.
  void doAlert(int, const std::string&) override { queue_.clear(); }
  void doAnnounce(int window, const std::string& text) override { announcements_.emplace_back(window, text); }
  void doBeep() override {}
  void doPause(int) override {}
  void doShowProgress(const std::vector<std::string>& lines) override { progress_ = lines; }
  void doCloseProgress() override { progress_.clear(); }

 private:
  struct Control {
    ControlState state;
    bool tabStop = false;
    keyboard::FieldRule rule;
    int selectedRow = -1;  // list boxes, from 0
    int enterButton = 0;   // edit fields: the button Enter presses
    std::string picture;
    Plot plot;
  };
  struct Window {
    WindowState state;
    std::vector<Control> controls;
    int focus = -1;  // index into controls
    bool shown = false;
  };

  Window* window(int n);
  const Window* window(int n) const;
  Control* control(int window, int id);
  const Control* control(int window, int id) const;
  Window* active();
  int indexOf(const Window& w, int id) const;
  std::vector<keyboard::ControlView> views(const Window& w) const;
  // The most characters edit field c keeps in its font now, and the text cut to it.
  int capacity(const Control& c) const;
  void keepCapacity(Control& c) const;
  // Moves the focus as the user does, reporting the edit fields that lose and gain it.
  void moveFocus(Window& w, int index);
  void command(const Window& w, const Control& c, Notify notify);
  void pressRadio(Window& w, int index);
  // Characters typed at the end of edit field `index`, each one reported.
  void typeInto(Window& w, int index, const std::string& bytes);

  int width_, height_;
  std::map<FontId, FontDesc> fonts_;
  std::map<int, Window> windows_;
  std::vector<int> shownOrder_;
  std::deque<Event> queue_;
  std::function<bool()> idle_;
  std::vector<std::string> progress_;
  std::vector<std::pair<int, std::string>> announcements_;
};

}  // namespace ui
