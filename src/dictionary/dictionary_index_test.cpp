#include "dictionary/dictionary_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/files.h"
#include "testing/file_writer.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "core/text.h"
#include "testing/lesson_builder.h"
#include "ui/headless/headless_services.h"

namespace dictionary {
namespace {

using fixture::readFile;
using fixture::writeFile;
using namespace fixture;

struct Fixture {
  Fixture() : services(640, 480), p(services, sound, 7) {
    services.setTrace(&trace);
  }
  sound::SilentSound sound;
  ui::HeadlessServices services;
  program::Program p;
  fixture::CollectedTrace trace;
};

TEST(WordLessonTest, OnlyAsciiCapitalsAreMadeSmall) {
  const struct {
    const char* title;
    bool word;
  } cases[] = {
      {"W\xF6rter und S\xE4tze", true},  {"W\xF6RTER", true},          {"W\xD6RTER", false},  // capital Ö stays
      {"Zahlen", false},                 {"Zahlen und w\xF6rter", true}, {"Woerter", false},
      {"", false},                       {"   W\xF6rter   ", true},     {"W\xF6rte", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWordLesson(field(c.title)), c.word) << c.title;
}

TEST(EntryReferenceTest, ThreeAndTwoDigits) {
  const struct {
    EntryReference r;
    const char *lesson, *entry;
  } cases[] = {{503, "005", "03"}, {25599, "255", "99"}, {1207, "012", "07"}, {101, "001", "01"}, {10010, "100", "10"}};
  for (const auto& c : cases) {
    const FormattedReference f = formatEntryReference(c.r);
    EXPECT_EQ(f.lesson, c.lesson) << c.r;
    EXPECT_EQ(f.entry, c.entry) << c.r;
  }
}

TEST(BuildTest, NineFilesOfASmallLessonSet) {
  fixture::TempDir dir;
  writeFile("001.DAT", lessonBytes(WordTitle, {{"\xA1\xA2", "  m\xE4o", "Katze", "mao", "chat", "meow", "cat", "mauw", "kat"},
                                            {"\xB9\xE9\xD3", "nam", "Wasser", "nam", "eau", "naam", "water", "nam", ""}}));
  writeFile("002.DAT", lessonBytes("Zahlen", {{"x", "eins", "eins", "un", "un", "one", "one", "een", "een"}}));
  writeFile("003.DAT", lessonBytes("W\xF6RTER", {{"\xA1", "kai", "Huhn", "kai", "poulet", "kai", "chicken", "kai", "kip"}}));
  writeFile("004.DAT", lessonBytes("W\xD6RTER", {{"y", "nichts", "Nichts", "rien", "rien", "no", "no", "niet", "niet"}}));
  writeFile("005.DAT", header("W\xF6rter"));
  writeFile("D.DIC", "old index\r\n");
  Fixture f;
  buildDictionaryIndex(f.p);

  const std::pair<const char*, std::string> expected[] = {
      {"TH.DIC", "\r\n\xA1" "00301\r\n\xA1\xA2" "00101\r\n\xB9\xE9\xD3" "00102\r\n"},
      {"D.DIC", "\r\nHuhn00301\r\nKatze00101\r\nWasser00102\r\n"},
      {"D-PH.DIC", "\r\nkai00301\r\nm\xE4o00101\r\nnam00102\r\n"},
      {"F.DIC", "\r\nchat00101\r\neau00102\r\npoulet00301\r\n"},
      {"F-PH.DIC", "\r\nkai00301\r\nmao00101\r\nnam00102\r\n"},
      {"GB.DIC", "\r\ncat00101\r\nchicken00301\r\nwater00102\r\n"},
      {"GB-PH.DIC", "\r\nkai00301\r\nmeow00101\r\nnaam00102\r\n"},
      {"NL.DIC", "\r\n00102\r\nkat00101\r\nkip00301\r\n"},  // the empty Dutch word comes first
      {"NL-PH.DIC", "\r\nkai00301\r\nmauw00101\r\nnam00102\r\n"},
  };
  // No interface texts are loaded here: the notice shows its two empty texts.
  std::vector<std::string> expectedTrace = {"progress \"|||\""};
  for (const auto& [name, bytes] : expected) {
    EXPECT_EQ(readFile(name), bytes) << name;
    expectedTrace.push_back(std::string("wrote ") + name + " " + std::to_string(bytes.size()));
  }
  expectedTrace.push_back("progress end");
  EXPECT_EQ(f.trace.lines, expectedTrace);
  EXPECT_FALSE(fixture::temporaryLeft("D.DIC"));
}

TEST(BuildTest, ProgressNoticeShowsTheTextsOfTheLanguage) {
  fixture::TempDir dir;
  Fixture f;
  f.p.texts.txtIndexBuilding = "building";
  f.p.texts.txtPleaseWait = "wait";
  buildDictionaryIndex(f.p);
  ASSERT_GE(f.trace.lines.size(), 2u);
  EXPECT_EQ(f.trace.lines.front(), "progress \"|building||wait\"");
  EXPECT_EQ(f.trace.lines.back(), "progress end");
  EXPECT_TRUE(f.services.progressLines().empty());
}

TEST(BuildTest, OrderIsByUnsignedBytesAndStable) {
  fixture::TempDir dir;
  writeFile("001.DAT", germanLesson(WordTitle, {"\xC4pfel", "haus"}));
  writeFile("002.DAT", germanLesson(WordTitle, {"z", "z", "z", "z", "z", "z", "z", "z", "z", "Hausaufgabe"}));
  writeFile("003.DAT", germanLesson(WordTitle, {"Haus Boot", "", "Z", "Haus"}));
  Fixture f;
  buildDictionaryIndex(f.p);
  EXPECT_EQ(readFile("D.DIC"),
            "\r\n00302\r\nHaus00304\r\nHaus Boot00301\r\nHausaufgabe00210\r\nZ00303\r\nhaus00102\r\n"
            "z00201\r\nz00202\r\nz00203\r\nz00204\r\nz00205\r\nz00206\r\nz00207\r\nz00208\r\nz00209\r\n"
            "\xC4pfel00101\r\n");
  // Every other text of these lessons is empty: the equal texts keep their reading order.
  std::string refs = "\r\n";
  for (const char* r : {"00101", "00102", "00201", "00202", "00203", "00204", "00205", "00206", "00207", "00208",
                        "00209", "00210", "00301", "00302", "00303", "00304"})
    refs += std::string(r) + "\r\n";
  EXPECT_EQ(readFile("TH.DIC"), refs);
  EXPECT_EQ(readFile("NL-PH.DIC"), refs);
}

TEST(BuildTest, BlanksAroundAreTrimmedAndThoseInsideStay) {
  fixture::TempDir dir;
  for (int n = 1; n <= 11; ++n) writeFile(core::zeroPadded(n, 3) + ".DAT", germanLesson("Zahlen", {"eins"}));
  writeFile("012.DAT", germanLesson(WordTitle, {"a", "b", "c", "d", "e", "f", "  Katze ", "  Haus  Boot "}));
  Fixture f;
  buildDictionaryIndex(f.p);
  EXPECT_EQ(readFile("D.DIC"),
            "\r\nHaus  Boot01208\r\nKatze01207\r\na01201\r\nb01202\r\nc01203\r\nd01204\r\ne01205\r\nf01206\r\n");
}

TEST(BuildTest, ScanStopsAtTheFirstMissingLesson) {
  fixture::TempDir dir;
  for (const char* stem : {"001", "002", "003", "005"}) writeFile(std::string(stem) + ".DAT", germanLesson(WordTitle, {stem}));
  Fixture f;
  buildDictionaryIndex(f.p);
  EXPECT_EQ(readFile("D.DIC"), "\r\n00100101\r\n00200201\r\n00300301\r\n");
}

TEST(BuildTest, WithoutLessonOneEveryFileIsOneEmptyLine) {
  fixture::TempDir dir;
  writeFile("002.DAT", germanLesson(WordTitle, {"Katze"}));
  writeFile("GB.DIC", "\r\ncat00101\r\n");
  Fixture f;
  buildDictionaryIndex(f.p);
  for (const IndexFile& file : IndexFiles) EXPECT_EQ(readFile(file.name), "\r\n") << file.name;
}

TEST(BuildTest, ShortAndDamagedLessonFiles) {
  const struct {
    const char* what;
    std::string lesson2;
    std::string expected;
  } cases[] = {
      {"header only", header(WordTitle), "\r\nA00101\r\nC00301\r\n"},
      {"shorter than its header", header(WordTitle).substr(0, 500), "\r\nA00101\r\nC00301\r\n"},
      {"empty", "", "\r\nA00101\r\nC00301\r\n"},
      {"last record incomplete", germanLesson(WordTitle, {"B1", "B2"}).substr(0, 3 * 1088 - 1),
       "\r\nA00101\r\nB100201\r\nC00301\r\n"},
      {"trailing end-of-file byte", germanLesson(WordTitle, {"B1"}) + "\x1A", "\r\nA00101\r\nB100201\r\nC00301\r\n"},
      {"entry without German word", germanLesson(WordTitle, {"B1", "", "B3"}),
       "\r\n00202\r\nA00101\r\nB100201\r\nB300203\r\nC00301\r\n"},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    writeFile("001.DAT", germanLesson(WordTitle, {"A"}));
    writeFile("002.DAT", c.lesson2);
    writeFile("003.DAT", germanLesson(WordTitle, {"C"}));
    Fixture f;
    buildDictionaryIndex(f.p);
    EXPECT_EQ(readFile("D.DIC"), c.expected) << c.what;
  }
}

TEST(BuildTest, AllNineFilesHaveTheSameLineCount) {
  fixture::TempDir dir;
  writeFile("001.DAT", lessonBytes(WordTitle, {{"a", "", "b", "", "", "c", "", "", ""},
                                            {"", "", "", "", "", "", "", "", ""},
                                            {"a", "a", "a", "a", "a", "a", "a", "a", "a"}}));
  Fixture f;
  buildDictionaryIndex(f.p);
  for (const IndexFile& file : IndexFiles) {
    const std::string bytes = readFile(file.name);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4) << file.name;
  }
}

TEST(BuildTest, ClearsTheRememberedHit) {
  fixture::TempDir dir;
  Fixture f;
  f.p.LessonStem = "012";
  f.p.FoundEntry = "07";
  buildDictionaryIndex(f.p);
  EXPECT_EQ(f.p.LessonStem, "000");
  EXPECT_EQ(f.p.FoundEntry, "");
}

TEST(BuildTest, EntriesBeyondTheLimitsAreLeftOut) {
  fixture::TempDir dir;
  // 152 lessons of 101 entries: 99 of each are indexed, up to 15,000 in all.
  std::vector<std::string> words(101, "w");
  const std::string lesson = germanLesson(WordTitle, words);
  for (int n = 1; n <= 152; ++n) writeFile(core::zeroPadded(n, 3) + ".DAT", lesson);
  Fixture f;
  const IndexColumns columns = collectIndexEntries(f.p);
  ASSERT_EQ(columns[1].size(), 15001u);
  EXPECT_EQ(columns[1][99].reference, 199);
  EXPECT_EQ(columns[1][100].reference, 201);
  EXPECT_EQ(columns[1][15000].reference, 15251);  // 151 × 99 + 51 = 15,000
  buildDictionaryIndex(f.p);
  const std::string bytes = readFile("D.DIC");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 15001);
  EXPECT_EQ(bytes.substr(bytes.size() - 9), "\nw15251\r\n");
  // An entry 100 would give the entry digits "00".
  EXPECT_EQ(bytes.find("00\r\n"), std::string::npos);
}

TEST(BuildDeathTest, AFailedWriteLeavesNoTruncatedIndex) {
  fixture::TempDir dir;
  writeFile("001.DAT", germanLesson(WordTitle, {"Katze"}));
  writeFile("TH.DIC", "\r\nold00101\r\n");
  writeFile("D-PH.DIC", "\r\nold00101\r\n");
  // A folder in the way of "D.DIC": the second file cannot be written.
  std::filesystem::create_directory("D.DIC");
  writeFile("D.DIC/keep", "x");
  EXPECT_EXIT(
      {
        Fixture f;
        buildDictionaryIndex(f.p);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(readFile("TH.DIC"), "\r\n00101\r\n");  // already replaced: new
  EXPECT_EQ(readFile("D-PH.DIC"), "\r\nold00101\r\n");  // not reached: old
  EXPECT_FALSE(fixture::temporaryLeft("D.DIC"));
}

}  // namespace
}  // namespace dictionary
