#include "lessonfile/lesson_records.h"

#include <algorithm>
#include <cerrno>

#include "core/files.h"
#include "core/text.h"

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

bool isDamage(int error) { return error == ENODATA || error == EINVAL || error == EISDIR; }

int LessonFile::recordCount() const {
  return static_cast<int>(std::min<std::int64_t>(size_ / RecordLength, MaxRecordsRead));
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
  return LessonFile(f, size);
}

int readEntries(LessonFile& file, std::array<LessonEntry, MaxEntries + 1>& entries, int fields) {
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
  return core::trim(header[LessonEntry::titleField(German)]);
}

}  // namespace lessons
