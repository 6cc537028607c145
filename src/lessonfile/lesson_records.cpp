#include "lessonfile/lesson_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

bool isDamage(int error) { return error == ENODATA || error == EINVAL || error == EISDIR; }

std::optional<LessonFile> openLessonFile(const std::string& stem, int records) {
  auto start = core::readRegularFileStart(lessonFileName(stem),
                                          static_cast<std::size_t>(std::min(records, MaxRecordsRead)) * RecordLength);
  if (!start) return std::nullopt;
  return LessonFile(std::move(*start));
}

namespace {

// A field without the blanks around it, as a view of the record's bytes. Most of a field is
// the blanks that pad it, so those at its end are passed over eight at a time.
std::string_view trimmed(std::string_view field) {
  constexpr std::uint64_t Blanks = 0x2020202020202020u;
  std::size_t end = field.size();
  for (std::uint64_t eight; end >= 8; end -= 8) {
    std::memcpy(&eight, field.data() + end - 8, 8);
    if (eight != Blanks) break;
  }
  while (end > 0 && field[end - 1] == ' ') --end;
  std::size_t begin = 0;
  while (begin < end && field[begin] == ' ') ++begin;
  return field.substr(begin, end - begin);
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
  return std::string(trimmed(file.field(0, LessonEntry::titleField(German))));
}

}  // namespace lessons
