// Lesson files cut short at every record boundary and inside records: a lesson loads the
// entries whose records are whole and nothing else, the title list reads every file that
// still holds its title record, and a file cut inside that record ends the list there, with
// a message that says it is damaged.
#include <gtest/gtest.h>

#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"
#include "testing/trace_collector.h"
#include "ui/script/script_runner.h"

namespace lessons {
namespace {

using fixture::writeFile;

constexpr int Entries = 4;

// The lengths to cut at: every record boundary, one byte either side of it, and the middle
// of every field of the first two records.
std::vector<int> cuts() {
  std::vector<int> at;
  for (int r = 0; r <= Entries + 1; ++r)
    for (int d : {-1, 0, 1})
      if (r * RecordLength + d >= 0 && r * RecordLength + d <= (Entries + 1) * RecordLength) at.push_back(r * RecordLength + d);
  for (int f = 0; f < 2 * LessonEntry::FieldCount; ++f) at.push_back(f * FieldWidth + FieldWidth / 2);
  return at;
}

struct Truncated : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  program::Program& p = t.p;
  const std::string whole = fixture::lesson("001", Entries);
};

TEST_F(Truncated, ALessonLoadsItsWholeRecordsOnly) {
  for (int cut : cuts()) {
    // A full lesson first, so that what the cut lesson leaves out must be blanked.
    writeFile("001.DAT", whole);
    p.LessonStem = "001";
    loadLesson(p);
    ASSERT_EQ(p.entryCount, Entries);

    writeFile("001.DAT", whole.substr(0, static_cast<std::size_t>(cut)));
    loadLesson(p);
    const int complete = std::max(cut / RecordLength - 1, 0);
    EXPECT_EQ(p.entryCount, complete) << "cut at " << cut;
    for (int i = 1; i <= Entries; ++i)
      for (int f = 0; f < LessonEntry::FieldCount; ++f) {
        const std::string expected = i <= complete ? "w" + std::to_string(i) + "." + std::to_string(f + 1) : "";
        ASSERT_EQ(p.LessonEntries[i].field[f], expected) << "cut at " << cut << ", entry " << i << ", field " << f + 1;
      }
    EXPECT_FALSE(t.services.isOpen(1)) << "cut at " << cut;  // no way back to the start panel
  }
}

TEST_F(Truncated, TheTitleListReadsEveryFileThatKeepsItsTitleRecord) {
  for (int cut : cuts()) {
    if (cut < RecordLength) continue;
    writeFile("001.DAT", whole);
    writeFile("002.DAT", fixture::lesson("002", Entries).substr(0, static_cast<std::size_t>(cut)));
    p.LessonTitles.fill("");
    buildLessonTitles(p);
    EXPECT_EQ(p.LessonTitles[1], "001 : Lektion 001") << "cut at " << cut;
    EXPECT_EQ(p.LessonTitles[2], "002 : Lektion 002") << "cut at " << cut;
  }
}

TEST_F(Truncated, ATitleRecordCutShortEndsTheListWithItsMessage) {
  for (int cut : cuts()) {
    if (cut >= RecordLength) continue;
    writeFile("001.DAT", whole.substr(0, static_cast<std::size_t>(cut)));
    writeFile("002.DAT", fixture::lesson("002", Entries));
    fixture::TestProgram fresh;
    fixture::CollectedTrace trace;
    fresh.services.setTrace(&trace);
    fresh.p.UiLanguage = "GB";
    buildLessonTitles(fresh.p);
    const auto alerts = trace.take("alert");
    ASSERT_EQ(alerts.size(), 1u) << "cut at " << cut;
    EXPECT_NE(alerts[0].find("\\\"001.DAT\\\" is damaged: it is shorter than its title record"), std::string::npos)
        << alerts[0];
    EXPECT_EQ(fresh.p.LessonTitles[1], "") << "cut at " << cut;
    EXPECT_EQ(fresh.p.LessonTitles[2], "") << "cut at " << cut;  // the list has ended
  }
}

}  // namespace
}  // namespace lessons
