// The translation between Qt's key events and the keyboard rules (ui/keyboard): which key
// press the rules see, and the key press a script's key name sends to the widgets.
#pragma once

#include <QString>
#include <Qt>
#include <optional>
#include <string>

#include "ui/keyboard/keyboard.h"

namespace ui {

// A shift, control, alt or meta key pressed alone.
bool isModifierKey(int key);

// The rules' key for a Qt key press in a numbered window, or nullopt for the keys the rules
// leave to the widget (typed characters, and Tab or Space with Control or Alt). Left and
// Right are Up and Down, as on the desktop.
std::optional<keyboard::KeyPress> rulesKey(int key, Qt::KeyboardModifiers modifiers);

// What a typed key gives under the Kedmanee layout (keyboard::kedmanee), or "" when it
// gives nothing to change: a key with Control or Alt, a character of a Thai layout. With the
// X key code of the press (xKeycode > 0, as xcb and Wayland report it) the key's place
// decides, whatever Latin layout the desktop has, so that ก is on the key where a Thai
// keyboard has it even on a German or French one; without it, the character as on a US
// keyboard.
QString kedmaneeText(const QString& text, Qt::KeyboardModifiers modifiers, unsigned xKeycode);

// The Qt key and modifiers a keyboard sends for a key of the rules.
struct QtKeyPress {
  int key = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
QtKeyPress qtKeyFor(const keyboard::KeyPress& key);

}  // namespace ui
