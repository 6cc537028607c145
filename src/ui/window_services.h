// The window, control, event and alert services every Vocarro window is built on. Two
// implementations exist: an in-memory one (headless/) for tests and scripted runs, and the
// real desktop on Qt Widgets (qt/). Window code talks to this interface only.
//
// Rules both implementations keep, because the window handlers rely on them:
// - Only what the user does becomes an event; what a handler writes into a control (text,
//   focus, check marks) is never reported back as input.
// - Escape in a numbered window is a command from control 2. Tab and Backtab move the focus
//   along the tab stops in creation order; Up and Down move among option buttons; Space and
//   Enter press the focused push button.
// - Automatic option buttons move their own check mark within their window.
// - An edit field reports each change the user makes and gaining and losing the focus.
// - Clicking a list row, or Enter on the selected row, is the list's command.
// - While a handler blocks, nothing is handled; input that arrives meanwhile is handled
//   afterwards, in order. What a handler showed before blocking stays on screen.
//
// The public operations that a person can see or hear also write the trace line of the
// scenario runner; the implementations provide the do* hooks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/trace.h"

namespace ui {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

enum class ControlKind { Static, Group, Button, Radio, Picture, Edit, List, Plot };
inline const char* kindName(ControlKind kind) {
  constexpr const char* names[] = {"static", "group", "button", "radio", "picture", "edit", "list", "plot"};
  return names[static_cast<int>(kind)];
}

// The three fonts a control can have: the one it starts with, and the program's two.
enum class FontId { System, Ui, Thai };
inline const char* fontName(FontId font) {
  constexpr const char* names[] = {"system", "ui", "thai"};
  return names[static_cast<int>(font)];
}

// A font as the program describes it: cell height and average width in pixels (0: chosen
// from the height), weight 400/500/600, face name, character set (0 Western, 2 symbol: the
// Thai font draws the Thai code page), and pitch and family as given.
struct FontDesc {
  int height = 0;
  int width = 0;
  int weight = 400;
  std::string face;
  int charset = 0;
  bool variablePitch = true;
  bool swissFamily = false;
  bool operator==(const FontDesc&) const = default;
};

// A picture the program describes and the window services draw: lines through points (a
// tone's pitch contour), bars stacked at their places (counts by day), and a grid of shaded
// cells (how often one tone was heard as another). Points are in the plot's own units,
// within its axes' ranges; y grows upwards. Texts are program bytes, drawn in the control's
// font. No window paints by itself: every picture of that kind is a Plot.
struct PlotPoint {
  double x = 0, y = 0;
  bool operator==(const PlotPoint&) const = default;
};
// Guide: a thin, pale line behind the others (the shapes a contour may be read against).
enum class PlotStyle { Line, Dashed, Bars, Guide };
inline const char* plotStyleName(PlotStyle style) {
  constexpr const char* names[] = {"line", "dashed", "bars", "guide"};
  return names[static_cast<int>(style)];
}
// The colours a series or cell can have, by number: both backends and every plot use these.
enum PlotColour { PlotBlue = 0, PlotRed = 1, PlotGreen = 2, PlotOrange = 3, PlotPurple = 4, PlotGrey = 5 };
constexpr int PlotColourCount = 6;
struct PlotSeries {
  PlotStyle style = PlotStyle::Line;
  int colour = PlotBlue;
  std::string label;  // named in the plot's key when not ""
  // Line and Dashed: joined in order. Bars: a bar at each x, y high, standing on the bars
  // that earlier series put at the same x, so series after series make stacked bars.
  std::vector<PlotPoint> points;
  bool operator==(const PlotSeries&) const = default;
};
// One cell of a plot's grid: shaded from white (0) to its full colour (1), with its text.
struct PlotCell {
  double shade = 0;
  int colour = PlotBlue;
  std::string text;
  bool operator==(const PlotCell&) const = default;
};
struct Plot {
  // The axes' ranges and their labels ("" for none).
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  std::string xLabel, yLabel;
  // Labels spread evenly under the plot area from left to right and beside it from the top
  // down, each centred in its equal share: they name a grid's columns and rows, or bars
  // that stand at 0, 1, 2, ... when the x range runs from -0.5 to n - 0.5.
  std::vector<std::string> columnLabels, rowLabels;
  std::vector<PlotSeries> series;
  // A grid of columns x rows cells over the plot area, row by row from the top; empty for
  // none.
  int columns = 0, rows = 0;
  std::vector<PlotCell> cells;
  // What the picture shows, in words: the control's text, which a dump shows and a screen
  // reader speaks, since a picture says nothing to someone who cannot see it.
  std::string summary;
  bool operator==(const Plot&) const = default;
};

// One control of a window's layout, in creation order.
struct ControlRow {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::string caption;
  Rect rect;
};

// Push buttons, option buttons and edit fields are tab stops; the other kinds are not.
inline bool isTabStop(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::Radio || kind == ControlKind::Edit;
}

// Every numbered window's leave button, which the Escape key also presses.
constexpr int LeaveButton = 2;

enum class EventKind { Other, Close, Command };
enum class Notify { Click, Change, SetFocus, KillFocus };

struct Event {
  EventKind kind = EventKind::Other;
  int window = 0;   // the numbered window the event belongs to
  int control = 0;  // the control id of a command
  Notify notify = Notify::Click;
  bool isCommand(int id) const { return kind == EventKind::Command && control == id; }
};

enum AlertKind { Exclamation = 1, Question = 2, Stop = 3, Information = 4 };

// What a dump shows of one control.
struct ControlState {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  Rect rect;
  FontId font = FontId::System;
  bool checked = false, focused = false, disabled = false;
  std::string text;               // program bytes
  std::vector<std::string> rows;  // list boxes only
  std::string spokenName;         // what the program says it stands for (UTF-8), or ""
};

struct WindowState {
  int number = 0;
  std::string title;
  Rect outer;
  std::vector<ControlState> controls;
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // The one trace of a scripted run: every line a person would see or hear goes here,
  // including the lines the program writes itself (clips played, files written, the exit).
  void setTrace(core::Trace* trace) { trace_ = trace; }
  void traceLine(const std::string& line) const {
    if (trace_) trace_->line(line);
  }

