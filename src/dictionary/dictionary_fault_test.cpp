// The dictionary index under faults: a full disk and a process killed while the index is
// built leave every index file either old or new and complete; index and lesson files cut
// short anywhere give only hits on whole lines and index only whole records.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/file_writer.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"
#include "dictionary/dictionary_index.h"
#include "dictionary/dictionary_window.h"
#include "testing/lesson_builder.h"
#include "ui/headless/headless_services.h"
#include "ui/script/script_runner.h"

namespace dictionary {
namespace {

using fixture::readFile;
using fixture::writeFile;
using fixture::germanLesson;
using fixture::WordTitle;

using IndexBytes = std::array<std::string, IndexFiles.size()>;

struct IndexFaults : ::testing::Test {
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  sound::SilentSound sound;
  program::Program p{services, sound, 7};
  void SetUp() override {
    p.W = 640;
    p.H = 480;
  }
  static IndexBytes current() {
    IndexBytes now;
    for (std::size_t k = 0; k < IndexFiles.size(); ++k) now[k] = readFile(IndexFiles[k].name);
    return now;
  }
  static bool noTemporaries() {
    for (const IndexFile& f : IndexFiles)
      if (fixture::temporaryLeft(f.name)) return false;
    return true;
  }
};

TEST_F(IndexFaults, AFullDiskEndsTheBuildWithItsMessageAndKeepsTheOldFiles) {
  IndexBytes old;
  for (std::size_t k = 0; k < IndexFiles.size(); ++k) {
    old[k] = "\r\nold " + std::to_string(k) + "00101\r\n";
    writeFile(IndexFiles[k].name, old[k]);
  }
  writeFile("001.DAT", germanLesson(WordTitle, {"Katze", "Hund", "Maus"}));
  ui::StreamTrace trace{stderr};
  services.setTrace(&trace);
  fixture::FailingWriter full(10, ENOSPC);
  p.fileWriter = &full;
  texts::loadInterfaceTexts(p.texts, "F");
  auto failingBuild = [&] { buildDictionaryIndex(p); };
  EXPECT_EXIT(failingBuild(), ::testing::ExitedWithCode(1),
              "alert 3 .*ne peut pas .*crire le fichier .*TH\\.DIC.* : No space left on device \\(erreur 28\\)");
  EXPECT_EQ(current(), old);
  EXPECT_TRUE(noTemporaries());
}

TEST_F(IndexFaults, AKillDuringTheBuildLeavesEachFileOldOrNew) {
  // Two versions of the lessons give two versions of every file; the child builds them in
  // turn until it is killed.
  const std::string lessonA = germanLesson(WordTitle, std::vector<std::string>(99, "Apfel"));
  const std::string lessonB = germanLesson(WordTitle, std::vector<std::string>(60, "Birne"));
  IndexBytes a, b;
  writeFile("001.DAT", lessonA);
  buildDictionaryIndex(p);
  a = current();
  writeFile("001.DAT", lessonB);
  buildDictionaryIndex(p);
  b = current();
  ASSERT_NE(a[1], b[1]);

  std::mt19937 random(99);
  int mixed = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;)
        for (const std::string* lesson : {&lessonA, &lessonB}) {
          if (!core::writeFileReplacing("001.DAT", *lesson)) std::_Exit(3);
          buildDictionaryIndex(p);
        }
    }
    ::usleep(std::uniform_int_distribution<int>(1000, 40000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
    const IndexBytes now = current();
    int fromA = 0;
    for (std::size_t k = 0; k < IndexFiles.size(); ++k) {
      ASSERT_TRUE(now[k] == a[k] || now[k] == b[k]) << "round " << round << ", " << IndexFiles[k].name << ": "
                                                    << now[k].size() << " bytes";
      fromA += now[k] == a[k];
    }
    if (fromA != 0 && fromA != static_cast<int>(IndexFiles.size())) ++mixed;
  }
  // Some kills fell between two files of one build, so they really fell in the middle of it.
  EXPECT_GT(mixed, 0);
}

// An index file that is no regular file, or far larger than a build writes, is damaged: the
// search builds the index again, as for a missing file, and finds the word, at once and
// without reading gigabytes.
TEST_F(IndexFaults, AHostileIndexFileIsBuiltAgain) {
  using namespace fixture;
  writeFile("001.DAT", germanLesson(WordTitle, {"Haus", "Katze"}));
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"a FIFO", [] { makeFifo("D.DIC"); }},
      {"a link to /dev/zero", [] { linkToZeros("D.DIC"); }},
      {"a sparse GiB", [] { makeSparse("D.DIC", std::int64_t{1} << 30, "\r\nKatze00199\r\n"); }},
  };
  for (const auto& c : cases) {
    buildDictionaryIndex(p);
    c.make();
    const std::string result = boundedRun([&] {
      p.CommandWord = program::CmdDictionary;
      openDictionaryWindow(p);
      p.SearchTerm = "Kat";
      searchDictionary(p);
      return p.LessonStem + " " + p.FoundEntry + " " + std::to_string(readFile("D.DIC").size());
    });
    EXPECT_EQ(result, "001 02 25") << c.what;
  }
}

// The index of one lesson, cut at every byte: a search finds an entry only through a line
// that ends in its whole reference, and then the first such line that begins with the term.
TEST_F(IndexFaults, AnIndexCutAnywhereGivesOnlyHitsOnWholeLines) {
  writeFile("001.DAT", germanLesson(WordTitle, {"Haus", "Hausaufgabe", "Katze"}));
  buildDictionaryIndex(p);
  const std::string whole = readFile("D.DIC");
  ASSERT_EQ(whole, "\r\nHaus00101\r\nHausaufgabe00102\r\nKatze00103\r\n");
  p.CommandWord = program::CmdDictionary;
  openDictionaryWindow(p);
  const struct {
    std::string term, line, entry;
  } searches[] = {{"Haus", "Haus00101", "01"}, {"Hausa", "Hausaufgabe00102", "02"}, {"K", "Katze00103", "03"}};
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    writeFile("D.DIC", whole.substr(0, cut));
    for (const auto& s : searches) {
      p.SearchIndexName = "D";
      p.SearchTerm = s.term;
      searchDictionary(p);
      // A cut between carriage return and line feed still leaves the line whole: the return
      // at the very end is dropped like one before a line feed.
      const std::size_t end = whole.find(s.line) + s.line.size();
      const bool lineWhole = cut >= end;
      EXPECT_EQ(p.FoundEntry, lineWhole ? s.entry : "") << "cut at " << cut << ", term " << s.term;
      EXPECT_EQ(p.LessonStem, lineWhole ? "001" : "") << "cut at " << cut << ", term " << s.term;
    }
  }
  EXPECT_EQ(readFile("D.DIC"), whole);  // searching never writes the index
}

TEST_F(IndexFaults, ALessonCutAnywhereGivesTheIndexItsWholeRecords) {
  const std::string whole = germanLesson(WordTitle, {"Eins", "Zwei", "Drei"});
  for (std::size_t cut = 0; cut <= whole.size(); cut += 68) {  // 68 divides no record boundary
    for (std::size_t at : {cut, cut - cut % 1088}) {
      writeFile("001.DAT", whole.substr(0, at));
      buildDictionaryIndex(p);
      const std::size_t records = at / 1088;
      const std::size_t entries = records > 1 ? records - 1 : 0;
      for (const IndexFile& f : IndexFiles) {
        const std::string bytes = readFile(f.name);
        EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), entries + 1)
            << f.name << ", cut at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace dictionary
