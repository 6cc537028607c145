#include "lessons/lesson_file.h"

#include <cerrno>

#include "core/files.h"

namespace lessons {

bool LessonFile::readRecord(int r, Record& fields) {
  if (r < 0 || r >= recordCount()) {
    errno = EIO;
    return false;
  }
  char bytes[RecordLength];
  if (std::fseek(file_, static_cast<long>(r) * RecordLength, SEEK_SET) != 0 ||
      std::fread(bytes, 1, RecordLength, file_) != RecordLength) {
    if (errno == 0) errno = EIO;
    return false;
  }
  for (int f = 0; f < core::LessonEntry::FieldCount; ++f) fields[f].assign(bytes + f * FieldWidth, FieldWidth);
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

std::optional<LessonFile> openLessonFile(const core::Program& p) { return openLessonFile(p.LessonStem); }

}  // namespace lessons
