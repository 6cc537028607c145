#include "lessons/lesson_file.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/hostile_files.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"

namespace lessons {
namespace {

using fixture::writeFile;
using fixture::entry;
using fixture::field;
using fixture::header;
using fixture::lesson;
using fixture::record;

struct LoadLesson : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  program::Program& p = t.p;
  void load(const std::string& stem, const std::string& bytes) {
    writeFile(stem + ".DAT", bytes);
    p.LessonStem = stem;
    loadLesson(p);
  }
};

TEST_F(LoadLesson, EntryCountFromTheRecords) {
  const std::string blankGerman = record({"th", "ph", "", "lit"});
  const struct {
    const char* what;
    std::string bytes;
    int count;
  } cases[] = {
      {"empty file", "", 0},
      {"header only", lesson("001", 0), 0},
      {"header and part of a record", lesson("001", 0) + std::string(500, 'x'), 0},
      {"three entries", lesson("001", 3), 3},
      {"three entries and 100 bytes", lesson("001", 3) + std::string(100, 'x'), 3},
      {"record 1 without a German word", lesson("001", 0) + blankGerman + entry(2), 0},
      {"record 2 without a German word", lesson("001", 1) + blankGerman + entry(3) + entry(4), 1},
      {"exactly 100 entries", lesson("001", 100), 100},
      {"entries after entry 100", lesson("001", 105), 100},
      // A collection of more words than the 255 entries any reader goes to is a lesson too.
      {"300 entries", lesson("001", 300), 100},
  };
  for (const auto& c : cases) {
    load("001", c.bytes);
    EXPECT_EQ(p.entryCount, c.count) << c.what;
  }
}

// A sparse lesson file of a GiB is read as far as its first 100 entries, at once and without
// the memory of its size.
TEST_F(LoadLesson, ASparseGiantIsReadUpToEntry100) {
  fixture::makeSparse("001.DAT", std::int64_t{1} << 30, lesson("001", 120));
  p.LessonStem = "001";
  loadLesson(p);
  EXPECT_EQ(p.entryCount, 100);
  EXPECT_EQ(p.LessonEntries[100].nativeWord(German), "w100.3");
  EXPECT_TRUE(t.trace.alerts().empty());
}

// The German title names the lesson's entries in the learner's progress.
TEST_F(LoadLesson, KeepsTheGermanTitleTrimmed) {
  load("001", header("  W\xF6rter: Familie ", "Mots", "Words", "Woorden") + entry(1));
  EXPECT_EQ(p.LessonTitleGerman, "W\xF6rter: Familie");
  load("002", "");
  EXPECT_EQ(p.LessonTitleGerman, "") << "a lesson without a header has no title";
}

// The review's count reads the first three fields only, and ends each lesson where a load does.
TEST_F(LoadLesson, AReadOfThreeFieldsEndsTheLessonWhereALoadDoes) {
  const std::string blankGerman = record({"th", "ph", "  ", "lit"});
  for (const std::string& bytes : {lesson("001", 4), lesson("001", 2) + blankGerman + entry(4), lesson("001", 0)}) {
    fixture::writeFile("001.DAT", bytes);
    auto file = openLessonFile("001");
    ASSERT_TRUE(file);
    std::array<LessonEntry, 101> entries{};
    const int count = readEntries(*file, entries, 3);
    load("001", bytes);
    EXPECT_EQ(count, p.entryCount);
    for (int i = 1; i <= count; ++i) {
      EXPECT_EQ(entries[i].thaiScript(), p.LessonEntries[i].thaiScript()) << i;
      EXPECT_EQ(entries[i].nativeWord(German), p.LessonEntries[i].nativeWord(German)) << i;
      EXPECT_EQ(entries[i].literal(German), "") << "field 4 is not read";
    }
  }
}

TEST_F(LoadLesson, FieldsGoToTheirTablesTrimmedOfBlanksOnly) {
  std::string r = entry(1);
  r.replace(2 * FieldWidth, FieldWidth, field("  Haus"));
  r.replace(6 * FieldWidth, FieldWidth, field("\tmaison "));
  r.replace(0, FieldWidth, field(" \xA1\xB2 "));
  load("001", lesson("001", 0) + r + entry(2));
  ASSERT_EQ(p.entryCount, 2);
  const LessonEntry& e = p.LessonEntries[1];
  EXPECT_EQ(e.nativeWord(German), "Haus");
  EXPECT_EQ(e.nativeWord(French), "\tmaison");
  EXPECT_EQ(e.thaiScript(), "\xA1\xB2");
  for (int f = 1; f <= LessonEntry::FieldCount; ++f)
    EXPECT_EQ(p.LessonEntries[2].field[f - 1], "w2." + std::to_string(f)) << f;
  EXPECT_EQ(p.LessonEntries[2].remark(Dutch), "w2.17");
}

TEST_F(LoadLesson, TheGermanWordEndsTheLessonForEveryLanguage) {
  p.UiLanguage = "F";
  std::string stop = entry(2);
  stop.replace(2 * FieldWidth, FieldWidth, field(""));
  load("001", lesson("001", 1) + stop + entry(3));
  EXPECT_EQ(p.entryCount, 1);
  // The record that ends the lesson leaves its first five fields behind, nothing more.
  EXPECT_EQ(p.LessonEntries[2].thaiScript(), "w2.1");
  EXPECT_EQ(p.LessonEntries[2].remark(German), "w2.5");
  EXPECT_EQ(p.LessonEntries[2].nativeWord(French), "");
  EXPECT_EQ(p.LessonEntries[3].thaiScript(), "");
}

TEST_F(LoadLesson, AShorterLessonBlanksTheSlotsOfTheLongerOne) {
  load("001", lesson("001", 30));
  ASSERT_EQ(p.entryCount, 30);
  load("002", lesson("002", 10));
  EXPECT_EQ(p.entryCount, 10);
  EXPECT_EQ(p.LessonEntries[10].thaiScript(), "w10.1");
  for (int i = 11; i <= 30; ++i)
    for (int f = 0; f < LessonEntry::FieldCount; ++f) EXPECT_EQ(p.LessonEntries[i].field[f], "") << i << " " << f;
}

TEST_F(LoadLesson, ResetsTheQuizAndLoadsTheSoundIndex) {
  p.RightCount = 5;
  p.WrongCount = 3;
  p.DoneMarks[1] = p.DoneMarks[100] = true;
  writeFile("001.INX", "1200\r\n3400\r\n");
  load("001", lesson("001", 2));
  EXPECT_EQ(p.RightCount, 0);
  EXPECT_EQ(p.WrongCount, 0);
  EXPECT_FALSE(p.DoneMarks[1]);
  EXPECT_FALSE(p.DoneMarks[100]);
  EXPECT_EQ(p.ClipLengthTable[1], 3400);
  EXPECT_EQ(p.ClipOffsetTable[1], 1200);
  EXPECT_FALSE(t.services.isOpen(1));
}

TEST_F(LoadLesson, AMissingFileLeadsBackToTheStartPanel) {
  load("001", lesson("001", 5));
  p.CommandWord = program::CmdChooseForLearn;
  p.RightCount = 4;
  p.LessonStem = "002";
  loadLesson(p);
  EXPECT_EQ(p.CommandWord, "");
  EXPECT_TRUE(t.services.isOpen(1));
  // The count stays, but the old lesson's slots are gone and the quiz is untouched.
  EXPECT_EQ(p.entryCount, 5);
  EXPECT_EQ(p.LessonEntries[1].thaiScript(), "");
  EXPECT_EQ(p.RightCount, 4);
  EXPECT_FALSE(core::fileExists("002.DAT"));
}

}  // namespace
}  // namespace lessons
