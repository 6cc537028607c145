#include "lessons/lesson_file.h"

#include <cerrno>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_sound.h"

namespace lessons {

void reportDamagedLesson(program::Program& p, const std::string& name, int error) {
  if (p.ReportedDamagedLesson == name) return;
  p.ReportedDamagedLesson = name;
  // The title list is built before the texts of a language just chosen are loaded (at
  // start-up and at each switch), so the message takes its words from that language itself.
  texts::InterfaceTexts t = p.texts;
  texts::loadInterfaceTexts(t, p.UiLanguage);
  const std::string file = texts::fromSystem(name);
  p.ui.alert(ui::Exclamation, error == ENODATA  ? texts::withValues(t.txtLessonTooShort, {file})
                              : isDamage(error) ? texts::withValues(t.txtLessonNotAFile, {file})
                                                : texts::withValues(t.txtLessonUnreadable, {file, texts::systemReason(error),
                                                                                            std::to_string(error)}));
}

void loadLesson(program::Program& p) {
  for (int i = 1; i <= p.entryCount && i <= MaxEntries; ++i) p.LessonEntries[i].field.fill(std::string());
  const std::string name = lessonFileName(p.LessonStem);
  if (!core::fileExists(name)) {
    p.CommandWord = program::CmdStartPanel;
    p.open.startPanel(p);
    return;
  }
  // The title record and the entries, in one read.
  auto file = openLessonFile(p.LessonStem, MaxEntries + 1);
  if (!file && isDamage(errno)) {
    reportDamagedLesson(p, name, errno);
    p.CommandWord = program::CmdStartPanel;
    p.open.startPanel(p);
    return;
  }
  if (!file) program::fatalFileError(p, name, &texts::InterfaceTexts::txtCannotOpenFile, errno);
  const int count = readEntries(*file, p.LessonEntries);
  const auto title = readGermanTitle(*file);
  if (count < 0 || !title) program::fatalFileError(p, name, &texts::InterfaceTexts::txtCannotReadFile, errno);
  p.entryCount = static_cast<std::int16_t>(count);
  p.LessonTitleGerman = *title;
  p.RightCount = 0;
  p.WrongCount = 0;
  p.DoneMarks.fill(false);
  loadSoundIndex(p);
}

}  // namespace lessons
