#include "ui/headless/headless_services.h"

#include <algorithm>
#include <cctype>

namespace ui {

HeadlessServices::Window* HeadlessServices::window(int n) {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessServices::Window* HeadlessServices::window(int n) const {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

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

void HeadlessServices::createWindow(int n, const std::string& title, Rect outer) {
  closeWindow(n);
  Window w;
  w.state.number = n;
  w.state.title = title;
  w.state.outer = outer;
  windows_[n] = std::move(w);
}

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

bool HeadlessServices::takesFocus(const Control& c) const { return c.tabStop && !c.state.disabled; }

void HeadlessServices::doShowWindow(int n) {
  Window* w = window(n);
  if (!w) return;
  w->shown = true;
  shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
  shownOrder_.push_back(n);
  // The program's own focus move: nothing is reported.
  w->focus = -1;
  for (std::size_t i = 0; i < w->controls.size(); ++i)
    if (takesFocus(w->controls[i])) {
      w->focus = static_cast<int>(i);
      break;
    }
}

void HeadlessServices::doCloseWindow(int n) {
  windows_.erase(n);
  shownOrder_.erase(std::remove(shownOrder_.begin(), shownOrder_.end(), n), shownOrder_.end());
  // A destroyed window's pending input goes with it.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [n](const Event& e) { return e.window == n; }),
               queue_.end());
}

void HeadlessServices::setText(int n, int id, const std::string& text) {
  if (Control* c = control(n, id)) {
    c->state.text = text;
    if (c->limit >= 0 && c->state.kind == ControlKind::Edit && static_cast<int>(text.size()) > c->limit)
      c->state.text.resize(c->limit);
  }
}

std::string HeadlessServices::text(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->state.text : std::string();
}

void HeadlessServices::setFont(int n, int id, FontId font) {
  if (Control* c = control(n, id)) c->state.font = font;
}

void HeadlessServices::setChecked(int n, int id, bool checked) {
  if (Control* c = control(n, id)) c->state.checked = checked;
}

void HeadlessServices::setEnabled(int n, int id, bool enabled) {
  Window* w = window(n);
  if (Control* c = control(n, id)) {
    c->state.disabled = !enabled;
    if (!enabled && w->focus >= 0 && &w->controls[w->focus] == c) w->focus = -1;
  }
}

void HeadlessServices::setTextLimit(int n, int id, int characters) {
  if (Control* c = control(n, id)) c->limit = characters;
}

void HeadlessServices::appendRow(int n, int id, const std::string& text) {
  if (Control* c = control(n, id)) c->state.rows.push_back(text);
}

std::string HeadlessServices::selectedListText(int n, int id) const {
  const Control* c = control(n, id);
  if (!c || c->selectedRow < 0 || c->selectedRow >= static_cast<int>(c->state.rows.size())) return {};
  return c->state.rows[c->selectedRow];
}

void HeadlessServices::setFocus(int n, int id) {
  Window* w = window(n);
  if (!w) return;
  const int i = indexOf(*w, id);
  if (i >= 0 && !w->controls[i].state.disabled) w->focus = i;
}

void HeadlessServices::doShowPicture(int n, int id, const std::string& file) {
  if (Control* c = control(n, id)) c->picture = file;
}

std::string HeadlessServices::picture(int n, int id) const {
  const Control* c = control(n, id);
  return c ? c->picture : std::string();
}

Event HeadlessServices::waitEvent() {
  while (queue_.empty()) {
    if (!idle_ || !idle_()) return Event{};
  }
  Event e = queue_.front();
  queue_.pop_front();
  return e;
}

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

// --- what the user does ---

int HeadlessServices::activeWindow() const { return shownOrder_.empty() ? 0 : shownOrder_.back(); }

HeadlessServices::Window* HeadlessServices::active() { return window(activeWindow()); }

void HeadlessServices::command(const Window& w, const Control& c, Notify notify) {
  queue_.push_back(Event{EventKind::Command, w.state.number, c.state.id, notify});
}

void HeadlessServices::moveFocus(Window& w, int index) {
  if (index == w.focus) return;
  if (w.focus >= 0 && w.controls[w.focus].state.kind == ControlKind::Edit)
    command(w, w.controls[w.focus], Notify::KillFocus);
  w.focus = index;
  if (index >= 0 && w.controls[index].state.kind == ControlKind::Edit)
    command(w, w.controls[index], Notify::SetFocus);
}

void HeadlessServices::pressRadio(Window& w, int index) {
  for (auto& c : w.controls)
    if (c.state.kind == ControlKind::Radio) c.state.checked = false;
  w.controls[index].state.checked = true;
  command(w, w.controls[index], Notify::Click);
}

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

bool HeadlessServices::type(int id, const std::string& bytes) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0 || w->controls[i].state.kind != ControlKind::Edit) return false;
  if (w->controls[i].state.disabled) return true;
  moveFocus(*w, i);
  for (char ch : bytes) {
    Control& c = w->controls[i];
    if (c.limit >= 0 && static_cast<int>(c.state.text.size()) >= c.limit) continue;
    c.state.text += ch;
    command(*w, c, Notify::Change);
  }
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
  c.state.text = c.limit >= 0 ? bytes.substr(0, c.limit) : bytes;
  command(*w, c, Notify::Change);
  return true;
}

