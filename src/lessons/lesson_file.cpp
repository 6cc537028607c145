#include "lessons/lesson_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_sound.h"

namespace lessons {

bool LessonFile::readRecord(int r, Record& fields) {
  if (r < 0 || r >= recordCount()) {
    errno = ENODATA;
    return false;
  }
  char bytes[RecordLength];
  if (std::fseek(file_, static_cast<long>(r) * RecordLength, SEEK_SET) != 0 ||
      std::fread(bytes, 1, RecordLength, file_) != RecordLength) {
    if (errno == 0) errno = EIO;
    return false;
  }
  for (int f = 0; f < LessonEntry::FieldCount; ++f) fields[f].assign(bytes + f * FieldWidth, FieldWidth);
  return true;
}

bool isDamage(int error) { return error == ENODATA || error == EINVAL || error == EISDIR || error == EFBIG; }

void reportDamagedLesson(program::Program& p, const std::string& name, int error) {
  if (p.ReportedDamagedLesson == name) return;
  p.ReportedDamagedLesson = name;
  const std::string what = error == ENODATA  ? "is damaged: it is shorter than its title record"
                           : error == EFBIG  ? "is damaged: it is larger than a lesson can be"
                           : isDamage(error) ? "is damaged: it is not a regular file"
                                             : "cannot be read: " + std::string(std::strerror(error)) + " (error " +
                                                   std::to_string(error) + ")";
  p.ui.alert(ui::Exclamation, "The lesson file \"" + name + "\" " + what + ". Vocarro lists only the lessons before it.");
}

std::optional<LessonFile> openLessonFile(const std::string& stem) {
  const std::string name = lessonFileName(stem);
  std::FILE* f = core::openRegularFile(name);
  if (!f) return std::nullopt;
  if (std::fseek(f, 0, SEEK_END) != 0) {
    const int error = errno;
    std::fclose(f);
    errno = error;
    return std::nullopt;
  }
  const long size = std::ftell(f);
  if (size < 0) {
    const int error = errno;
    std::fclose(f);
    errno = error;
    return std::nullopt;
  }
  if (size > MaxLessonBytes) {
    std::fclose(f);
    errno = EFBIG;
    return std::nullopt;
  }
  return LessonFile(f, size);
}

std::optional<LessonFile> openLessonFile(const program::Program& p) { return openLessonFile(p.LessonStem); }

int readEntries(LessonFile& file, std::array<LessonEntry, 101>& entries, int fields) {
  const int last = std::min(file.recordCount() - 1, MaxEntries);
  const int first = std::min(fields, 5);
  Record record;
  for (int i = 1; i <= last; ++i) {
    if (!file.readRecord(i, record)) return -1;
    LessonEntry& entry = entries[i];
    for (int f = 0; f < first; ++f) entry.field[f] = core::trim(record[f]);
    // The German word decides where a lesson ends, for every language.
    if (entry.nativeWord(German).empty()) return i - 1;
    for (int f = first; f < fields; ++f) entry.field[f] = core::trim(record[f]);
  }
  return std::max(last, 0);
}

std::optional<std::string> readGermanTitle(LessonFile& file) {
  if (file.recordCount() < 1) return std::string();
  Record header;
  if (!file.readRecord(0, header)) return std::nullopt;
  // The titles stand in the header where the entries have their transcriptions.
  return core::trim(header[1 + 4 * German]);
}

void loadLesson(program::Program& p) {
  for (int i = 1; i <= p.entryCount && i <= MaxEntries; ++i) p.LessonEntries[i].field.fill(std::string());
  const std::string name = lessonFileName(p.LessonStem);
  if (!core::fileExists(name)) {
    p.CommandWord = program::CmdStartPanel;
    p.open.startPanel(p);
    return;
  }
  auto file = openLessonFile(p);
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
