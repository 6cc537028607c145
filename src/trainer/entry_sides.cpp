#include "trainer/entry_sides.h"

namespace trainer {

namespace {

const core::LessonEntry* entryAt(const core::Program& p, int e) {
  if (e < 1 || e > p.entryCount) return nullptr;
  return &p.LessonEntries[e];
}

// Writes a per-language field of entry e, or leaves the control alone when UiLanguage names
// no language group.
template <typename Field>
void writeLanguageField(core::Program& p, int window, int id, int e, Field field) {
  const int group = core::languageGroup(p.UiLanguage);
  if (group < 0) return;
  const core::LessonEntry* entry = entryAt(p, e);
  p.ui.setText(window, id, entry ? (entry->*field)(group) : std::string());
}

}  // namespace

Side upperSide(const core::Program& p) {
  return p.TranslationDirection == core::Direction::ThaiToNative ? Side::Thai : Side::Native;
}

Side lowerSide(const core::Program& p) { return upperSide(p) == Side::Thai ? Side::Native : Side::Thai; }

// Every value other than the transcription's counts as Thai script.
bool showsThaiScript(const core::Program& p) { return p.ThaiDisplayMode != "ThaiLautschrift"; }

ui::FontId sideFont(const core::Program& p, Side side) {
  return side == Side::Thai && showsThaiScript(p) ? ui::FontId::Thai : ui::FontId::Ui;
}

void writeSide(core::Program& p, int window, int id, Side side, int e) {
  if (side == Side::Thai && showsThaiScript(p)) {
    // The Thai script is the same for every interface language.
    const core::LessonEntry* entry = entryAt(p, e);
    p.ui.setText(window, id, entry ? entry->thaiScript() : std::string());
    return;
  }
  writeLanguageField(p, window, id, e, side == Side::Thai ? &core::LessonEntry::phonetic : &core::LessonEntry::nativeWord);
}

void writeLiteral(core::Program& p, int window, int id, int e) {
  writeLanguageField(p, window, id, e, &core::LessonEntry::literal);
}

void writeRemark(core::Program& p, int window, int id, int e) {
  writeLanguageField(p, window, id, e, &core::LessonEntry::remark);
}

const std::string& displayToggleCaption(const core::Program& p) {
  return showsThaiScript(p) ? p.texts.txtThaiPhonetic : p.texts.txtThaiScript;
}

const std::string& directionCaption(const core::Program& p) {
  return p.TranslationDirection == core::Direction::ThaiToNative ? p.texts.txtDirNativeThai : p.texts.txtDirThaiNative;
}

void switchDisplayMode(core::Program& p) {
  p.ThaiDisplayMode = p.ThaiDisplayMode == "ThaiLautschrift" ? "Thaischrift" : "ThaiLautschrift";
}

void switchDirection(core::Program& p) {
  p.TranslationDirection = p.TranslationDirection == core::Direction::ThaiToNative ? core::Direction::NativeToThai
                                                                                    : core::Direction::ThaiToNative;
}

}  // namespace trainer
