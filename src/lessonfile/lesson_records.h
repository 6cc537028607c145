// Lesson files: records of 17 blank-padded fields of 64 bytes, record 0 the titles. The
// program only ever reads them; this is the reader alone, shared by the program and the
// lesson tool, and knows nothing of the program's state.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "lessonfile/lesson_entry.h"

namespace lessons {

constexpr int FieldWidth = 64;
constexpr int RecordLength = LessonEntry::FieldCount * FieldWidth;  // 1088

// The 17 fields of one record, untrimmed.
using Record = std::array<std::string, LessonEntry::FieldCount>;

// An open lesson file. Moves only; closes itself.
class LessonFile {
 public:
  LessonFile(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
  LessonFile(LessonFile&& other) noexcept : file_(other.file_), size_(other.size_) { other.file_ = nullptr; }
  LessonFile& operator=(LessonFile&&) = delete;
  ~LessonFile() {
    if (file_) std::fclose(file_);
  }

  std::int64_t size() const { return size_; }
  // Complete records present, as far as any reader goes (MaxRecordsRead); the bytes of an
  // incomplete last record do not count.
  int recordCount() const;
  // Reads record r; false (errno set) when the file holds no complete record r.
  bool readRecord(int r, Record& fields);

 private:
  std::FILE* file_;
  std::int64_t size_;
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

// Opens a stem's lesson file for reading; never creates it. nullopt (errno set) when it
// cannot be opened or is no regular file (EINVAL).
std::optional<LessonFile> openLessonFile(const std::string& stem);

// The most entries a lesson holds; records after entry 100 are not read.
constexpr int MaxEntries = 100;

// Reads the entries of an open lesson file into slots 1, 2, ... of entries, up to the first
// record without a German word, and gives their count; -1 (errno set) when a record cannot
// be read. The record that ends the lesson leaves its first five fields in its slot. Only
// the first `fields` fields are read (at least the three up to the German word); the
// others of a slot keep what they held.
int readEntries(LessonFile& file, std::array<LessonEntry, MaxEntries + 1>& entries,
                int fields = LessonEntry::FieldCount);
// The lesson's German title from its header, "" without a header; nullopt (errno set) when
// the header cannot be read.
std::optional<std::string> readGermanTitle(LessonFile& file);

}  // namespace lessons
