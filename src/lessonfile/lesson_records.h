// Lesson files: records of 17 blank-padded fields of 64 bytes, record 0 the titles. The
// program only ever reads them; this is the reader alone, shared by the program and the
// lesson tool, and knows nothing of the program's state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files.h"
#include "lessonfile/lesson_entry.h"

namespace lessons {

constexpr int FieldWidth = 64;
constexpr int RecordLength = LessonEntry::FieldCount * FieldWidth;  // 1088

// The 17 fields of one record, untrimmed.
using Record = std::array<std::string, LessonEntry::FieldCount>;

// A lesson file's first records, read at once, whose fields are then taken from memory.
class LessonFile {
 public:
  explicit LessonFile(core::FileStart start) : start_(std::move(start)) {}

  // The file's size.
  std::int64_t size() const { return start_.stamp.size; }
  // What tells whether the file changed since it was read.
  const core::FileStamp& stamp() const { return start_.stamp; }
  // Complete records read; the bytes of an incomplete last record do not count.
  int recordCount() const { return static_cast<int>(start_.length / RecordLength); }
  // Copies record r; false (errno ENODATA) when the file holds no complete record r.
  bool readRecord(int r, Record& fields) const;
  // Field f (0 to 16) of record r, untrimmed, in place; r must be below recordCount().
  std::string_view field(int r, int f) const {
    return start_.bytes().substr(static_cast<std::size_t>(r) * RecordLength + f * FieldWidth, FieldWidth);
  }

 private:
  core::FileStart start_;
};

// The records of a lesson file anything reads: the header and 255 entries, far more than the
// 100 entries a lesson holds. A longer file (a collection of more words, a sparse giant) is a
// lesson like any other; what lies beyond is never read.
constexpr int MaxRecordsRead = 256;

// Whether the errno of a failed open or record read says the file is damaged (too short or
// no regular file) rather than that it cannot be read.
bool isDamage(int error);

// The file name of a lesson stem: "007" gives "007.DAT".
inline std::string lessonFileName(const std::string& stem) { return stem + ".DAT"; }

// Reads the first `records` records of a stem's lesson file (MaxRecordsRead at most, and by
// default) in one read; never creates it. nullopt (errno set) when it cannot be read or is no
// regular file (EINVAL).
std::optional<LessonFile> openLessonFile(const std::string& stem, int records = MaxRecordsRead);

// Record r of a stem's lesson file alone, in one read at its place; false (errno set, ENODATA
// when the file holds no complete record r) when it cannot be read.
bool readLessonRecord(const std::string& stem, int r, Record& fields);

// The most entries a lesson holds; records after entry 100 are not read.
constexpr int MaxEntries = 100;

// Reads the entries of an open lesson file into slots 1, 2, ... of entries, up to the first
// record without a German word, and gives their count; -1 (errno set) when a record cannot
// be read. The record that ends the lesson leaves its first five fields in its slot. Only
// the first `fields` fields are read (at least the three up to the German word); the
// others of a slot keep what they held.
int readEntries(LessonFile& file, std::array<LessonEntry, MaxEntries + 1>& entries,
                int fields = LessonEntry::FieldCount);
// Appends the Thai script and the German word of each entry (from 1), trimmed, to names back
// to back, and the end of each to ends, up to the first record without a German word (as
// readEntries counts them); gives the count of entries. These two name an entry's progress
// record; no other field is copied, and nothing is allocated per entry.
int readEntryKeys(const LessonFile& file, std::string& names, std::vector<std::uint32_t>& ends);
// The lesson's German title from its header, "" without a header; nullopt (errno set) when
// the header cannot be read.
std::optional<std::string> readGermanTitle(LessonFile& file);

}  // namespace lessons
