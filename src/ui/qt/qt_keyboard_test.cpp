#include "ui/qt/qt_keyboard.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Kedmanee typing from Qt's key presses: by the key's place when the platform reports its X
// key code (so a German keyboard's Z, where a US one has Y, still types ั), else by the
// character; Thai letters, blanks and keys with Control or Alt stay as they are.
TEST(QtKeyboard, KedmaneeTextOfAKeyPress) {
  const struct {
    const char* what;
    QString text;
    Qt::KeyboardModifiers modifiers;
    unsigned xKeycode;
    QString expected;
  } cases[] = {
      {"d by its character", "d", Qt::NoModifier, 0, QString::fromUtf8("ก")},
      {"Shift+c by its character", "C", Qt::ShiftModifier, 0, QString::fromUtf8("ฉ")},
      {"the key of US d, whatever it says", "s", Qt::NoModifier, 40, QString::fromUtf8("ก")},
      {"German z on the US y key", "z", Qt::NoModifier, 29, QString::fromUtf8("ั")},
      {"German Shift+z on the US y key", "Z", Qt::ShiftModifier, 29, QString::fromUtf8("ํ")},
      {"French a on the US q key", "a", Qt::NoModifier, 24, QString::fromUtf8("ๆ")},
      {"the key left of 1, shifted", "~", Qt::ShiftModifier, 49, "%"},
      {"backslash key", "\\", Qt::NoModifier, 51, QString::fromUtf8("ฃ")},
      {"slash key, shifted", "?", Qt::ShiftModifier, 61, QString::fromUtf8("ฦ")},
      {"a keypad digit by its character", "5", Qt::KeypadModifier, 84, QString::fromUtf8("ถ")},
      {"a Thai layout's letter", QString::fromUtf8("ก"), Qt::NoModifier, 40, ""},
      {"a German umlaut", QString::fromUtf8("ä"), Qt::NoModifier, 48, ""},
      {"the space bar", " ", Qt::NoModifier, 65, ""},
      {"Control+d", "\x04", Qt::ControlModifier, 40, ""},
      {"Alt+d", "d", Qt::AltModifier, 40, ""},
      {"Backspace", "\b", Qt::NoModifier, 22, ""},
      {"no text", "", Qt::NoModifier, 40, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kedmaneeText(c.text, c.modifiers, c.xKeycode).toStdString(), c.expected.toStdString()) << c.what;
}

}  // namespace
}  // namespace ui
