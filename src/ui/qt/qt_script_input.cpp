#include "ui/qt/qt_script_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWindow>

#include "ui/keyboard/keyboard.h"
#include "ui/qt/qt_keyboard.h"

namespace ui {
namespace {

QPoint center(const QWidget* w) { return w->rect().center(); }

// A mouse click as the platform delivers it: a press and a release at a point of the
// window, so the widget on top at that point receives it and takes the focus as a click
// gives it. Made from Qt's public events, so that the program needs no test library.
void clickAt(QWidget* widget, QPoint local) {
  // Far apart in time, so that no two clicks make a double click.
  static quint64 time = 0;
  time += 10000;
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  const QPointF at = widget->mapTo(top, local);
  const QPointF global = top->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  press.setTimestamp(time);
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  release.setTimestamp(time + 1);
  QCoreApplication::sendEvent(window, &release);
}

// A key pressed and released on a widget, as a keyboard sends it: the shortcut check first
// (the window services claim the mnemonics there, so that Qt's own shortcuts for "&"
// captions never act), then the press and the release.
void keyClick(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
  QCoreApplication::sendEvent(to, &shortcut);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(to, &release);
}

// The key code a keyboard sends with a character: Qt's key codes are the upper-case code
// points for Latin letters and the code point for others.
Qt::Key keyFor(QChar ch) {
  if (ch == u' ') return Qt::Key_Space;
  return static_cast<Qt::Key>(ch.toUpper().unicode());
}

// One key per character at the end of the field's text, as the keyboard layout of the
// field's script gives it.
void typeAtEnd(QWidget* edit, const std::string& bytes, FontId font) {
  keyClick(edit, Qt::Key_End);
  for (QChar ch : shownText(bytes, font)) keyClick(edit, keyFor(ch), Qt::NoModifier, QString(ch));
}

}  // namespace

void QtScriptInput::setIdleHandler(std::function<bool()> idle) {
  services_.setIdleHandler(std::move(idle));
  services_.setAlertAnswer([](QAbstractButton* ok) { clickAt(ok, center(ok)); });
}

std::optional<QtScriptInput::Target> QtScriptInput::target(int id) {
  QCoreApplication::processEvents();
  const int n = services_.activeWindow();
  for (const ControlState& c : services_.windowState(n).controls)
    if (c.id == id) return Target{c, services_.controlWidget(n, id)};
  return std::nullopt;
}

bool QtScriptInput::click(int id) {
  const auto c = target(id);
  if (!c) return false;
  if (c->state.disabled || c->state.kind == ControlKind::Static || c->state.kind == ControlKind::Group) return true;
  // A list box clicked on its border takes the focus without choosing a row.
  clickAt(c->widget, c->state.kind == ControlKind::List ? QPoint(0, 0) : center(c->widget));
  return true;
}

bool QtScriptInput::type(int id, const std::string& bytes) {
  const auto c = target(id);
  if (!c || c->state.kind != ControlKind::Edit) return false;
  if (c->state.disabled) return true;
  clickAt(c->widget, center(c->widget));
  typeAtEnd(c->widget, bytes, c->state.font);
  return true;
}

bool QtScriptInput::typeKeys(const std::string& bytes) {
  QCoreApplication::processEvents();
  const int n = services_.activeWindow();
  for (const ControlState& c : services_.windowState(n).controls) {
    if (!c.focused) continue;
    if (c.kind != ControlKind::Edit) return false;
    typeAtEnd(services_.controlWidget(n, c.id), bytes, c.font);
    return true;
  }
  return false;
}

bool QtScriptInput::paste(int id, const std::string& bytes) {
  const auto c = target(id);
  if (!c || c->state.kind != ControlKind::Edit) return false;
  if (c->state.disabled) return true;
  QWidget* edit = c->widget;
  clickAt(edit, center(edit));
  keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (bytes.empty()) {
    keyClick(edit, Qt::Key_Delete);
  } else {
    // The whole text arrives at once, as an input method commits it.
    QInputMethodEvent commit;
    commit.setCommitString(shownText(bytes, c->state.font));
    QApplication::sendEvent(edit, &commit);
  }
  return true;
}

bool QtScriptInput::focus(int id) {
  const auto c = target(id);
  if (!c) return false;
  keyboard::ControlView view;
  view.kind = c->state.kind;
  view.enabled = !c->state.disabled;
  if (keyboard::takesFocus(view)) c->widget->setFocus(Qt::OtherFocusReason);
  return true;
}

bool QtScriptInput::key(const std::string& name) {
  const auto key = keyboard::keyNamed(name);
  QCoreApplication::processEvents();
  const int n = services_.activeWindow();
  if (!key || n == 0) return false;
  QWidget* to = services_.windowWidget(n);
  for (const ControlState& c : services_.windowState(n).controls)
    if (c.focused) to = services_.controlWidget(n, c.id);
  const QtKeyPress press = qtKeyFor(*key);
  // A printable key brings its character, as a keyboard's does (a blank for Space).
  QString text;
  if (press.key >= 0x20 && press.key <= 0x7e) {
    const QChar ch(press.key);
    text = (press.modifiers & Qt::ShiftModifier) ? QString(ch) : QString(ch.toLower());
  }
  keyClick(to, static_cast<Qt::Key>(press.key), press.modifiers, text);
  return true;
}

bool QtScriptInput::select(int id, int row) {
  const auto c = target(id);
  if (!c || c->state.kind != ControlKind::List) return false;
  auto* list = static_cast<QListWidget*>(c->widget);
  if (row < 1 || row > list->count()) return false;
  QListWidgetItem* item = list->item(row - 1);
  services_.quietly([&] { list->scrollToItem(item); });  // the user scrolls the row into view first
  clickAt(list->viewport(), list->visualItemRect(item).center());
  return true;
}

bool QtScriptInput::close() {
  QCoreApplication::processEvents();
  QWidget* w = services_.windowWidget(services_.activeWindow());
  if (!w) return false;
  // The window system's close request, as the close box sends it.
  w->windowHandle()->close();
  return true;
}

}  // namespace ui