  // Thai typing on a keyboard that gives Latin letters: while on, what is typed into an edit
  // field in the Thai font is read by the Kedmanee layout (keyboard::kedmanee). Off unless
  // the user asks for it.
  void setKedmaneeTyping(bool on) { kedmaneeTyping_ = on; }
  bool kedmaneeTyping() const { return kedmaneeTyping_; }

  // The screen size in pixels.
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;

  // The backdrop that covers the screen behind the numbered windows.
  virtual void createBackdrop(const std::string& title) = 0;
  virtual void fillBackdrop() = 0;
  // The backdrop's client size, for centring the progress notice.
  virtual int backdropClientWidth() const = 0;
  virtual int backdropClientHeight() const = 0;

  virtual void createFont(FontId which, const FontDesc& desc) = 0;

  // Creates window n (closing an open window n first) at its outer rectangle; it is shown
  // by showWindow once its controls exist.
  virtual void createWindow(int n, const std::string& title, Rect outer) = 0;
  // Controls in creation order, which is the tab order. A control starts with the system
  // font. tabStop and the kind decide what takes the focus.
  virtual void addControl(int window, int id, ControlKind kind, const std::string& caption, Rect rect,
                          bool tabStop) = 0;
  void addControls(int window, const std::vector<ControlRow>& rows) {
    for (const ControlRow& r : rows) addControl(window, r.id, r.kind, r.caption, r.rect, isTabStop(r.kind));
  }
  void showWindow(int n) {
    doShowWindow(n);
    const WindowState w = windowState(n);
    traceLine("open " + std::to_string(n) + " " + core::quoted(w.title) + " " + rectText(w.outer));
  }
  void closeWindow(int n) {
    if (!isOpen(n)) return;
    doCloseWindow(n);
    traceLine("close " + std::to_string(n));
  }
  virtual bool isOpen(int n) const = 0;

