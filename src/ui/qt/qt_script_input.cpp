#include "ui/qt/qt_script_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include "ui/keyboard/keyboard.h"
#include "ui/qt/qt_keyboard.h"

namespace ui {
namespace {

QPoint center(const QWidget* w) { return w->rect().center(); }

// A mouse click as the platform delivers it: at a point of the window, so the widget on
// top at that point receives it.
void clickAt(QWidget* widget, QPoint local) {
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, local));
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
  QTest::keyClick(edit, Qt::Key_End);
  for (QChar ch : shownText(bytes, font)) QTest::sendKeyEvent(QTest::Click, edit, keyFor(ch), QString(ch), Qt::NoModifier);
}

}  // namespace

void QtScriptInput::setIdleHandler(std::function<bool()> idle) {
  services_.setIdleHandler(std::move(idle));
  services_.setAlertAnswer([](QAbstractButton* ok) { QTest::mouseClick(ok, Qt::LeftButton); });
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
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (bytes.empty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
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
  QTest::keyClick(to, static_cast<Qt::Key>(press.key), press.modifiers);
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
