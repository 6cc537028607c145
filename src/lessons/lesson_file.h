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

// The largest lesson file opened: the header and 255 entries, far more than the 100 entries a
// lesson holds. A larger file is damaged (its size would also overflow the record count).
constexpr std::int64_t MaxLessonBytes = std::int64_t{256} * RecordLength;

// Whether the errno of a failed open or record read says the file is damaged (too short,
// too large, or no regular file) rather than that it cannot be read.
bool isDamage(int error);

// Tells the user that a lesson file is damaged or cannot be read (error: the errno of the
// failed open or read) and that the list of lessons ends before it; once per run and file,
// as the list is built again at every change of language.
void reportDamagedLesson(program::Program& p, const std::string& name, int error);

// The file name of a lesson stem: "007" gives "007.DAT".
inline std::string lessonFileName(const std::string& stem) { return stem + ".DAT"; }

// Opens LessonStem's lesson file for reading; never creates it. nullopt (errno set) when it
// cannot be opened, is no regular file (EINVAL) or is larger than MaxLessonBytes (EFBIG).
std::optional<LessonFile> openLessonFile(const program::Program& p);
std::optional<LessonFile> openLessonFile(const std::string& stem);

// The most entries a lesson holds; records after entry 100 are not read.
constexpr int MaxEntries = 100;

// Reads the entries of an open lesson file into slots 1, 2, ... of entries, up to the first
// record without a German word, and gives their count; -1 (errno set) when a record cannot
// be read. The record that ends the lesson leaves its first five fields in its slot. Only
// the first `fields` fields are read (at least the three up to the German word); the
// others of a slot keep what they held.
int readEntries(LessonFile& file, std::array<LessonEntry, 101>& entries, int fields = LessonEntry::FieldCount);
// The lesson's German title from its header, "" without a header; nullopt (errno set) when
// the header cannot be read.
std::optional<std::string> readGermanTitle(LessonFile& file);

// Reads LessonStem's lesson into the entry tables, sets entryCount and LessonTitleGerman,
// resets the quiz counts and marks and loads the lesson's sound index. The slots of the
// lesson loaded before are blanked first. A missing lesson file empties CommandWord and
// opens the start panel, and so does a damaged one, after saying so; a lesson file that exists
// but cannot be read is a fatal file error. The file is closed again before returning.
void loadLesson(program::Program& p);

}  // namespace lessons
