/*
 * Simulates windows and their controls in memory, both as the program sets them up and as a user
 * works them. The program's calls change the state without queuing events; the user's actions go
 * to the window shown last and queue the events that follow from them, which waitEvent and
 * pollEvent hand out in order. Callers name controls by id, but focus and the keyboard rules use
 * positions in the control vector. A window has to be created before controls are added, and shown
 * before it can take input.
 */
#include "ui/headless/headless_services.h"

#include <algorithm>

#include "core/codepage.h"

namespace ui {

HeadlessServices::Window* HeadlessServices::window(int n) {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessServices::Window* HeadlessServices::window(int n) const {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

// Position of the first control with this id, or -1. If an id is added twice, the later control is
// never reached by id.
int HeadlessServices::indexOf(const Window& w, int id) const {
  for (std::size_t i = 0; i < w.controls.size(); ++i)
    if (w.controls[i].state.id == id) return static_cast<int>(i);
  return -1;
}

HeadlessServices::Control* HeadlessServices::control(int n, int id) {
  Window* w = window(n);
  if (!w) return nullptr;
  const int i = indexOf(*w, id);
  return i < 0 ? nullptr : &w->controls[i];
}

const HeadlessServices::Control* HeadlessServices::control(int n, int id) const {
  const Window* w = window(n);
  if (!w) return nullptr;
  const int i = indexOf(*w, id);
  return i < 0 ? nullptr : &w->controls[i];
}

// A window already open under n is closed first, so the new one starts without old controls. It is
// not in shownOrder_ yet and becomes active only when shown.
void HeadlessServices::createWindow(int n, const std::string& title, Rect outer) {
  closeWindow(n);
  Window w;
  w.state.number = n;
  w.state.title = title;
  w.state.outer = outer;
  windows_[n] = std::move(w);
}

// The control goes to the end of the vector, so positions already held in focus stay valid.
void HeadlessServices::addControl(int n, int id, ControlKind kind, const std::string& caption, Rect rect,
                                  bool tabStop) {
  Window* w = window(n);
  if (!w) return;
  Control c;
  c.state.id = id;
  c.state.kind = kind;
  c.state.rect = rect;
  c.state.text = caption;
  c.tabStop = tabStop;
  w->controls.push_back(std::move(c));
}

// One view per control, in the order of w.controls. The index in a keyboard action can therefore
// be used on w.controls directly; skipping a control here would send keys to the wrong one. The
// Enter button is stored as an id and becomes a position here, or -1 if none is set or no control
// has that id.
std::vector<keyboard::ControlView> HeadlessServices::views(const Window& w) const {
  std::vector<keyboard::ControlView> v;
  for (const Control& c : w.controls)
    v.push_back({c.state.kind, c.tabStop, !c.state.disabled, c.state.text, c.selectedRow,
                 static_cast<int>(c.state.rows.size()), keyboard::lastFilledRow(c.state.rows), c.state.rect,
                 c.enterButton ? indexOf(w, c.enterButton) : -1});
  return v;
}

int HeadlessServices::capacity(const Control& c) const {
  const auto font = fonts_.find(c.state.font);
  // A font id that was never created is measured as the system font.
  const FontDesc desc = c.state.font == FontId::System || font == fonts_.end() ? keyboard::systemFont() : font->second;
  return keyboard::capacity(c.rule, c.state.rect.w, desc);
}

// Called after every program change to text, font or rule, since each can leave the text longer
// than the field holds. The end is cut off and the start kept.
void HeadlessServices::keepCapacity(Control& c) const {
  if (c.state.kind != ControlKind::Edit) return;
  const auto most = static_cast<std::size_t>(capacity(c));
  if (c.state.text.size() > most) c.state.text.resize(most);
}

void HeadlessServices::doShowWindow(int n) {
  Window* w = window(n);
  if (!w) return;
  w->shown = true;
  // Taken out before it is added again, so a number occurs once and the last entry is the active
  // window: with 1, 2 shown, showing 1 again gives 2, 1.
  shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
  shownOrder_.push_back(n);
  // The program's own focus move: nothing is reported.
  w->focus = keyboard::firstTabStop(views(*w));
}

void HeadlessServices::doCloseWindow(int n) {
  windows_.erase(n);
  // If this window was active, the one shown before it becomes active again.
  shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
  // A destroyed window's pending input goes with it.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [n](const Event& e) { return e.window == n; }),
               queue_.end());
}

// No Change is queued: that event is for typing and pasting, so a program that sets text while
// handling a Change does not trigger another.
void HeadlessServices::setText(int n, int id, const std::string& text) {
  if (Control* c = control(n, id)) {
    c->state.text = text;
    keepCapacity(*c);
  }
}

std::string HeadlessServices::text(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->state.text : std::string();
}

void HeadlessServices::setFont(int n, int id, FontId font) {
  if (Control* c = control(n, id)) {
    c->state.font = font;
    keepCapacity(*c);
  }
}

void HeadlessServices::setChecked(int n, int id, bool checked) {
  if (Control* c = control(n, id)) c->state.checked = checked;
}

void HeadlessServices::setEnabled(int n, int id, bool enabled) {
  Window* w = window(n);
  if (Control* c = control(n, id)) {
    c->state.disabled = !enabled;
    // A disabled control can't keep the focus. It is dropped without a KillFocus, and typeKeys
    // then returns false until another edit field gets the focus. Here w is not null, because
    // control found its window.
    if (!enabled && w->focus >= 0 && &w->controls[w->focus] == c) w->focus = -1;
  }
}

// Keeps the button's id, not its position, so the button may be added after the field.
void HeadlessServices::setEnterButton(int n, int field, int button) {
  Control* c = control(n, field);
  if (c && c->state.kind == ControlKind::Edit) c->enterButton = button;
}

void HeadlessServices::setTextLimit(int n, int id, int characters) {
  if (Control* c = control(n, id)) {
    c->rule.limit = keyboard::limitFor(characters);
    keepCapacity(*c);
  }
}

void HeadlessServices::setFitsWidth(int n, int id) {
  if (Control* c = control(n, id)) {
    c->rule.fitsWidth = true;
    keepCapacity(*c);
  }
}

void HeadlessServices::appendRow(int n, int id, const std::string& text) {
  if (Control* c = control(n, id)) c->state.rows.push_back(text);
}

std::string HeadlessServices::selectedListText(int n, int id) const {
  const Control* c = control(n, id);
  // No row is selected at first (-1), which gives an empty string.
  if (!c || c->selectedRow < 0 || c->selectedRow >= static_cast<int>(c->state.rows.size())) return {};
  return c->state.rows[c->selectedRow];
}

// Sets the position directly instead of through moveFocus, so no focus events are queued. An
// unknown or disabled control leaves the focus where it was.
void HeadlessServices::setFocus(int n, int id) {
  Window* w = window(n);
  if (!w) return;
  const int i = indexOf(*w, id);
  if (i >= 0 && !w->controls[i].state.disabled) w->focus = i;
}

void HeadlessServices::doShowPicture(int n, int id, const std::string& file) {
  if (Control* c = control(n, id)) c->picture = file;
}

void HeadlessServices::doShowPlot(int n, int id, const Plot& plot) {
  Control* c = control(n, id);
  if (!c || c->state.kind != ControlKind::Plot) return;
  c->plot = plot;
  // The summary becomes the control's text, so text() and windowState() show what the plot says.
  c->state.text = plot.summary;
}

const Plot* HeadlessServices::plot(int n, int id) const {
  const Control* c = control(n, id);
  return c && c->state.kind == ControlKind::Plot ? &c->plot : nullptr;
}

std::string HeadlessServices::picture(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->picture : std::string();
}

// With nothing queued, the idle handler gets the chance to supply input and is asked again until
// an event is there. Without a handler, or once it returns false, a default Event is returned. A
// handler that keeps returning true without queuing anything would keep this loop running.
Event HeadlessServices::waitEvent() {
  while (queue_.empty()) {
    if (!idle_ || !idle_()) return Event{};
  }
  Event e = queue_.front();
  queue_.pop_front();
  return e;
}

std::optional<Event> HeadlessServices::pollEvent() {
  if (queue_.empty()) return std::nullopt;
  Event e = queue_.front();
  queue_.pop_front();
  return e;
}

// A copy for the caller. Focus is worked out at this moment: each window remembers its own focused
// position, but only the active window reports a control as focused.
WindowState HeadlessServices::windowState(int n) const {
  const Window* w = window(n);
  if (!w) return {};
  WindowState s = w->state;
  for (std::size_t i = 0; i < w->controls.size(); ++i) {
    ControlState c = w->controls[i].state;
    c.focused = static_cast<int>(i) == w->focus && activeWindow() == n;
    s.controls.push_back(std::move(c));
  }
  return s;
}

void HeadlessServices::setSpokenName(int n, int id, const std::string& utf8) {
  if (Control* c = control(n, id)) c->state.spokenName = utf8;
}

// --- what the user does ---

namespace {

// A byte typed into a field in the Thai font, read by the Kedmanee layout: the layout's
// character in the Thai code page. Bytes above ASCII are Thai already.
char kedmaneeByte(char typed) {
  if (static_cast<unsigned char>(typed) >= 0x80) return typed;
  const char32_t c = keyboard::kedmanee(static_cast<unsigned char>(typed));
  // The layout can also give an ASCII character, which is the same byte in the Thai code page.
  if (c < 0x80) return static_cast<char>(c);
  std::string utf8;
  core::appendUtf8(utf8, c);
  const std::string bytes = core::fromUtf8(utf8, core::CodePage::Thai);
  // A character that does not convert to exactly one byte leaves the typed byte as it was.
  return bytes.size() == 1 ? bytes[0] : typed;
}

}  // namespace

// 0 stands for no window shown.
int HeadlessServices::activeWindow() const { return shownOrder_.empty() ? 0 : shownOrder_.back(); }

HeadlessServices::Window* HeadlessServices::active() { return window(activeWindow()); }

void HeadlessServices::command(const Window& w, const Control& c, Notify notify) {
  queue_.push_back(Event{EventKind::Command, w.state.number, c.state.id, notify});
}

// The field losing the focus is reported before the one gaining it, and moving to the control that
// already has it reports nothing. Other kinds of control change focus without an event.
void HeadlessServices::moveFocus(Window& w, int index) {
  if (index == w.focus) return;
  if (w.focus >= 0 && w.controls[w.focus].state.kind == ControlKind::Edit)
    command(w, w.controls[w.focus], Notify::KillFocus);
  w.focus = index;
  if (index >= 0 && w.controls[index].state.kind == ControlKind::Edit)
    command(w, w.controls[index], Notify::SetFocus);
}

// All radio buttons of a window form one group. Click is queued even if the button was already
// checked.
void HeadlessServices::pressRadio(Window& w, int index) {
  for (auto& c : w.controls)
    if (c.state.kind == ControlKind::Radio) c.state.checked = false;
  w.controls[index].state.checked = true;
  command(w, w.controls[index], Notify::Click);
}

// False means there is no active window or no such control; a disabled control is found but
// ignores the click, so the result is true.
bool HeadlessServices::click(int id) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0) return false;
  Control& c = w->controls[i];
  if (c.state.disabled) return true;
  switch (c.state.kind) {
    case ControlKind::Button:
    case ControlKind::Picture:
      // Focus moves before the click is queued. Leaving edit field 5 for button 7 queues KillFocus
      // for 5, then Click for 7, so the program can deal with the field first.
      moveFocus(*w, i);
      command(*w, c, Notify::Click);
      return true;
    case ControlKind::Radio:
      moveFocus(*w, i);
      pressRadio(*w, i);
      return true;
    case ControlKind::Edit:
    case ControlKind::List:
      moveFocus(*w, i);
      return true;
    default:
      return true;  // static texts and group boxes take no clicks
  }
}