bool HeadlessServices::focus(int id) {
  Window* w = active();
  if (!w) return false;
  const int i = indexOf(*w, id);
  if (i < 0) return false;
  if (!w->controls[i].state.disabled) moveFocus(*w, i);
  return true;
}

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

bool HeadlessServices::close() {
  Window* w = active();
  if (!w) return false;
  queue_.push_back(Event{EventKind::Close, w->state.number, 0, Notify::Click});
  return true;
}

bool HeadlessServices::key(const std::string& name) {
  Window* w = active();
  if (!w) return false;
  const int n = static_cast<int>(w->controls.size());
  Control* focused = w->focus >= 0 ? &w->controls[w->focus] : nullptr;
  if (name == "Escape") {
    queue_.push_back(Event{EventKind::Command, w->state.number, 2, Notify::Click});
    return true;
  }
  if (name == "Tab" || name == "Backtab") {
    const int step = name == "Tab" ? 1 : n - 1;
    for (int k = 1; k <= n; ++k) {
      const int i = ((w->focus < 0 ? (step == 1 ? -1 : 0) : w->focus) + k * step + n) % n;
      if (takesFocus(w->controls[i])) {
        moveFocus(*w, i);
        break;
      }
    }
    return true;
  }
  if (name == "Enter" || name == "Space") {
    if (!focused) return true;
    if (focused->state.kind == ControlKind::Button || focused->state.kind == ControlKind::Picture)
      command(*w, *focused, Notify::Click);
    else if (focused->state.kind == ControlKind::Radio && name == "Space")
      pressRadio(*w, w->focus);
    else if (focused->state.kind == ControlKind::List && name == "Enter" && focused->selectedRow >= 0)
      command(*w, *focused, Notify::Click);
    return true;
  }
  if (name == "Up" || name == "Down") {
    if (!focused) return true;
    const int step = name == "Down" ? 1 : -1;
    if (focused->state.kind == ControlKind::List) {
      const int rows = static_cast<int>(focused->state.rows.size());
      if (rows > 0) focused->selectedRow = std::clamp(focused->selectedRow + step, 0, rows - 1);
      return true;
    }
    if (focused->state.kind == ControlKind::Radio) {
      // Arrow keys walk the window's option buttons, wrapping, and choose the one reached.
      for (int k = 1; k < n; ++k) {
        const int i = (w->focus + k * step + n) % n;
        const Control& c = w->controls[i];
        if (c.state.kind == ControlKind::Radio && !c.state.disabled) {
          moveFocus(*w, i);
          pressRadio(*w, i);
          break;
        }
      }
    }
    return true;
  }
  if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(name[4])));
    for (int i = 0; i < n; ++i) {
      const Control& c = w->controls[i];
      const std::string& t = c.state.text;
      const auto amp = t.find('&');
      if (amp == std::string::npos || amp + 1 >= t.size() || c.state.disabled) continue;
      if (std::tolower(static_cast<unsigned char>(t[amp + 1])) != wanted) continue;
      if (c.state.kind == ControlKind::Button) {
        moveFocus(*w, i);
        command(*w, c, Notify::Click);
      } else if (c.state.kind == ControlKind::Radio) {
        moveFocus(*w, i);
        pressRadio(*w, i);
      }
      return true;
    }
    return true;
  }
  return false;
}

}  // namespace ui
