#include "lessonfile/lesson_records.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"

namespace lessons {
namespace {

using fixture::field;
using fixture::lesson;
using fixture::writeFile;

TEST(LessonFile, OpensForReadingOnly) {
  fixture::TempDir dir;
  EXPECT_FALSE(openLessonFile(std::string("003")).has_value());
  EXPECT_FALSE(core::fileExists("003.DAT"));
  writeFile("003.DAT", lesson("003", 2) + "tail");
  auto file = openLessonFile(std::string("003"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->recordCount(), 3);
  Record r;
  ASSERT_TRUE(file->readRecord(2, r));
  EXPECT_EQ(r[16], field("w2.17"));
  EXPECT_FALSE(file->readRecord(3, r));
}

TEST(LessonFile, ReadsOnlyTheRecordsAskedForAndTrimsInPlace) {
  fixture::TempDir dir;
  std::string bytes = lesson("004", 3);
  // Entry 2's German word with blanks inside and around it; entry 3 ends the lesson.
  bytes.replace(2 * RecordLength + 2 * FieldWidth, FieldWidth, field("  der  Hund "));
  bytes.replace(3 * RecordLength + 2 * FieldWidth, FieldWidth, field(""));
  writeFile("004.DAT", bytes);
  auto header = openLessonFile(std::string("004"), 1);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->recordCount(), 1);
  EXPECT_EQ(header->size(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(readGermanTitle(*header), "Lektion 004");
  std::array<LessonEntry, MaxEntries + 1> entries;
  EXPECT_EQ(readEntries(*header, entries), 0);

  auto file = openLessonFile(std::string("004"), MaxEntries + 1);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->recordCount(), 4);
  // Slots keep nothing of a longer text they held before.
  entries[2].field[2] = std::string(60, 'x');
  EXPECT_EQ(readEntries(*file, entries), 2);
  EXPECT_EQ(entries[2].field[2], "der  Hund");
  EXPECT_EQ(entries[1].field[16], "w1.17");

  // Of a longer file no more is read than any reader goes to, whatever is asked.
  writeFile("005.DAT", std::string((MaxRecordsRead + 3) * RecordLength, ' '));
  auto longer = openLessonFile(std::string("005"), MaxRecordsRead + 3);
  ASSERT_TRUE(longer.has_value());
  EXPECT_EQ(longer->recordCount(), MaxRecordsRead);
  EXPECT_EQ(longer->size(), (MaxRecordsRead + 3) * RecordLength);
}

}  // namespace
}  // namespace lessons
