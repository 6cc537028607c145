#include "ui/keyboard/keyboard.h"

#include <algorithm>
#include <cctype>

namespace ui::keyboard {

int lastFilledRow(const std::vector<std::string>& rows) {
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i)
    if (rows[i].find_first_not_of(' ') != std::string::npos) return i;
  return -1;
}

bool holdsFocus(ControlKind kind) {
  return kind != ControlKind::Static && kind != ControlKind::Group && kind != ControlKind::Plot;
}

bool takesFocus(const ControlView& c) { return c.enabled && holdsFocus(c.kind); }

bool isTabStop(const ControlView& c) { return c.tabStop && takesFocus(c); }

int firstTabStop(const std::vector<ControlView>& controls) {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (isTabStop(controls[i])) return static_cast<int>(i);
  return -1;
}

std::optional<KeyPress> keyNamed(const std::string& name) {
  static const std::pair<const char*, Key> keys[] = {{"Escape", Key::Escape}, {"Enter", Key::Enter},
                                                     {"Space", Key::Space},   {"Tab", Key::Tab},
                                                     {"Backtab", Key::Backtab}, {"Up", Key::Up},
                                                     {"Down", Key::Down},     {"Home", Key::Home},
                                                     {"End", Key::End}};
  for (const auto& [keyName, key] : keys)
    if (name == keyName) return KeyPress{key};
  if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0 && name[4] > ' ' && name[4] < 127)
    return KeyPress{Key::Mnemonic, static_cast<char>(std::tolower(static_cast<unsigned char>(name[4])))};
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127)
    return KeyPress{Key::Character, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])))};
  return std::nullopt;
}

namespace {

// The next tab stop from `from` (-1: none focused) going forward or back, wrapping; the
// focused control itself when it is the only one; -1 when there is none.
int nextTabStop(const std::vector<ControlView>& controls, int from, bool forward) {
  const int n = static_cast<int>(controls.size());
  const int step = forward ? 1 : n - 1;
  const int start = from >= 0 ? from : forward ? -1 : 0;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k * step + n) % n;
    if (isTabStop(controls[i])) return i;
  }
  return -1;
}

// The window's next enabled option button from `from`, wrapping, or -1.
int nextOption(const std::vector<ControlView>& controls, int from, int step) {
  const int n = static_cast<int>(controls.size());
  for (int k = 1; k < n; ++k) {
    const int i = (from + k * step + n) % n;
    if (controls[i].kind == ControlKind::Radio && controls[i].enabled) return i;
  }
  return -1;
}

// The first enabled control whose caption marks the letter with '&', or -1.
int mnemonicOf(const std::vector<ControlView>& controls, char letter) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlView& c = controls[i];
    const auto amp = c.caption.find('&');
    if (amp == std::string::npos || amp + 1 >= c.caption.size() || !c.enabled) continue;
    if (std::tolower(static_cast<unsigned char>(c.caption[amp + 1])) == letter) return static_cast<int>(i);
  }
  return -1;
}

bool isButton(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::Picture; }

// The next enabled push button in line with push button `from`: in its row (same top, same
// height) left to right or back, or, when none stands in its row, in its column (same left,
// same width) top to bottom or back; wrapping; -1 when it stands alone.
int nextInLine(const std::vector<ControlView>& controls, int from, bool forward) {
  const Rect& at = controls[from].rect;
  for (const bool row : {true, false}) {
    int best = -1;
    long bestDistance = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlView& c = controls[i];
      if (static_cast<int>(i) == from || c.kind != ControlKind::Button || !c.enabled) continue;
      if (row ? c.rect.y != at.y || c.rect.h != at.h : c.rect.x != at.x || c.rect.w != at.w) continue;
      // How far on from `from`, going round the line.
      const int step = row ? c.rect.x - at.x : c.rect.y - at.y;
      long distance = forward ? step : -step;
      if (distance <= 0) distance += 1L << 30;
      if (best < 0 || distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
    }
    if (best >= 0) return best;
  }
  return -1;
}

