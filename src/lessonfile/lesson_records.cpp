#include "lessonfile/lesson_records.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool readLessonRecord(const std::string& stem, int r, Record& fields) {
  if (r < 0) {
    errno = ENODATA;
    return false;
  }
  auto start = core::readRegularFileAt(lessonFileName(stem), std::int64_t{r} * RecordLength, RecordLength);
  return start && LessonFile(std::move(*start)).readRecord(0, fields);
}

namespace {

// A field without the blanks around it, as a view of the record's bytes. Most of a field is
// the blanks that pad it: where the processor compares sixteen bytes at once, a mask of the
// bytes that are not blanks gives both ends; elsewhere the blanks at its end are passed over
// eight at a time, and the last eight that are not all blanks tell by their leading zero bits
// how many blanks end them.
inline std::string_view trimmed(std::string_view field) {
#if defined(__SSE2__)
  if (field.size() == FieldWidth) {
    const __m128i blanks = _mm_set1_epi8(' ');
    std::uint64_t blank = 0;
    for (int k = 0; k < FieldWidth / 16; ++k) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + 16 * k));
      const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, blanks)));
      blank |= std::uint64_t{mask} << (16 * k);
    }
    const std::uint64_t text = ~blank;
    if (text == 0) return field.substr(0, 0);
    const int begin = std::countr_zero(text), end = FieldWidth - std::countl_zero(text);
    return field.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
  }
#endif
  constexpr std::uint64_t Blanks = 0x2020202020202020u;
  std::size_t end = field.size();
  while (end >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, field.data() + end - 8, 8);
    const std::uint64_t other = eight ^ Blanks;
    if (other != 0) {
      // The byte that comes last in the field is the most significant on a little-endian
      // machine and the least on a big-endian one.
      end -= static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countl_zero(other)
                                                                                  : std::countr_zero(other)) /
             8;
      break;
    }
    end -= 8;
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

int readEntryKeys(const LessonFile& file, std::string& names, std::vector<std::uint32_t>& ends) {
  const int last = std::min(file.recordCount() - 1, MaxEntries);
  if (last < 1) return 0;
  names.reserve(names.size() + static_cast<std::size_t>(last) * 24);
  ends.reserve(ends.size() + 2 * static_cast<std::size_t>(last));
  for (int i = 1; i <= last; ++i) {
    const std::string_view german = trimmed(file.field(i, LessonEntry::nativeWordField(German)));
    if (german.empty()) return i - 1;
    names += trimmed(file.field(i, 0));
    ends.push_back(static_cast<std::uint32_t>(names.size()));
    names += german;
    ends.push_back(static_cast<std::uint32_t>(names.size()));
  }
  return last;
}

std::optional<std::string> readGermanTitle(LessonFile& file) {
  if (file.recordCount() < 1) return std::string();
  // The titles stand in the header where the entries have their transcriptions.
  return std::string(trimmed(file.field(0, LessonEntry::titleField(German))));
}

}  // namespace lessons
