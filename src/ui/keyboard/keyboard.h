// The desktop's keyboard and focus rules, written once for both window backends: which
// control the user can put the focus on, where Tab and Backtab go, how the arrow keys walk
// the option buttons, which control a mnemonic presses, what Escape, Enter and Space do, and
// how many characters an edit field keeps. Pure: a backend describes its controls, asks what
// a key does, and carries the answer out with its own widgets, so that both backends keep
// the same focus and the same text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/window_services.h"

namespace ui::keyboard {

// What the rules see of one control of the active window, in creation order.
struct ControlView {
  ControlKind kind = ControlKind::Static;
  bool tabStop = false;
  bool enabled = true;
  std::string caption;  // a mnemonic is the character after its '&'
  // List boxes: the selected row (from 0, -1 for none), how many rows there are, and the
  // last row that is not blank (-1 for none).
  int selectedRow = -1;
  int rowCount = 0;
  int lastFilledRow = -1;
  Rect rect;  // where it stands: push buttons side by side make a row the arrows walk
  // Edit fields: the index of the push button that Enter in the field presses, or -1.
  int enterButton = -1;
};

// The last row of a list that is not blank (blanks only), or -1.
int lastFilledRow(const std::vector<std::string>& rows);

// Whether a kind of control can hold the focus at all: every kind but static texts, group
// boxes and plots. Both backends decide by it, the Qt one when it makes the widget.
bool holdsFocus(ControlKind kind);
// Put the focus on by a click or by the script's focus action: every enabled control of a
// kind that holds the focus.
bool takesFocus(const ControlView& c);
// Reached by Tab and Backtab: enabled tab stops.
bool isTabStop(const ControlView& c);
// Where the focus goes when a window is shown: its first tab stop, or -1.
int firstTabStop(const std::vector<ControlView>& controls);

enum class Key { Escape, Enter, Space, Tab, Backtab, Up, Down, Home, End, Mnemonic, Character };
struct KeyPress {
  Key key = Key::Escape;
  char letter = 0;  // Mnemonic: the letter pressed with Alt; Character: the one pressed alone; small
  bool operator==(const KeyPress&) const = default;
};
// The key of a script's key action: Escape, Enter, Space, Tab, Backtab, Up, Down, Home, End,
// Alt+C, or a character C alone (a digit, a letter).
std::optional<KeyPress> keyNamed(const std::string& name);

// What a key press does in the active window. Besides the rules above: a character pressed
// alone, while the focus is on no edit field or list (which take it themselves), presses the
// button whose mnemonic it is, as with Alt; and the arrows on a push button move the focus
// along its row (the push buttons of the same top and height), or along its column (same
// left and width) when it has no row, wrapping.
enum class Act {
  Nothing,
  Leave,        // a command from LeaveButton, whether or not the window has one
  Focus,        // the focus moves to control `index`
  Press,        // the focus moves to control `index` and the control is pressed: a push or
                // picture button reports its click; an option button takes its window's
                // check mark and reports its click
  PressInPlace,  // the push button `index` reports its click, the focus staying where it is
                 // (Enter in a field that has a button to check it)
  ListCommand,  // the list box `index` reports its command for the selected row
  SelectRow,    // the list box `index` selects row `row` (from 0) and shows it, nothing
                // reported
  ToControl,    // the focused control handles the key itself: a blank typed into a field,
                // the caret moved by an arrow
};
struct Action {
  Act act = Act::Nothing;
  int index = -1;
  int row = -1;
  bool operator==(const Action&) const = default;
};
// focus is the index of the focused control, or -1.
Action actionFor(const std::vector<ControlView>& controls, int focus, KeyPress key);

// Thai typing on a keyboard that gives Latin letters: the character the standard Thai
// Kedmanee layout has on the key that gives `typed` on a US keyboard, both levels (a small
// letter and its capital are the two levels of one key); every other character as it is, so
// keys typed with a Thai layout, and blanks, arrive unchanged.
char32_t kedmanee(char32_t typed);

// What an edit field keeps. The program may limit its characters (setTextLimit); without a
// limit the field takes what the widget takes. A field that does not scroll sideways takes
// only what fits its width.
constexpr int WidgetLimit = 32767;
struct FieldRule {
  int limit = WidgetLimit;
  bool fitsWidth = false;
};
// The limit the program asks for; 0 or less leaves the widget's own.
int limitFor(int characters);
// The font a control starts with, as the rules measure it: the desktop's system font.
FontDesc systemFont();
// The width the rules give every character of a font. Both backends measure a field by it,
// so both keep the same text; the headless one has no glyphs to measure.
int characterWidth(const FontDesc& font);
// The most characters a field of the given width keeps in the given font.
int capacity(const FieldRule& rule, int fieldWidth, const FontDesc& font);

}  // namespace ui::keyboard
