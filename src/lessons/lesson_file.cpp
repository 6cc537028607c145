#include "lessons/lesson_file.h"

#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_sound.h"

namespace lessons {

void reportDamagedLesson(program::Program& p, const std::string& name, int error) {
  if (p.ReportedDamagedLesson == name) return;
  p.ReportedDamagedLesson = name;
  const std::string what = error == ENODATA  ? "is damaged: it is shorter than its title record"
                           : isDamage(error) ? "is damaged: it is not a regular file"
                                             : "cannot be read: " + std::string(std::strerror(error)) + " (error " +
                                                   std::to_string(error) + ")";
  p.ui.alert(ui::Exclamation, "The lesson file \"" + name + "\" " + what + ". Vocarro lists only the lessons before it.");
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
  if (!file) program::fatalFileError(p, name, "open", errno);
  const int count = readEntries(*file, p.LessonEntries);
  const auto title = readGermanTitle(*file);
  if (count < 0 || !title) program::fatalFileError(p, name, "read", errno);
  p.entryCount = static_cast<std::int16_t>(count);
  p.LessonTitleGerman = *title;
  p.RightCount = 0;
  p.WrongCount = 0;
  p.DoneMarks.fill(false);
  loadSoundIndex(p);
}

}  // namespace lessons