// Bytes are added one at a time, each with its own Change. If a field holding "ab" has room for
// three, typing "xyz" leaves "abx" and queues one Change.
void HeadlessServices::typeInto(Window& w, int index, const std::string& bytes) {
  for (char typed : bytes) {
    Control& c = w.controls[index];
    const char ch = c.state.font == FontId::Thai && kedmaneeTyping() ? kedmaneeByte(typed) : typed;
    // A full field takes no more; nothing changed, nothing is reported.
    if (static_cast<int>(c.state.text.size()) >= capacity(c)) continue;
    c.state.text += ch;
    command(w, c, Notify::Change);
  }
}

bool HeadlessServices::type(int id, const std::string& bytes) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0 || w->controls[i].state.kind != ControlKind::Edit) return false;
  if (w->controls[i].state.disabled) return true;
  moveFocus(*w, i);
  typeInto(*w, i, bytes);
  return true;
}

// Goes to whichever control has the focus and, unlike type, never moves it; false if that is not
// an edit field.
bool HeadlessServices::typeKeys(const std::string& bytes) {
  Window* w = active();
  if (!w || w->focus < 0 || w->controls[w->focus].state.kind != ControlKind::Edit) return false;
  typeInto(*w, w->focus, bytes);
  return true;
}

bool HeadlessServices::paste(int id, const std::string& bytes) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0 || w->controls[i].state.kind != ControlKind::Edit) return false;
  Control& c = w->controls[i];
  if (c.state.disabled) return true;
  moveFocus(*w, i);
  // Pasting replaces the whole text, cut to what fits, and queues a single Change. The bytes are
  // taken as they are, without the Kedmanee layout.
  c.state.text = bytes.substr(0, static_cast<std::size_t>(capacity(c)));
  command(*w, c, Notify::Change);
  return true;
}