  // Writes into a control of window n; a control of a window that is not open is left alone.
  virtual void setText(int window, int id, const std::string& text) = 0;
  virtual std::string text(int window, int id) const = 0;
  virtual void setFont(int window, int id, FontId font) = 0;
  virtual void setChecked(int window, int id, bool checked) = 0;
  virtual void setEnabled(int window, int id, bool enabled) = 0;
  // Enter in edit field `field` presses push button `button` of the same window (the field's
  // check button), the focus staying in the field; 0 for none, as every field starts.
  virtual void setEnterButton(int window, int field, int button) = 0;
  // The most characters the user can type into an edit field.
  virtual void setTextLimit(int window, int id, int characters) = 0;
  // An edit field that does not scroll sideways: it takes only the characters that fit its
  // width in its font.
  virtual void setFitsWidth(int window, int id) = 0;
  virtual void appendRow(int window, int id, const std::string& text) = 0;
  virtual std::string selectedListText(int window, int id) const = 0;
  virtual void setFocus(int window, int id) = 0;
  // What a screen reader says a control stands for where its caption does not say it (a word
  // with its transcription, the state of the picture field), in UTF-8 because it may mix the
  // Thai script with the interface language; "" gives the control its caption back. The
  // names spoken are spokenName's (ui/spoken).
  virtual void setSpokenName(int window, int id, const std::string& utf8) = 0;
  // Shows a picture file (a Windows bitmap) in a picture button; "" shows nothing.
  void showPicture(int window, int id, const std::string& file) {
    if (!isOpen(window)) return;
    doShowPicture(window, id, file);
    traceLine("picture " + std::to_string(id) + " " + (file.empty() ? std::string("none") : file));
  }

  // Shows a picture in plot control id and writes its trace lines (plotLines).
  void showPlot(int window, int id, const Plot& plot) {
    if (!isOpen(window)) return;
    doShowPlot(window, id, plot);
    for (const std::string& line : plotLines(id, plot)) traceLine(line);
  }
  // Shows a picture that changes many times a second (a contour drawn as the learner speaks)
  // without its trace lines; the picture it ends with is shown by showPlot.
  void updatePlot(int window, int id, const Plot& plot) {
    if (isOpen(window)) doShowPlot(window, id, plot);
  }
  // The trace lines of a plot: what it shows, one fact a line, so that a scripted run checks
  // the picture without looking at it.
  static std::vector<std::string> plotLines(int id, const Plot& plot);

  // Puts what the shown windows hold on the screen before the program goes on with work of
  // its own: a window just shown has its first frame painted and handed to the window system.
  // Input meanwhile stays queued for afterwards.
  virtual void paintNow() = 0;

  // Blocks until the next event.
  virtual Event waitEvent() = 0;
  // For a handler that listens (the microphone) and must notice a press meanwhile: puts on
  // screen what it has shown and takes the next event already waiting, without blocking. It
  // never asks a script for its next action, so a scripted run plays its next line only once
  // the handler has returned, on every backend alike.
  virtual std::optional<Event> pollEvent() = 0;

  // A modal message box with one button "OK"; input pending at the call and input meanwhile
  // reach no handler. Returns 1.
  int alert(int kind, const std::string& text) {
    traceLine("alert " + std::to_string(kind) + " " + core::quoted(text));
    doAlert(kind, text);
    return 1;
  }
  // Tells a screen reader at once what just happened (an answer judged, with the counts),
  // wherever the focus is: the desktop speaks it as a notification of window n, and nothing
  // is shown. text is program bytes, as in an alert.
  void announce(int window, const std::string& text) {
    if (!isOpen(window)) return;
    traceLine("announce " + core::quoted(text));
    doAnnounce(window, text);
  }
  void beep() {
    traceLine("beep");
    doBeep();
  }
  // Blocks for ms milliseconds; input meanwhile is handled afterwards.
  void pause(int ms) {
    traceLine("pause " + std::to_string(ms));
    doPause(ms);
  }
  // The notice shown while the dictionary index is built, and its end.
  void showProgress(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
    traceLine("progress " + core::quoted(joined));
    doShowProgress(lines);
  }
  void closeProgress() {
    doCloseProgress();
    traceLine("progress end");
  }

  static std::string rectText(const Rect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
  }

  virtual WindowState windowState(int n) const = 0;

 protected:
  virtual void doShowWindow(int n) = 0;
  virtual void doCloseWindow(int n) = 0;
  virtual void doShowPicture(int window, int id, const std::string& file) = 0;
  // The plot's summary becomes the control's text.
  virtual void doShowPlot(int window, int id, const Plot& plot) = 0;
  virtual void doAlert(int kind, const std::string& text) = 0;
  virtual void doAnnounce(int window, const std::string& text) = 0;
  virtual void doBeep() = 0;
  virtual void doPause(int ms) = 0;
  virtual void doShowProgress(const std::vector<std::string>& lines) = 0;
  virtual void doCloseProgress() = 0;

 private:
  core::Trace* trace_ = nullptr;
  bool kedmaneeTyping_ = false;
};

}  // namespace ui