// The row a list's arrow, Home or End key selects; nothing when the list has no rows. Without
// a selection the arrows start at the top. The keys go no further than the last row that
// says something: the lesson list keeps blank rows for the lessons that do not exist, and a
// learner who presses End or walks down wants the last lesson, not a blank row 255 (the
// mouse still reaches them, as ever). A list of blank rows only is walked whole.
Action selectRow(const ControlView& list, int index, Key key) {
  if (list.rowCount <= 0) return {};
  const int last = list.lastFilledRow >= 0 ? std::min(list.lastFilledRow, list.rowCount - 1) : list.rowCount - 1;
  switch (key) {
    case Key::Home: return {Act::SelectRow, index, 0};
    case Key::End: return {Act::SelectRow, index, last};
    case Key::Up: return {Act::SelectRow, index, std::clamp(list.selectedRow - 1, 0, last)};
    default: return {Act::SelectRow, index, std::clamp(list.selectedRow + 1, 0, last)};
  }
}

}  // namespace

Action actionFor(const std::vector<ControlView>& controls, int focus, KeyPress key) {
  if (key.key == Key::Escape) return {Act::Leave};
  if (key.key == Key::Tab || key.key == Key::Backtab) {
    const int to = nextTabStop(controls, focus, key.key == Key::Tab);
    return to >= 0 ? Action{Act::Focus, to} : Action{};
  }
  if (key.key == Key::Mnemonic) {
    // A mnemonic on a text or a field marks it but presses nothing.
    const int to = mnemonicOf(controls, key.letter);
    if (to >= 0 && (controls[to].kind == ControlKind::Button || controls[to].kind == ControlKind::Radio))
      return {Act::Press, to};
    return {};
  }
  const bool focused = focus >= 0 && focus < static_cast<int>(controls.size());
  if (key.key == Key::Character) {
    if (focused && (controls[focus].kind == ControlKind::Edit || controls[focus].kind == ControlKind::List))
      return {Act::ToControl, focus};
    return actionFor(controls, focus, KeyPress{Key::Mnemonic, key.letter});
  }
  if (!focused) return {};
  const ControlView& c = controls[focus];
  switch (key.key) {
    case Key::Enter:
      if (isButton(c.kind)) return {Act::Press, focus};
      if (c.kind == ControlKind::Edit && c.enterButton >= 0 && c.enterButton < static_cast<int>(controls.size()) &&
          controls[c.enterButton].enabled && isButton(controls[c.enterButton].kind))
        return {Act::PressInPlace, c.enterButton};
      if (c.kind == ControlKind::List && c.selectedRow >= 0) return {Act::ListCommand, focus};
      return {};
    case Key::Space:
      if (isButton(c.kind) || c.kind == ControlKind::Radio) return {Act::Press, focus};
      if (c.kind == ControlKind::Edit) return {Act::ToControl, focus};
      return {};
    case Key::Up:
    case Key::Down: {
      const int step = key.key == Key::Down ? 1 : -1;
      if (c.kind == ControlKind::Edit) return {Act::ToControl, focus};
      if (c.kind == ControlKind::List) return selectRow(c, focus, key.key);
      if (c.kind == ControlKind::Radio) {
        const int to = nextOption(controls, focus, step);
        return to >= 0 ? Action{Act::Press, to} : Action{};
      }
      if (c.kind == ControlKind::Button) {
        const int to = nextInLine(controls, focus, step > 0);
        return to >= 0 ? Action{Act::Focus, to} : Action{};
      }
      return {};
    }
    case Key::Home:
    case Key::End:
      if (c.kind == ControlKind::Edit) return {Act::ToControl, focus};
      if (c.kind == ControlKind::List) return selectRow(c, focus, key.key);
      return {};
    default:
      return {};
  }
}

