/*
 * Builds the accessible name of a control from the state of its window. A switch on the kind picks
 * the first source; a name still empty afterwards falls back to the enclosing group box, then to
 * the window title. Captions are cleaned and converted to UTF-8 on the way, while a name set by
 * the program is used as it stands.
 */
#include "ui/spoken/spoken_names.h"

#include "core/codepage.h"

namespace ui {

namespace {

// Shared edges count as inside.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The spoken caption of the smallest group box that holds control i, or "".
std::string groupAround(const WindowState& w, std::size_t i) {
  const ControlState* best = nullptr;
  for (const ControlState& g : w.controls) {
    if (g.kind != ControlKind::Group || &g == &w.controls[i] || !inside(w.controls[i].rect, g.rect)) continue;
    // Nested boxes give the smallest by area: 100 by 50 beats 200 by 100. On equal areas the
    // earlier one stays.
    if (!best || g.rect.w * g.rect.h < best->rect.w * best->rect.h) best = &g;
  }
  return best ? spokenCaption(best->text, best->font) : std::string();
}

}  // namespace

std::string spokenCaption(const std::string& bytes, FontId font) {
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // "&&" stands for one ampersand; a single one marks the mnemonic and is not spoken.
    if (bytes[k] == '&' && k + 1 < bytes.size() && bytes[k + 1] != '&') continue;
    // Skips the first of a pair, so R&&D gives R&D, while &Open gives Open.
    if (bytes[k] == '&' && k + 1 < bytes.size()) ++k;
    text += bytes[k];
  }
  // Trimming comes before the conversion to UTF-8. A caption of nothing but blanks and colons
  // comes back empty, which sends spokenName on to its fallbacks.
  const std::size_t first = text.find_first_not_of(" :");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" :") - first + 1);
  return core::toUtf8(text, font == FontId::Thai ? core::CodePage::Thai : core::CodePage::Western);
}

// i must be less than w.controls.size().
std::string spokenName(const WindowState& w, std::size_t i) {
  const ControlState& c = w.controls[i];
  std::string name;
  switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::Radio:
      name = !c.spokenName.empty() ? c.spokenName : spokenCaption(c.text, c.font);
      break;
    case ControlKind::Group:
      name = spokenCaption(c.text, c.font);
      break;
    case ControlKind::Static: {
      const std::string shown = !c.spokenName.empty() ? c.spokenName : spokenCaption(c.text, c.font);
      const std::string group = groupAround(w, i);
      name = group.empty() ? shown : shown.empty() ? group : group + ": " + shown;
      break;
    }
    case ControlKind::Edit:
      name = groupAround(w, i);
      break;
    case ControlKind::Plot:
      // What the picture shows, in words.
      name = !c.spokenName.empty() ? c.spokenName : spokenCaption(c.text, c.font);
      break;
    case ControlKind::List:
    case ControlKind::Picture:
      name = c.spokenName;
      break;
  }
  if (name.empty()) name = groupAround(w, i);
  if (name.empty()) name = spokenCaption(w.title, FontId::System);
  return name;
}

}  // namespace ui
