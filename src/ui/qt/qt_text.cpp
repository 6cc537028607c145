/*
 * Turns code page bytes into a QString, with the font deciding which page applies.
 */
#include "ui/qt/qt_services.h"

namespace ui {

core::CodePage pageOf(FontId font) { return font == FontId::Thai ? core::CodePage::Thai : core::CodePage::Western; }

QString shownText(const std::string& bytes, FontId font) {
  return QString::fromStdString(core::toUtf8(bytes, pageOf(font)));
}

}  // namespace ui