char32_t kedmanee(char32_t typed) {
  // The keys of a US keyboard row by row, unshifted and shifted, and what the Kedmanee
  // layout puts on each: the number row (from the key left of 1), Q to ], A to ', Z to /,
  // and the backslash key.
  static constexpr struct {
    char latin;
    char32_t thai;
  } layout[] = {
      {'`', U'_'},     {'~', U'%'},     {'1', U'\u0E45'}, {'!', U'+'},      {'2', U'/'},      {'@', U'\u0E51'},
      {'3', U'-'},     {'#', U'\u0E52'}, {'4', U'\u0E20'}, {'$', U'\u0E53'}, {'5', U'\u0E16'}, {'%', U'\u0E54'},
      {'6', U'\u0E38'}, {'^', U'\u0E39'}, {'7', U'\u0E36'}, {'&', U'\u0E3F'}, {'8', U'\u0E04'}, {'*', U'\u0E55'},
      {'9', U'\u0E15'}, {'(', U'\u0E56'}, {'0', U'\u0E08'}, {')', U'\u0E57'}, {'-', U'\u0E02'}, {'_', U'\u0E58'},
      {'=', U'\u0E0A'}, {'+', U'\u0E59'},
      {'q', U'\u0E46'}, {'Q', U'\u0E50'}, {'w', U'\u0E44'}, {'W', U'"'},      {'e', U'\u0E33'}, {'E', U'\u0E0E'},
      {'r', U'\u0E1E'}, {'R', U'\u0E11'}, {'t', U'\u0E30'}, {'T', U'\u0E18'}, {'y', U'\u0E31'}, {'Y', U'\u0E4D'},
      {'u', U'\u0E35'}, {'U', U'\u0E4A'}, {'i', U'\u0E23'}, {'I', U'\u0E13'}, {'o', U'\u0E19'}, {'O', U'\u0E2F'},
      {'p', U'\u0E22'}, {'P', U'\u0E0D'}, {'[', U'\u0E1A'}, {'{', U'\u0E10'}, {']', U'\u0E25'}, {'}', U','},
      {'a', U'\u0E1F'}, {'A', U'\u0E24'}, {'s', U'\u0E2B'}, {'S', U'\u0E06'}, {'d', U'\u0E01'}, {'D', U'\u0E0F'},
      {'f', U'\u0E14'}, {'F', U'\u0E42'}, {'g', U'\u0E40'}, {'G', U'\u0E0C'}, {'h', U'\u0E49'}, {'H', U'\u0E47'},
      {'j', U'\u0E48'}, {'J', U'\u0E4B'}, {'k', U'\u0E32'}, {'K', U'\u0E29'}, {'l', U'\u0E2A'}, {'L', U'\u0E28'},
      {';', U'\u0E27'}, {':', U'\u0E0B'}, {'\'', U'\u0E07'}, {'"', U'.'},
      {'z', U'\u0E1C'}, {'Z', U'('},      {'x', U'\u0E1B'}, {'X', U')'},      {'c', U'\u0E41'}, {'C', U'\u0E09'},
      {'v', U'\u0E2D'}, {'V', U'\u0E2E'}, {'b', U'\u0E34'}, {'B', U'\u0E3A'}, {'n', U'\u0E37'}, {'N', U'\u0E4C'},
      {'m', U'\u0E17'}, {'M', U'?'},      {',', U'\u0E21'}, {'<', U'\u0E12'}, {'.', U'\u0E43'}, {'>', U'\u0E2C'},
      {'/', U'\u0E1D'}, {'?', U'\u0E26'},
      {'\\', U'\u0E03'}, {'|', U'\u0E05'},
  };
  for (const auto& key : layout)
    if (static_cast<char32_t>(static_cast<unsigned char>(key.latin)) == typed) return key.thai;
  return typed;
}

int limitFor(int characters) { return characters > 0 ? std::min(characters, WidgetLimit) : WidgetLimit; }

FontDesc systemFont() { return FontDesc{16, 7, 700, "System"}; }

int characterWidth(const FontDesc& font) {
  // A face's average character is close to seven sixteenths of its cell height.
  return std::max(1, font.width > 0 ? font.width : (font.height * 7 + 8) / 16);
}

int capacity(const FieldRule& rule, int fieldWidth, const FontDesc& font) {
  if (!rule.fitsWidth) return rule.limit;
  // The field's border and inner margin take three pixels on each side.
  const int inside = std::max(0, fieldWidth - 6);
  return std::min(rule.limit, inside / characterWidth(font));
}

}  // namespace ui::keyboard
