#include "ui/qt/qt_keyboard.h"

#include <cctype>
#include <string_view>

namespace ui {

using keyboard::Key;
using keyboard::KeyPress;

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

std::optional<KeyPress> rulesKey(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
  const bool control = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  if (key == Qt::Key_Escape) return KeyPress{Key::Escape};
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !control && !alt)
    return KeyPress{key == Qt::Key_Tab && !(mods & Qt::ShiftModifier) ? Key::Tab : Key::Backtab};
  if (alt && !control && key > 32 && key < 127)
    return KeyPress{Key::Mnemonic, static_cast<char>(std::tolower(key))};
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return KeyPress{Key::Enter};
  if (key == Qt::Key_Space && !mods) return KeyPress{Key::Space};
  if (key == Qt::Key_Up || key == Qt::Key_Left) return KeyPress{Key::Up};
  if (key == Qt::Key_Down || key == Qt::Key_Right) return KeyPress{Key::Down};
  if (key == Qt::Key_Home && !mods) return KeyPress{Key::Home};
  if (key == Qt::Key_End && !mods) return KeyPress{Key::End};
  if (!control && !alt && key > 32 && key < 127)
    return KeyPress{Key::Character, static_cast<char>(std::tolower(key))};
  return std::nullopt;
}

namespace {

// The character a US keyboard gives at an X key code (evdev code + 8), or 0 off the keys
// that type characters.
char usCharacterAt(unsigned xKeycode, bool shift) {
  static constexpr struct {
    unsigned first;
    const char* plain;
    const char* shifted;
  } rows[] = {{10, "1234567890-=", "!@#$%^&*()_+"}, {24, "qwertyuiop[]", "QWERTYUIOP{}"},
              {38, "asdfghjkl;'`", "ASDFGHJKL:\"~"}, {51, "\\zxcvbnm,./", "|ZXCVBNM<>?"}};
  for (const auto& row : rows) {
    const std::string_view keys = shift ? row.shifted : row.plain;
    if (xKeycode >= row.first && xKeycode < row.first + keys.size()) return keys[xKeycode - row.first];
  }
  return 0;
}

}  // namespace

QString kedmaneeText(const QString& text, Qt::KeyboardModifiers modifiers, unsigned xKeycode) {
  const Qt::KeyboardModifiers mods = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (mods != Qt::NoModifier || text.size() != 1) return {};
  char32_t typed = text.at(0).unicode();
  // Only what a Latin layout gives is read by the Thai one.
  if (typed <= 0x20 || typed >= 0x7F) return {};
  if (const char us = usCharacterAt(xKeycode, modifiers & Qt::ShiftModifier)) typed = static_cast<unsigned char>(us);
  const char32_t thai = keyboard::kedmanee(typed);
  return QString::fromUcs4(&thai, 1);
}

QtKeyPress qtKeyFor(const KeyPress& key) {
  switch (key.key) {
    case Key::Escape: return {Qt::Key_Escape};
    case Key::Enter: return {Qt::Key_Return};
    case Key::Space: return {Qt::Key_Space};
    case Key::Tab: return {Qt::Key_Tab};
    case Key::Backtab: return {Qt::Key_Backtab, Qt::ShiftModifier};
    case Key::Up: return {Qt::Key_Up};
    case Key::Down: return {Qt::Key_Down};
    case Key::Home: return {Qt::Key_Home};
    case Key::End: return {Qt::Key_End};
    case Key::Mnemonic: return {std::toupper(static_cast<unsigned char>(key.letter)), Qt::AltModifier};
    case Key::Character: return {std::toupper(static_cast<unsigned char>(key.letter))};
  }
  return {};
}

}  // namespace ui