bool HeadlessServices::focus(int id) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0) return false;
  if (keyboard::takesFocus(views(*w)[i])) moveFocus(*w, i);
  return true;
}

// Rows count from 1 here and from 0 in selectedRow, so row 1 is stored as 0. A row outside the
// list is refused before the focus moves, and an empty list refuses every row.
bool HeadlessServices::select(int id, int row) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0 || w->controls[i].state.kind != ControlKind::List) return false;
  Control& c = w->controls[i];
  if (row < 1 || row > static_cast<int>(c.state.rows.size())) return false;
  moveFocus(*w, i);
  c.selectedRow = row - 1;
  command(*w, c, Notify::Click);
  return true;
}

// Only asks: the window stays open and active until the program handles the event and closes it.
bool HeadlessServices::close() {
  Window* w = active();
  if (!w) return false;
  queue_.push_back(Event{EventKind::Close, w->state.number, 0, Notify::Click});
  return true;
}

// False means no active window or an unknown key name. A known key that has no effect still
// returns true.
bool HeadlessServices::key(const std::string& name) {
  Window* w = active();
  const auto key = keyboard::keyNamed(name);
  if (!w || !key) return false;
  const keyboard::Action a = keyboard::actionFor(views(*w), w->focus, *key);
  switch (a.act) {
    case keyboard::Act::Nothing:
      break;
    case keyboard::Act::Leave:
      // Queued under the id LeaveButton without looking for such a control in the window.
      queue_.push_back(Event{EventKind::Command, w->state.number, LeaveButton, Notify::Click});
      break;
    case keyboard::Act::Focus:
      moveFocus(*w, a.index);
      break;
    case keyboard::Act::Press:
      // Press moves the focus to the control first; PressInPlace below leaves it where it is.
      moveFocus(*w, a.index);
      if (w->controls[a.index].state.kind == ControlKind::Radio)
        pressRadio(*w, a.index);
      else
        command(*w, w->controls[a.index], Notify::Click);
      break;
    case keyboard::Act::PressInPlace:
    case keyboard::Act::ListCommand:
      command(*w, w->controls[a.index], Notify::Click);
      break;
    case keyboard::Act::SelectRow:
      // Moving through a list by key changes the row without queuing an event, whereas select also
      // queues a Click.
      w->controls[a.index].selectedRow = a.row;
      break;
    case keyboard::Act::ToControl:
      // A blank or a character is typed into the field; the arrows only move its caret.
      if (key->key == keyboard::Key::Space) typeInto(*w, a.index, " ");
      if (key->key == keyboard::Key::Character && w->controls[a.index].state.kind == ControlKind::Edit)
        typeInto(*w, a.index, std::string(1, key->letter));
      break;
  }
  return true;
}

}  // namespace ui
