// Lesson files: records of 17 blank-padded fields of 64 bytes, record 0 the titles. The
// program only ever reads them. And the loading of a lesson into the entry tables.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "program/program.h"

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
  // Complete records present; the bytes of an incomplete last record do not count.
  int recordCount() const { return static_cast<int>(size_ / RecordLength); }
  // Reads record r; false (errno set) when the file holds no complete record r.
  bool readRecord(int r, Record& fields);

 private:
  std::FILE* file_;
  std::int64_t size_;
};

// The file name of a lesson stem: "007" gives "007.DAT".
inline std::string lessonFileName(const std::string& stem) { return stem + ".DAT"; }

// Opens LessonStem's lesson file for reading; never creates it. nullopt (errno set) when it
// cannot be opened.
std::optional<LessonFile> openLessonFile(const program::Program& p);
std::optional<LessonFile> openLessonFile(const std::string& stem);

// The most entries a lesson holds; records after entry 100 are not read.
constexpr int MaxEntries = 100;

// Reads LessonStem's lesson into the entry tables, sets entryCount, resets the quiz counts
// and marks and loads the lesson's sound index. The slots of the lesson loaded before are
// blanked first. A missing lesson file empties CommandWord and opens the start panel; a
// lesson file that exists but cannot be read is a fatal file error. The file is closed
// again before returning.
void loadLesson(program::Program& p);

}  // namespace lessons
