/*
 * Checks the pure keyboard rules without any window: small helpers build ControlView lists, and
 * tables pair a focus position and a key with the Action that actionFor must return. Positions in
 * those lists serve as the identity of a control, in the focus given as well as in the Action
 * expected, so reordering a list changes the meaning of its table. Every table row carries a text
 * that is printed when its check fails. The remaining tests cover key names, the Kedmanee layout
 * and how many characters a field keeps.
 */
#include "ui/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <set>

namespace ui::keyboard {
namespace {

using K = ControlKind;

// Sets only the two measures that characterWidth reads; the rest keeps its defaults.
FontDesc font(int height, int width) {
  FontDesc f;
  f.height = height;
  f.width = width;
  return f;
}

// Buttons left with the default rect have the same top and height and so count as one row. A test
// that presses arrows on push buttons therefore has to place them.
ControlView v(K kind, bool tabStop = false, bool enabled = true, std::string caption = "", Rect rect = {}) {
  ControlView c;
  c.kind = kind, c.tabStop = tabStop, c.enabled = enabled, c.caption = std::move(caption), c.rect = rect;
  return c;
}

// A list box with `rows` rows, the last one that is not blank, and the selected one.
ControlView list(int rows, int lastFilled, int selected, bool tabStop = false) {
  ControlView c = v(K::List, tabStop);
  c.rowCount = rows;
  c.lastFilledRow = lastFilled;
  // May lie past lastFilled: the lesson list test selects row 254 while 11 is the last filled one,
  // as a mouse click can.
  c.selectedRow = selected;
  return c;
}

// One window with a control of every kind, a disabled option and button, a text with a
// mnemonic and a picture button that is no tab stop.
const std::vector<ControlView> window = {
    v(K::Group, false, true, "&Group"),   // 0
    v(K::Button, true, true, "&Learn", {0, 0, 80, 20}),  // 1, alone in its row
    v(K::Radio, true, true, "&Apple"),    // 2
    v(K::Radio, true, false, "&Berry"),   // 3 disabled
    v(K::Radio, true, true, "Cherry"),    // 4
    v(K::Edit, true, true, "&Date"),      // 5 (its text)
    list(3, 2, -1),                       // 6 no row selected
    v(K::Picture, false, true, ""),       // 7
    v(K::Static, false, true, "&Static"), // 8
    v(K::Button, true, false, "&Xylo", {0, 90, 80, 20}),  // 9 disabled
    v(K::Button, true, true, "E&xit", {80, 90, 80, 20}),  // 10
};

TEST(Keyboard, WhoTakesTheFocus) {
  const bool takes[] = {false, true, true, false, true, true, true, true, false, false, true};
  // Differs from the line above at 6 and 7 only: the list and the picture button can be given the
  // focus but are not reached by Tab.
  const bool stops[] = {false, true, true, false, true, true, false, false, false, false, true};
  for (std::size_t i = 0; i < window.size(); ++i) {
    EXPECT_EQ(takesFocus(window[i]), takes[i]) << i;
    EXPECT_EQ(isTabStop(window[i]), stops[i]) << i;
  }
  EXPECT_EQ(firstTabStop(window), 1);
  // The static text cannot hold the focus and the button is disabled, which leaves the field at
  // position 2.
  EXPECT_EQ(firstTabStop({v(K::Static), v(K::Button, true, false), v(K::Edit, true, true)}), 2);
  EXPECT_EQ(firstTabStop({v(K::Static), v(K::Group)}), -1);
}

// Tab and Backtab share one wrapping search over the 11 controls. Backtab steps by 10, so from the
// field it looks at (5 + 10 + 11) % 11 = 4, the enabled option. With nothing focused, Tab begins
// at 0 and Backtab at 10. Up from option 2 goes back over 1 and 0, wraps to 10 and goes on down to
// 4, the only other enabled option.
TEST(Keyboard, WhatEachKeyDoes) {
  const KeyPress esc{Key::Escape}, enter{Key::Enter}, space{Key::Space}, tab{Key::Tab}, back{Key::Backtab},
      up{Key::Up}, down{Key::Down};
  // The letter has to be small: the rules lower the caption's letter before comparing, but not the
  // one in the KeyPress. keyNamed does that for keys given by name.
  auto alt = [](char c) { return KeyPress{Key::Mnemonic, c}; };
  // An action of {} means that the key does nothing. Comparison covers act, index and row, so a
  // row has to be named for SelectRow and stays -1 for the other acts.
  const struct {
    const char* what;
    int focus;
    KeyPress key;
    Action action;
  } cases[] = {
      {"Escape leaves from anywhere", 5, esc, {Act::Leave}},
      {"Escape leaves with nothing focused", -1, esc, {Act::Leave}},
      {"Tab from nothing: first stop", -1, tab, {Act::Focus, 1}},
      {"Backtab from nothing: last stop", -1, back, {Act::Focus, 10}},
      {"Tab walks every option button", 2, tab, {Act::Focus, 4}},
      {"Tab walks to the first option", 1, tab, {Act::Focus, 2}},
      {"Tab skips list, picture, texts, disabled button", 5, tab, {Act::Focus, 10}},
      {"Tab wraps", 10, tab, {Act::Focus, 1}},
      {"Backtab wraps", 1, back, {Act::Focus, 10}},
      {"Backtab from the field", 5, back, {Act::Focus, 4}},
      {"Tab from a control off the tab order", 7, tab, {Act::Focus, 10}},
      {"Enter presses a push button", 1, enter, {Act::Press, 1}},
      {"Enter presses a picture button", 7, enter, {Act::Press, 7}},
      {"Enter on an option does nothing", 2, enter, {}},
      {"Enter in a field does nothing", 5, enter, {}},
      {"Enter on a list without a selected row does nothing", 6, enter, {}},
      {"Enter with nothing focused does nothing", -1, enter, {}},
      {"Space presses a push button", 10, space, {Act::Press, 10}},
      {"Space chooses the focused option", 4, space, {Act::Press, 4}},
      {"Space in a field is a typed blank", 5, space, {Act::ToControl, 5}},
      {"Space on a list does nothing", 6, space, {}},
      {"Down walks to the next enabled option", 2, down, {Act::Press, 4}},
      {"Up walks back, wrapping past the other controls", 2, up, {Act::Press, 4}},
      {"Down wraps to the first option", 4, down, {Act::Press, 2}},
      {"Arrows in a field move the caret", 5, up, {Act::ToControl, 5}},
      {"Down on a list without a selection selects its first row", 6, down, {Act::SelectRow, 6, 0}},
      {"Up on a list without a selection selects its first row", 6, up, {Act::SelectRow, 6, 0}},
      {"Arrows on a push button alone in its row do nothing", 1, down, {}},
      {"Arrows pass a disabled button of the row", 10, up, {}},
      {"Mnemonic presses a push button", 5, alt('l'), {Act::Press, 1}},
      {"Mnemonic chooses an option", -1, alt('a'), {Act::Press, 2}},
      {"Mnemonic of a disabled option does nothing", 1, alt('b'), {}},
      {"Mnemonic of a group box presses nothing", 1, alt('g'), {}},
      {"Mnemonic of a static text presses nothing", 1, alt('s'), {}},
      {"Mnemonic of a field's text presses nothing", 1, alt('d'), {}},
      {"Mnemonic skips a disabled button for the next one", 1, alt('x'), {Act::Press, 10}},
      {"Mnemonic of a letter nobody has", 1, alt('q'), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(actionFor(window, c.focus, c.key), c.action) << c.what;

  const std::vector<ControlView> chosen = {list(3, 2, 1), v(K::Button, true, true, "OK")};
  // The action names the list alone, not the row; the selected row is left for the backend to look
  // up.
  EXPECT_EQ(actionFor(chosen, 0, enter), (Action{Act::ListCommand, 0})) << "Enter on the selected row";
  const std::vector<ControlView> single = {v(K::Static), v(K::Edit, true, true)};
  // The search takes as many steps as there are controls, so with two of them the second step, (1
  // + 2 + 2) % 2 = 1, comes back to the field itself.
  EXPECT_EQ(actionFor(single, 1, tab), (Action{Act::Focus, 1})) << "the only stop keeps the focus";
  EXPECT_EQ(actionFor({v(K::Static)}, -1, tab), Action{}) << "no stop at all";
}

// Five answers side by side, a button below them and a field: the arrows walk the row,
// wrapping, and a digit alone presses the button it marks, but types into a field.
TEST(Keyboard, ARowOfButtonsByArrowsAndDigits) {
  const std::vector<ControlView> row = {
      v(K::Button, true, true, "&3 falling", {200, 50, 90, 30}),  // 0: placed out of order
      v(K::Button, true, true, "&1 mid", {10, 50, 90, 30}),       // 1
      v(K::Button, true, true, "&2 low", {105, 50, 90, 30}),      // 2
      v(K::Button, true, true, "&4 high", {300, 50, 90, 30}),     // 3
      v(K::Button, true, true, "&5 rising", {400, 50, 90, 31}),   // 4: another height, another row
      v(K::Button, true, true, "&Again", {10, 100, 90, 30}),      // 5
      v(K::Edit, true, true, ""),                                 // 6
      list(3, 2, 0, true),                                        // 7
  };
  // Neighbours go by distance along the line, and a button at or behind the focused one gets 2^30
  // added. Down from "&2 low" at x 105 finds x 200 at distance 95, ahead of x 300 at 195. Down
  // from x 300 has only buttons behind it, and x 10 wins with 2^30 - 290, the smallest sum, which
  // is the wrap to the row's start.
  const KeyPress up{Key::Up}, down{Key::Down};
  // Without an edit field or list in focus, such a key is handled exactly like the same letter
  // pressed with Alt, which is why '3' on the "&Again" button presses position 0.
  auto character = [](char c) { return KeyPress{Key::Character, c}; };
  const struct {
    const char* what;
    int focus;
    KeyPress key;
    Action action;
  } cases[] = {
      {"Down goes right", 1, down, {Act::Focus, 2}},
      {"Down goes right past a button created earlier", 2, down, {Act::Focus, 0}},
      {"Down wraps at the row's end", 3, down, {Act::Focus, 1}},
      {"Up goes left", 0, up, {Act::Focus, 2}},
      {"Up wraps at the row's start", 1, up, {Act::Focus, 3}},
      {"A button alone in its row walks its column", 5, down, {Act::Focus, 1}},
      {"A digit presses its button", 5, character('3'), {Act::Press, 0}},
      {"A letter presses its button", 1, character('a'), {Act::Press, 5}},
      {"With nothing focused as well", -1, character('1'), {Act::Press, 1}},
      {"A character nobody has", 1, character('9'), {}},
      {"A digit in a field is typed", 6, character('3'), {Act::ToControl, 6}},
      {"A letter in a list is the list's", 7, character('a'), {Act::ToControl, 7}},
  };
  for (const auto& c : cases) EXPECT_EQ(actionFor(row, c.focus, c.key), c.action) << c.what;
  // Buttons one above the other: the arrows walk the column, a row beside it goes first.
  const std::vector<ControlView> column = {
      v(K::Button, true, true, "&1", {10, 10, 90, 30}), v(K::Button, true, true, "&2", {10, 42, 90, 30}),
      v(K::Button, true, true, "&3", {10, 74, 90, 30}), v(K::Button, true, true, "x", {200, 74, 90, 30}),
      v(K::Button, true, true, "y", {10, 120, 91, 30}),  // another width: not in the column
  };
  // No other button has top 10, so the search turns to the column of left 10 and width 90 and
  // takes the nearest one below, at top 42.
  EXPECT_EQ(actionFor(column, 0, down), (Action{Act::Focus, 1}));
  EXPECT_EQ(actionFor(column, 1, down), (Action{Act::Focus, 2}));
  // Nothing stands above top 10, so both others get 2^30 added: 2^30 - 64 for top 74 beats 2^30 -
  // 32 for top 42, and the focus lands on the lowest button.
  EXPECT_EQ(actionFor(column, 0, up), (Action{Act::Focus, 2})) << "wrapping";
  // The button at x 200 has the same top, 74, and the same height, and a match in the row ends the
  // search before the column is looked at.
  EXPECT_EQ(actionFor(column, 2, down), (Action{Act::Focus, 3})) << "its row first";
  // One pixel more in width takes it out of the column, and nobody shares its top, so both
  // searches end empty.
  EXPECT_EQ(actionFor(column, 4, down), Action{}) << "alone";
  EXPECT_EQ(keyNamed("3"), (KeyPress{Key::Character, '3'}));
  // Capitals are lowered, so a script may write either form.
  EXPECT_EQ(keyNamed("A"), (KeyPress{Key::Character, 'a'}));
  // A blank does not count as a printable character; its key has a name of its own, "Space".
  EXPECT_EQ(keyNamed(" "), std::nullopt);
  EXPECT_EQ(keyNamed("33"), std::nullopt);
}

// The typed review's answer field, whose check button Enter presses without leaving the field.
TEST(Keyboard, EnterInAFieldPressesItsCheckButtonInPlace) {
  // enterButton is a position in the same list as the field, not a control id.
  auto field = [](int enterButton) {
    ControlView c = v(K::Edit, true);
    c.enterButton = enterButton;
    return c;
  };
  const KeyPress enter{Key::Enter};
  // The button is used only if its position is within the list, it is enabled and it is a push or
  // picture button. The rows break one of these at a time: 2 is disabled, 1 is a static text, and
  // 3 lies just past the end of three controls. Each then gives no action instead of another
  // choice.
  const struct {
    const char* what;
    std::vector<ControlView> controls;
    int focus;
    Action action;
  } cases[] = {
      {"Enter in the field presses its button", {field(2), v(K::Static), v(K::Button, true)}, 0, {Act::PressInPlace, 2}},
      {"a field without one does nothing", {field(-1), v(K::Static), v(K::Button, true)}, 0, {}},
      {"nor with its button disabled", {field(2), v(K::Static), v(K::Button, true, false)}, 0, {}},
      {"nor when it names no push button", {field(1), v(K::Static), v(K::Button, true)}, 0, {}},
      {"nor when it names no control", {field(3), v(K::Static), v(K::Button, true)}, 0, {}},
      {"Enter on the button presses it as ever", {field(2), v(K::Static), v(K::Button, true)}, 2, {Act::Press, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(actionFor(c.controls, c.focus, enter), c.action) << c.what;
  // Only Enter: Space and the letters still type into the field.
  const std::vector<ControlView> typed = {field(1), v(K::Button, true, true, "&Check")};
  EXPECT_EQ(actionFor(typed, 0, KeyPress{Key::Space}), (Action{Act::ToControl, 0}));
  // The field comes first even though 'c' is the mnemonic of "&Check"; otherwise a word with that
  // letter could not be typed.
  EXPECT_EQ(actionFor(typed, 0, KeyPress{Key::Character, 'c'}), (Action{Act::ToControl, 0}));
}

// The lesson choice's list: 255 rows of which the first 12 name lessons, a tab stop after
// the cancel button that has the focus when the window opens.
TEST(Keyboard, TheLessonListFromTheKeyboard) {
  const KeyPress up{Key::Up}, down{Key::Down}, home{Key::Home}, end{Key::End}, enter{Key::Enter}, tab{Key::Tab},
      back{Key::Backtab};
  // The list is at 0 and the button at 1. Arrow steps are clamped to the rows 0 to 11: Down from
  // 254 gives 255 and Up from 200 gives 199, both cut to 11, while Up from 0 gives -1, raised to
  // 0. With just two stops, Tab and Backtab lead to the same place.
  const struct {
    const char* what;
    int selected;
    int focus;
    KeyPress key;
    Action action;
  } cases[] = {
      {"Tab from the cancel button reaches the list", -1, 1, tab, {Act::Focus, 0}},
      {"Backtab from the cancel button reaches the list too", -1, 1, back, {Act::Focus, 0}},
      {"Tab from the list goes back to the button", 3, 0, tab, {Act::Focus, 1}},
      {"Down steps to the next row", 3, 0, down, {Act::SelectRow, 0, 4}},
      {"Up steps to the row above", 3, 0, up, {Act::SelectRow, 0, 2}},
      {"Up on the first row stays there", 0, 0, up, {Act::SelectRow, 0, 0}},
      {"Down on the last lesson stays there: the blank rows are no lessons", 11, 0, down, {Act::SelectRow, 0, 11}},
      {"Down from a blank row clicked comes back to the last lesson", 254, 0, down, {Act::SelectRow, 0, 11}},
      {"Up from a blank row clicked comes back to the last lesson", 200, 0, up, {Act::SelectRow, 0, 11}},
      {"Home goes to the first row", 7, 0, home, {Act::SelectRow, 0, 0}},
      {"End goes to the last lesson, not the last blank row", 2, 0, end, {Act::SelectRow, 0, 11}},
      {"End without a selection", -1, 0, end, {Act::SelectRow, 0, 11}},
      {"Enter chooses the selected row", 5, 0, enter, {Act::ListCommand, 0}},
      {"Enter without a selected row does nothing", -1, 0, enter, {}},
      {"Home on the cancel button does nothing", 5, 1, home, {}},
  };
  for (const auto& c : cases) {
    // Built anew for each case because the selected row is part of the control's state. This local
    // `window` hides the one shared by the tests above.
    const std::vector<ControlView> window = {list(255, 11, c.selected, true), v(K::Button, true, true, "Abbruch")};
    EXPECT_EQ(actionFor(window, c.focus, c.key), c.action) << c.what;
  }
  // With no filled row the last of all rows takes its place: 4 rows, so row 3.
  EXPECT_EQ(actionFor({list(4, -1, -1, true)}, 0, end), (Action{Act::SelectRow, 0, 3})) << "all rows blank";
  EXPECT_EQ(actionFor({list(4, -1, 2, true)}, 0, down), (Action{Act::SelectRow, 0, 3})) << "all rows blank";
  // An empty list has to be turned away before any clamping, since its last row would be -1 and
  // std::clamp needs a lower bound no greater than the upper one.
  EXPECT_EQ(actionFor({list(0, -1, -1, true)}, 0, end), Action{}) << "no rows";
  EXPECT_EQ(actionFor({list(0, -1, -1, true)}, 0, down), Action{}) << "no rows";
  // Home is tied to the kind of the focused control: a field handles it itself, a list selects its
  // first row.
  EXPECT_EQ(actionFor({v(K::Edit, true)}, 0, KeyPress{Key::Home}), (Action{Act::ToControl, 0})) << "caret";
}

// Every printable key of a US keyboard, both levels, gives a character of its own, and every
// Thai consonant can be typed; spot checks from the layout's chart, and what a Thai layout or
// the space bar gives arrives as it is.
TEST(Keyboard, KedmaneeLayout) {
  std::set<char32_t> given;
  // The range 0x21 to 0x7E holds 94 characters, so a set of 94 results means that no two keys give
  // the same one.
  for (char32_t c = 0x21; c < 0x7F; ++c) given.insert(kedmanee(c));
  EXPECT_EQ(given.size(), 94u);
  // These 46 code points run without a gap from U+0E01 to U+0E2E.
  for (char32_t consonant = 0x0E01; consonant <= 0x0E2E; ++consonant)
    EXPECT_EQ(given.count(consonant), 1u) << std::hex << static_cast<unsigned>(consonant);
  const std::pair<char32_t, char32_t> chart[] = {
      {'d', U'\u0E01'}, {'-', U'\u0E02'}, {'8', U'\u0E04'}, {'c', U'\u0E41'}, {'C', U'\u0E09'}, {',', U'\u0E21'},
      {'j', U'\u0E48'}, {'h', U'\u0E49'}, {'U', U'\u0E4A'}, {'J', U'\u0E4B'}, {']', U'\u0E25'}, {'^', U'\u0E39'},
      {'q', U'\u0E46'}, {'Q', U'\u0E50'}, {'&', U'\u0E3F'}, {'\\', U'\u0E03'}, {'|', U'\u0E05'}, {'W', U'"'},
      {'2', U'/'},     {'`', U'_'},     {'Z', U'('},     {'M', U'?'},
      {U'\u0E01', U'\u0E01'}, {' ', U' '}, {U'\u00E4', U'\u00E4'},
  };
  // The last three pairs have no entry in the layout and come back unchanged. The cast is needed
  // for the message, as C++20 has no stream output for char32_t.
  for (const auto& [typed, thai] : chart) EXPECT_EQ(kedmanee(typed), thai) << std::hex << static_cast<unsigned>(typed);
}

TEST(Keyboard, KeyNames) {
  EXPECT_EQ(keyNamed("Escape"), (KeyPress{Key::Escape}));
  EXPECT_EQ(keyNamed("Backtab"), (KeyPress{Key::Backtab}));
  EXPECT_EQ(keyNamed("Home"), (KeyPress{Key::Home}));
  EXPECT_EQ(keyNamed("End"), (KeyPress{Key::End}));
  EXPECT_EQ(keyNamed("Alt+C"), (KeyPress{Key::Mnemonic, 'c'}));
  EXPECT_EQ(keyNamed("Alt+7"), (KeyPress{Key::Mnemonic, '7'}));
  // Names match exactly and with their case, so "escape" fails. The Alt form needs exactly five
  // characters, the last one printable and not a blank, which rules out "Alt+", "Alt+CC" and "Alt+
  // ". "Left" is not in the table.
  for (const char* bad : {"", "escape", "Alt+", "Alt+CC", "Alt+ ", "Left"}) EXPECT_FALSE(keyNamed(bad)) << bad;
}

TEST(Keyboard, WhatAFieldKeeps) {
  // A width of 0 asks for an estimate from the height: (16 * 7 + 8) / 16 = 7 for ui640. The Thai
  // font states its width of 10, which is used as it is.
  const FontDesc ui640{16, 0, 500, "arial", 0, true, true}, thai640{26, 10, 400, "VOCA212", 2, true, false};
  // The field's width counts only when fitsWidth is set, so the rows with a width of 120 depend on
  // the limit alone. Where it is set, the smaller of the two wins: 417 leaves 411 pixels and 58
  // characters, which a limit of 5 undercuts. A width of 8 leaves 2 pixels, less than one
  // character, hence 0.
  const struct {
    const char* what;
    FieldRule rule;
    int width;
    FontDesc font;
    int kept;
  } cases[] = {
      {"no limit: the widget's own", {}, 417, ui640, WidgetLimit},
      {"the program's limit", {limitFor(10)}, 120, ui640, 10},
      {"a limit of 0 leaves the widget's own", {limitFor(0)}, 120, ui640, WidgetLimit},
      {"a limit past the widget's is the widget's", {limitFor(100000)}, 120, ui640, WidgetLimit},
      {"the search field in the system font", {WidgetLimit, true}, 417, systemFont(), 58},
      {"the search field in the interface font", {WidgetLimit, true}, 417, ui640, 58},
      {"the search field in the Thai font", {WidgetLimit, true}, 417, thai640, 41},
      {"a limit below what fits", {limitFor(5), true}, 417, ui640, 5},
      {"a field too narrow for one character", {WidgetLimit, true}, 8, ui640, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(capacity(c.rule, c.width, c.font), c.kept) << c.what;
  EXPECT_EQ(characterWidth(font(16, 0)), 7);
  // The sum is rounded to the nearest pixel by the added 8: (33 * 7 + 8) / 16 = 239 / 16 = 14.
  EXPECT_EQ(characterWidth(font(33, 0)), 14);
  EXPECT_EQ(characterWidth(font(26, 10)), 10);
  // The estimate for height 0 is 0 and is raised to 1, because capacity divides by this width.
  EXPECT_EQ(characterWidth(font(0, 0)), 1);
}

}  // namespace
}  // namespace ui::keyboard
