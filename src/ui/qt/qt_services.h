// The window services on Qt Widgets: the real desktop. Numbered windows are top-level
// widgets above a frameless backdrop; controls are Qt's own widgets placed at the program's
// pixel rectangles. The desktop's keyboard rules (ui/keyboard) decide what a key does rather
// than Qt, so that both backends behave alike; qt_keyboard translates Qt's key events for
// them. Scripted runs drive the widgets through QtScriptInput (qt_script_input.h).
#pragma once

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/codepage.h"
#include "ui/keyboard/keyboard.h"
#include "ui/window_services.h"

class QAbstractButton;
class QRect;
class QWidget;
class QLabel;
class QKeyEvent;

namespace ui {

// The code page of a font's texts, and a program text as the widgets show it: its bytes read
// in the code page of the font (qt_text.cpp, shared with the scripted-input module).
core::CodePage pageOf(FontId font);
QString shownText(const std::string& bytes, FontId font);

class QtServices : public QObject, public WindowServices {
 public:
  // Needs the QApplication to exist. Without the backdrop the numbered windows stand on
  // the desktop as it is (--windowed).
  explicit QtServices(bool withBackdrop = true);
  ~QtServices() override;

  // WindowServices.
  int screenWidth() const override;
  int screenHeight() const override;
  void createBackdrop(const std::string& title) override;
  void fillBackdrop() override;
  int backdropClientWidth() const override;
  int backdropClientHeight() const override;
  void createFont(FontId which, const FontDesc& desc) override;
  void createWindow(int n, const std::string& title, Rect outer) override;
  void addControl(int window, int id, ControlKind kind, const std::string& caption, Rect rect, bool tabStop) override;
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
  Event waitEvent() override;
  std::optional<Event> pollEvent() override;
  WindowState windowState(int n) const override;

  // The window the user acts on: the one most recently shown.
  int activeWindow() const { return shownOrder_.empty() ? 0 : shownOrder_.back(); }
  // Called by waitEvent whenever no event is queued; false when there is nothing to play.
  void setIdleHandler(std::function<bool()> idle) { idle_ = std::move(idle); }
  // Called once a message box is up, with its OK button, when nobody is there to answer.
  void setAlertAnswer(std::function<void(QAbstractButton*)> answer) { answerAlert_ = std::move(answer); }
  // Runs f as the program's own doing: what it causes is not reported as input.
  void quietly(const std::function<void()>& f) {
    Quiet quiet(*this);
    f();
  }

  // Also before the program blocks (a pause, a clip playing).
  void paintNow() override;

  // For tests and the scripted-input driver: the widgets and what is queued. Virtual, so that
  // the driver, a module of its own, reaches them without the program exporting its symbols.
  virtual QWidget* windowWidget(int n) const;
  virtual QWidget* controlWidget(int window, int id) const;
  QWidget* backdropWidget() const { return backdrop_.get(); }
  QWidget* progressWidget() const;
  const QFont& font(FontId which) const;
  bool hasEvent() const { return !queue_.empty(); }
  const Plot* plot(int window, int id) const;

 protected:
  void doShowWindow(int n) override;
  void doCloseWindow(int n) override;
  void doShowPicture(int window, int id, const std::string& file) override;
  void doShowPlot(int window, int id, const Plot& plot) override;
  void doAlert(int kind, const std::string& text) override;
  void doAnnounce(int window, const std::string& text) override;
  void doBeep() override;
  void doPause(int ms) override;
  void doShowProgress(const std::vector<std::string>& lines) override;
  void doCloseProgress() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    bool tabStop = false;
    keyboard::FieldRule rule;
    FontId font = FontId::System;
    bool checked = false;  // kinds other than option buttons only remember it
    std::string bytes;     // the caption or the field's text
    std::vector<std::string> rows;
    std::string spokenName;
    int enterButton = 0;  // edit fields: the button Enter presses
    QWidget* widget = nullptr;  // owned by the window's widget
  };
  struct Window {
    int number = 0;
    std::string title;
    std::unique_ptr<QWidget> widget;
    std::vector<Control> controls;
    QWidget* notice = nullptr;  // what it announces to a screen reader (owned by widget)
  };
  // The program's own writes: what they cause is never reported as input.
  struct Quiet {
    explicit Quiet(QtServices& s) : s(s) { ++s.quiet_; }
    ~Quiet() { --s.quiet_; }
    QtServices& s;
  };

  Window* window(int n);
  const Window* window(int n) const;
  Control* control(int window, int id);
  const Control* control(int window, int id) const;
  Window* active() { return window(activeWindow()); }
  // The window and control index a widget belongs to (index -1: the window itself).
  Window* owner(QObject* object, int* index);

  QWidget* createWidget(int window, int id, ControlKind kind, QWidget* parent);
  void render(Control& c);
  // Gives an edit field the most characters its rule and font allow, cutting its text.
  void keepCapacity(Control& c);
  void queue(const Window& w, int control, EventKind kind, Notify notify);
  int focusIndex(const Window& w) const;
  std::vector<keyboard::ControlView> views(const Window& w) const;
  // A key press in window w, as the keyboard rules see it; false leaves it to the widget.
  bool handleKey(Window& w, QKeyEvent* key);
  // A key typed into a field in the Thai font while Kedmanee typing is on, sent on as the
  // Thai letter of its key; false when it types nothing to change.
  bool retypeInThai(Control& c, QKeyEvent* key);
  void activate(Window& w);
  // Gives every control of window n its accessible name (ui/spoken) after a change that can
  // alter one: a text, a font, a spoken name.
  void nameControls(int n);
  // Under a window manager: until the newly shown window stands framed at outer.
  void waitForFrame(QWidget& widget, const QRect& outer, QMargins placedWith);

  bool withBackdrop_;
  std::unique_ptr<QWidget> backdrop_;  // before windows_: the windows are its children
  std::unique_ptr<QLabel> progress_;
  mutable std::map<FontId, QFont> fonts_;  // made from fontDescs_ when first asked for
  std::map<FontId, FontDesc> fontDescs_;  // as the field rules measure them
  std::map<int, Window> windows_;
  std::vector<int> shownOrder_;
  std::deque<Event> queue_;
  std::function<bool()> idle_;
  std::function<void(QAbstractButton*)> answerAlert_;
  int quiet_ = 0;
  bool retyping_ = false;  // the Thai letter of a key is on its way to the field
};

// The offscreen platform's description of one w x h screen without window frames.
std::string offscreenScreenConfig(int width, int height);
// Writes it to a new temporary file and gives the file's name; "" when that fails.
std::string writeOffscreenScreenFile(int width, int height);

}  // namespace ui
