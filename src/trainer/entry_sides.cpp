#include "trainer/entry_sides.h"

#include "core/codepage.h"
#include "core/text.h"

namespace trainer {

namespace {

const lessons::LessonEntry* entryAt(const program::Program& p, int e) {
  if (e < 1 || e > p.entryCount) return nullptr;
  return &p.LessonEntries[e];
}

// Writes a per-language field of entry e, or leaves the control alone when UiLanguage names
// no language group.
template <typename Field>
void writeLanguageField(program::Program& p, int window, int id, int e, Field field) {
  const int group = lessons::languageGroup(p.UiLanguage);
  if (group < 0) return;
  const lessons::LessonEntry* entry = entryAt(p, e);
  p.ui.setText(window, id, entry ? (entry->*field)(group) : std::string());
}

// A screen reader says the Thai side as the Thai script and its transcription together,
// whichever of them the control shows: a Thai voice reads the one, a learner's ear checks
// the other.
std::string spokenThai(const program::Program& p, int e) {
  const lessons::LessonEntry* entry = entryAt(p, e);
  if (!entry) return {};
  std::string spoken = core::toUtf8(core::trim(entry->thaiScript()), core::CodePage::Thai);
  const int group = lessons::languageGroup(p.UiLanguage);
  const std::string phonetic = group >= 0 ? core::trim(entry->phonetic(group)) : std::string();
  if (phonetic.empty()) return spoken;
  const std::string said = core::toUtf8(phonetic, core::CodePage::Western);
  return spoken.empty() ? said : spoken + " (" + said + ")";
}

}  // namespace

Side upperSide(const program::Program& p) {
  return p.TranslationDirection == program::Direction::ThaiToNative ? Side::Thai : Side::Native;
}

Side lowerSide(const program::Program& p) { return upperSide(p) == Side::Thai ? Side::Native : Side::Thai; }

// Every value other than the transcription's counts as Thai script.
bool showsThaiScript(const program::Program& p) { return p.ThaiDisplayMode != program::PhoneticDisplay; }

ui::FontId sideFont(const program::Program& p, Side side) {
  return side == Side::Thai && showsThaiScript(p) ? ui::FontId::Thai : ui::FontId::Ui;
}

namespace {

// Whether the Thai side of entry e shows its Thai script: as the display setting says, and
// also where the transcription is empty (most word lists from elsewhere have none), so that
// no word is a blank button.
bool showsScriptOf(const program::Program& p, int e) {
  if (showsThaiScript(p)) return true;
  const lessons::LessonEntry* entry = entryAt(p, e);
  const int group = lessons::languageGroup(p.UiLanguage);
  return entry && group >= 0 && entry->phonetic(group).empty() && !entry->thaiScript().empty();
}

}  // namespace

void writeSide(program::Program& p, int window, int id, Side side, int e) {
  p.ui.setSpokenName(window, id, side == Side::Thai ? spokenThai(p, e) : std::string());
  if (side == Side::Thai) {
    // The font follows the entry: the Thai script's bytes mean other letters in the other code page.
    const bool script = showsScriptOf(p, e);
    p.ui.setFont(window, id, script ? ui::FontId::Thai : ui::FontId::Ui);
    if (script) {
      // The Thai script is the same for every interface language.
      const lessons::LessonEntry* entry = entryAt(p, e);
      p.ui.setText(window, id, entry ? entry->thaiScript() : std::string());
      return;
    }
  }
  writeLanguageField(p, window, id, e, side == Side::Thai ? &lessons::LessonEntry::phonetic : &lessons::LessonEntry::nativeWord);
}

void writeLiteral(program::Program& p, int window, int id, int e) {
  writeLanguageField(p, window, id, e, &lessons::LessonEntry::literal);
}

void writeRemark(program::Program& p, int window, int id, int e) {
  writeLanguageField(p, window, id, e, &lessons::LessonEntry::remark);
}

const std::string& displayToggleCaption(const program::Program& p) {
  return showsThaiScript(p) ? p.texts.txtThaiPhonetic : p.texts.txtThaiScript;
}

const std::string& directionCaption(const program::Program& p) {
  return p.TranslationDirection == program::Direction::ThaiToNative ? p.texts.txtDirNativeThai : p.texts.txtDirThaiNative;
}

void switchDisplayMode(program::Program& p) {
  p.ThaiDisplayMode = p.ThaiDisplayMode == program::PhoneticDisplay ? program::ScriptDisplay : program::PhoneticDisplay;
}

void switchDirection(program::Program& p) {
  p.TranslationDirection = p.TranslationDirection == program::Direction::ThaiToNative ? program::Direction::NativeToThai
                                                                                    : program::Direction::ThaiToNative;
}

}  // namespace trainer
