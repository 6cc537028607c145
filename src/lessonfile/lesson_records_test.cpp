#include "lessonfile/lesson_records.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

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

// Field texts as a lesson may hold them, each with what a reader takes of it.
struct Padded {
  std::string bytes, text;
};
const Padded PaddedTexts[] = {
    {"", ""},
    {"a", "a"},
    {"  der  Hund ", "der  Hund"},
    {std::string(63, ' ') + "z", "z"},
    {"y" + std::string(63, ' '), "y"},
    {std::string(64, 'w'), std::string(64, 'w')},
    {" " + std::string(62, 'v') + " ", std::string(62, 'v')},
    {std::string(8, ' ') + "eight" + std::string(3, ' '), "eight"},
    {"¡¢£" "  	", "¡¢£" "  	"},
};

TEST(LessonFile, EntriesAndTheirRecordNamesAreTrimmedAlike) {
  fixture::TempDir dir;
  const int count = static_cast<int>(std::size(PaddedTexts));
  // Entry i holds text i as its Thai script and text i + 1 as its German word (the last one
  // wraps round, past the empty text, which would end the lesson).
  std::string bytes = lesson("006", count);
  for (int i = 1; i <= count; ++i) {
    const std::string& thai = PaddedTexts[i - 1].bytes;
    const std::string& german = PaddedTexts[i % count == 0 ? 1 : i % count].bytes;
    bytes.replace(i * RecordLength, FieldWidth, thai + std::string(FieldWidth - thai.size(), ' '));
    bytes.replace(i * RecordLength + 2 * FieldWidth, FieldWidth, german + std::string(FieldWidth - german.size(), ' '));
  }
  writeFile("006.DAT", bytes);
  auto file = openLessonFile(std::string("006"), MaxEntries + 1);
  ASSERT_TRUE(file.has_value());
  std::array<LessonEntry, MaxEntries + 1> entries;
  ASSERT_EQ(readEntries(*file, entries), count);
  std::string names = "before";
  std::vector<std::uint32_t> ends;
  ASSERT_EQ(readEntryKeys(*file, names, ends), count);
  ASSERT_EQ(ends.size(), 2u * count);
  std::size_t at = 6;
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE(i);
    const std::string& thai = PaddedTexts[i - 1].text;
    const std::string& german = PaddedTexts[i % count == 0 ? 1 : i % count].text;
    EXPECT_EQ(entries[i].thaiScript(), thai);
    EXPECT_EQ(entries[i].nativeWord(German), german);
    EXPECT_EQ(names.substr(at, ends[2 * i - 2] - at), thai);
    EXPECT_EQ(names.substr(ends[2 * i - 2], ends[2 * i - 1] - ends[2 * i - 2]), german);
    at = ends[2 * i - 1];
  }
  EXPECT_EQ(names.size(), at);
  EXPECT_EQ(names.substr(0, 6), "before");
}

TEST(LessonFile, RecordNamesEndWhereTheLessonEnds) {
  fixture::TempDir dir;
  std::string bytes = lesson("007", 5);
  bytes.replace(3 * RecordLength + 2 * FieldWidth, FieldWidth, field(""));
  struct Case {
    std::string bytes;
    int entries;
  };
  const Case cases[] = {
      {bytes, 2},                                        // entry 3 has no German word
      {lesson("007", 4), 4},                             // the file ends after entry 4
      {lesson("007", 4) + std::string(RecordLength - 1, 'x'), 4},  // and a cut record follows
      {lesson("007", 0), 0},                             // the header alone
      {std::string(RecordLength - 1, ' '), 0},           // not even that
      {lesson("007", MaxEntries + 2), MaxEntries},       // entries past the hundredth are never read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    writeFile("007.DAT", c.bytes);
    auto file = openLessonFile(std::string("007"), MaxEntries + 1);
    ASSERT_TRUE(file.has_value());
    std::string names;
    std::vector<std::uint32_t> ends;
    EXPECT_EQ(readEntryKeys(*file, names, ends), c.entries);
    EXPECT_EQ(ends.size(), 2u * c.entries);
    std::array<LessonEntry, MaxEntries + 1> entries;
    EXPECT_EQ(readEntries(*file, entries), c.entries);
    if (c.entries > 0) EXPECT_EQ(names.substr(ends[2 * c.entries - 2]), entries[c.entries].nativeWord(German));
  }
}

TEST(LessonFile, ARecordIsReadAloneAtItsPlace) {
  fixture::TempDir dir;
  writeFile("009.DAT", lesson("009", 3) + std::string(RecordLength - 1, 'x'));
  const struct {
    int r;
    bool read;
  } cases[] = {{0, true}, {2, true}, {3, true}, {4, false}, {40, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    Record fields;
    errno = 0;
    EXPECT_EQ(readLessonRecord("009", c.r, fields), c.read);
    if (!c.read) {
      EXPECT_EQ(errno, ENODATA);
      continue;
    }
    Record whole;
    auto file = openLessonFile(std::string("009"), c.r + 1);
    ASSERT_TRUE(file && file->readRecord(c.r, whole));
    EXPECT_EQ(fields, whole);
  }
  Record fields;
  EXPECT_FALSE(readLessonRecord("010", 1, fields));
  EXPECT_EQ(errno, ENOENT);
}

TEST(LessonFile, TheFileReadGivesTheStampOfWhatWasRead) {
  fixture::TempDir dir;
  writeFile("008.DAT", lesson("008", 3));
  auto file = openLessonFile(std::string("008"), 2);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->stamp(), core::fileStamp("008.DAT"));
  EXPECT_EQ(file->stamp().size, static_cast<std::int64_t>(4 * RecordLength));
  // A file put in its place by renaming is another file, even of the same size and time.
  writeFile("008.new", lesson("008", 3));
  std::filesystem::rename("008.new", "008.DAT");
  EXPECT_NE(file->stamp(), core::fileStamp("008.DAT"));
}

}  // namespace
}  // namespace lessons
