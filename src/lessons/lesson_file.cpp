#include "lessons/lesson_file.h"

#include <algorithm>
#include <cerrno>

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

std::optional<LessonFile> openLessonFile(const std::string& stem) {
  const std::string name = lessonFileName(stem);
  std::FILE* f = std::fopen(name.c_str(), "rb");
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
  return LessonFile(f, size);
}

std::optional<LessonFile> openLessonFile(const program::Program& p) { return openLessonFile(p.LessonStem); }

void loadLesson(program::Program& p) {
  for (int i = 1; i <= p.entryCount && i <= MaxEntries; ++i) p.LessonEntries[i].field.fill(std::string());
  const std::string name = lessonFileName(p.LessonStem);
  if (!core::fileExists(name)) {
    p.CommandWord = program::CmdStartPanel;
    p.open.startPanel(p);
    return;
  }
  auto file = openLessonFile(p);
  if (!file) program::fatalFileError(p, name, "open", errno);
  const int last = std::min(file->recordCount() - 1, MaxEntries);
  int count = std::max(last, 0);
  Record record;
  for (int i = 1; i <= last; ++i) {
    if (!file->readRecord(i, record)) program::fatalFileError(p, name, "read", errno);
    LessonEntry& entry = p.LessonEntries[i];
    for (int f = 0; f < 5; ++f) entry.field[f] = core::trim(record[f]);
    // The German word decides where a lesson ends, for every language.
    if (entry.nativeWord(German).empty()) {
      count = i - 1;
      break;
    }
    for (int f = 5; f < LessonEntry::FieldCount; ++f) entry.field[f] = core::trim(record[f]);
  }
  p.entryCount = static_cast<std::int16_t>(count);
  p.RightCount = 0;
  p.WrongCount = 0;
  p.DoneMarks.fill(false);
  loadSoundIndex(p);
}

}  // namespace lessons
