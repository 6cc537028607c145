#include "lessonfile/lesson_records.h"

#include <algorithm>
#include <cerrno>

#include "core/files.h"

namespace lessons {

bool LessonFile::readRecord(int r, Record& fields) const {
  if (r < 0 || r >= recordCount()) {
    errno = ENODATA;
    return false;
  }
  for (int f = 0; f < LessonEntry::FieldCount; ++f) fields[f].assign(field(r, f));
  return true;
}

bool isDamage(int error) { return error == ENODATA || error == EINVAL || error == EISDIR || error == EFBIG; }

std::optional<LessonFile> openLessonFile(const std::string& stem, int records) {
  std::int64_t size = 0;
  auto bytes = core::readRegularFileStart(lessonFileName(stem), static_cast<std::size_t>(records) * RecordLength, &size);
  if (!bytes) return std::nullopt;
  if (size > MaxLessonBytes) {
    errno = EFBIG;
    return std::nullopt;
  }
  return LessonFile(std::move(*bytes), size);
}

namespace {

// A field without the blanks around it, as a view of the record's bytes.
std::string_view trimmed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

}  // namespace

int readEntries(LessonFile& file, std::array<LessonEntry, MaxEntries + 1>& entries, int fields) {
  const int last = std::min(file.recordCount() - 1, MaxEntries);
  const int first = std::min(fields, 5);
  // Each field is trimmed where it lies and copied once, into a slot whose string keeps its
  // room from the lesson before.
  for (int i = 1; i <= last; ++i) {
    LessonEntry& entry = entries[i];
    for (int f = 0; f < first; ++f) entry.field[f].assign(trimmed(file.field(i, f)));
    // The German word decides where a lesson ends, for every language.
    if (entry.nativeWord(German).empty()) return i - 1;
    for (int f = first; f < fields; ++f) entry.field[f].assign(trimmed(file.field(i, f)));
  }
  return std::max(last, 0);
}

std::optional<std::string> readGermanTitle(LessonFile& file) {
  if (file.recordCount() < 1) return std::string();
  // The titles stand in the header where the entries have their transcriptions.
  return std::string(trimmed(file.field(0, 1 + 4 * German)));
}

}  // namespace lessons
