// KVTML's own lessons and grades as an import takes them in: lessons as Vocarro's lessons, the
// grades as the learner's progress beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/files.h"
#include "core/text.h"
#include "lesson_tool.h"
#include "tool_run.h"
#include "progress/progress_file.h"
#include "progress/schedule.h"
#include "testing/temp_dir.h"

namespace lessontool {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::writeFile;

using testrun::Result;
using testrun::run;
using testrun::field;

// One entry of a KVTML 2 file as Parley writes it: the Thai translation (id 0) with its grades,
// the German one (id 1).
struct Word {
  // The three go into the XML as they stand, unescaped, so a word with & or < in it would break
  // the file.
  std::string thai, german, grades;  // grades: the <grade> elements of the Thai translation
};

// A KVTML 2 file, written from its DTD: entries with ids, then <lessons> (given as XML).
std::string kvtml(const std::vector<Word>& words, const std::string& lessons) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
      "<kvtml version=\"2.0\">\n<information><generator>Parley</generator><title>Mein Thai</title></information>\n"
      "<identifiers>\n<identifier id=\"0\"><name>Thai</name><locale>th</locale></identifier>\n"
      "<identifier id=\"1\"><name>Deutsch</name><locale>de</locale></identifier>\n</identifiers>\n<entries>\n";
  // Entry ids count from 0 while the words of numbered() count from 1, so the entry with id 3 is
  // "Wort 4".
  for (std::size_t k = 0; k < words.size(); ++k)
    xml += "<entry id=\"" + std::to_string(k) + "\">\n<translation id=\"0\"><text>" + words[k].thai + "</text>" + words[k].grades +
           "</translation>\n<translation id=\"1\"><text>" + words[k].german + "</text></translation>\n</entry>\n";
  return xml + "</entries>\n" + lessons + "</kvtml>\n";
}

// Makes count words without grades, "Wort 1" to "Wort count", so that a lesson's first and last
// word show which entries it took and in what order.
std::vector<Word> numbered(int count) {
  std::vector<Word> words;
  for (int k = 1; k <= count; ++k) words.push_back({"คำ " + std::to_string(k), "Wort " + std::to_string(k), ""});
  return words;
}

// A lesson of the file, naming its entries by id. What inside holds, such as a nested container,
// comes after the lesson's own entries.
std::string container(const std::string& name, const std::vector<int>& ids, const std::string& inside = "") {
  std::string xml = "<container><name>" + name + "</name><inpractice>true</inpractice>\n";
  for (const int id : ids) xml += "<entry id=\"" + std::to_string(id) + "\"/>";
  return xml + inside + "</container>\n";
}

// Both ends are included: range(0, 149) gives 150 ids.
std::vector<int> range(int from, int to) {
  std::vector<int> ids;
  for (int k = from; k <= to; ++k) ids.push_back(k);
  return ids;
}

// Each case imports one list from lesson number 1 on and reads the written .DAT files back. It
// checks the title and the first and last German word of every expected lesson, then that no
// further lesson was written.
TEST(KvtmlImport, TheFilesLessonsBecomeLessons) {
  struct Case {
    const char* what;
    int words;
    // The <lessons> element as XML, or "" for a file that has none.
    std::string lessons;
    // Per lesson written: its German title and its first and last German word.
    std::vector<std::array<std::string, 3>> expected;
    std::string note;  // said when not empty
  };
  // Expected titles are in the lesson file's one-byte encoding (\xF6 for ö), the notes in UTF-8 as
  // the tool prints them. The 150 entries of the split lesson come out as two even halves of 75,
  // not as 99 and 51.
  const std::vector<Case> cases = {
      {"no lessons: one lesson", 3, "", {{"W\xF6rter: Mein Thai", "Wort 1", "Wort 3"}}, ""},
      {"two lessons in the file's order, not the entries'", 5,
       "<lessons>" + container("Tiere", {3, 4}) + container("Farben", {0, 1, 2}) + "</lessons>",
       {{"W\xF6rter: Tiere", "Wort 4", "Wort 5"}, {"W\xF6rter: Farben", "Wort 1", "Wort 3"}}, ""},
      {"a lesson over 99 entries is split, the others are not", 160,
       "<lessons>" + container("Gro\xC3\x9f", range(0, 149)) + container("Klein", range(150, 159)) + "</lessons>",
       {{"W\xF6rter: Gro\xDF (1/2)", "Wort 1", "Wort 75"},
        {"W\xF6rter: Gro\xDF (2/2)", "Wort 76", "Wort 150"},
        {"W\xF6rter: Klein", "Wort 151", "Wort 160"}},
       ""},
      {"nested lessons, the entries of none last, under the list's title", 6,
       "<lessons>" + container("Einheit 1", {0}, container("Teil A", {1, 2})) + "</lessons>",
       {{"W\xF6rter: Einheit 1", "Wort 1", "Wort 1"}, {"W\xF6rter: Teil A", "Wort 2", "Wort 3"},
        {"W\xF6rter: Mein Thai", "Wort 4", "Wort 6"}},
       ""},
      {"an entry named twice is taken once; an unknown one is named; an empty lesson gives none", 3,
       "<lessons>" + container("Leer", {}) + container("Zweimal", {1, 1, 0, 7}) + "</lessons>",
       {{"W\xF6rter: Zweimal", "Wort 2", "Wort 1"}, {"W\xF6rter: Mein Thai", "Wort 3", "Wort 3"}},
       "note: list.kvtml: 1 entry named in <lessons> but not in <entries>; left out\n"},
      {"a name no title holds: the list's title and the lesson's number", 2,
       "<lessons>" + container("บทที่ 1", {0, 1}) + "</lessons>",
       {{"W\xF6rter: Mein Thai 1", "Wort 1", "Wort 2"}},
       "note: list.kvtml: the lesson \"บทที่ 1\" is titled \"Wörter: Mein Thai 1\", since a title cannot hold its name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fifth case expects two lessons after a case that wrote three, so lessons left from one
    // case would fail the last check of the next.
    fixture::TempDir dir;
    writeFile("list.kvtml", kvtml(numbered(c.words), c.lessons));
    const Result r = run({"import", "list.kvtml", "--out", "lessons", "--number", "1", "--no-sound"});
    ASSERT_EQ(r.status, 0) << r.err;
    if (!c.note.empty()) {
      EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("<lessons>,"), std::string::npos) << r.out;  // not among what is left out
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      SCOPED_TRACE(k + 1);
      // The import starts at number 1 and k at 0, so the first expected lesson is 001.DAT.
      const std::string dat = readFile("lessons/" + core::zeroPadded(static_cast<int>(k) + 1, 3) + ".DAT");
      // A record takes 1088 bytes. The first one holds the title and the entries follow, so a
      // lesson with one word has at least two records; a shorter file ends the test before the
      // fields are read.
      ASSERT_GE(dat.size(), 2u * 1088);
      EXPECT_EQ(field(dat, 0, 1), c.expected[k][0]);
      EXPECT_EQ(field(dat, 1, 2), c.expected[k][1]);
      // The last entry is found from the file's size: with two records, 2176 / 1088 - 1 gives
      // record 1.
      EXPECT_EQ(field(dat, static_cast<int>(dat.size() / 1088) - 1, 2), c.expected[k][2]);
    }
    // With three lessons expected, 004.DAT must not exist.
    EXPECT_FALSE(core::fileExists("lessons/" + core::zeroPadded(static_cast<int>(c.expected.size()) + 1, 3) + ".DAT"));
  }
}

// The record line of a word in the progress file, or "" when it has none.
std::string recordLine(const std::string& file, const std::string& german) {
  // The German word is the last field. The search for a tab starts just before the one in front of
  // it, so it finds the tab before the Thai word, and the cut leaves box, due day, right and
  // wrong. In "2\t2026-12-28\t1\t0\t\xCB\xC1\xD2\tHund" of 25 bytes it starts at 19 and finds the
  // tab at 16.
  for (const std::string_view line : core::textLines(file))
    if (line.ends_with("\t" + german)) return std::string(line.substr(0, line.rfind('\t', line.size() - german.size() - 2)));
  return "";
}

// An empty from leaves the fromid attribute out altogether, which is not the same XML as an empty
// one.
std::string grade(const std::string& from, const std::string& children) {
  return "<grade" + (from.empty() ? std::string() : " fromid=\"" + from + "\"") + ">" + children + "</grade>";
}

// Each case gives "Hund" the grades and "Katze" none, imports the list and compares the record
// line in the progress file. The word without grades shows that a graded word beside it in the
// lesson does not give it a record.
TEST(KvtmlImport, GradesBecomeTheLearnersProgress) {
  const std::string today = progress::dayText(progress::localToday());
  struct Case {
    const char* what;
    std::string grades;
    std::string record;  // BOX DUE RIGHT WRONG, or "" for none
  };
  // The due days follow from the box intervals: 1 day for box 1, 3 for box 2, 7 for box 3 and 60
  // for box 5. In the first case 2026-12-01 plus 7 days is 2026-12-08, and 7 asked less 2 wrong
  // leaves 5 right. Where German wins, the other grade stands first in the file, so order alone
  // would pick box 5. In the last case the 60 days would pass the year 9999, so the due day stops
  // at its end.
  const std::vector<Case> cases = {
      {"box from the grade, due its interval after the day", grade("1", "<currentgrade>3</currentgrade><count>7</count>"
                                                                         "<errorcount>2</errorcount><date>2026-12-01T18:41:08</date>"),
       "3\t2026-12-08\t5\t2"},
      {"without fromid", grade("", "<currentgrade>1</currentgrade><count>1</count><errorcount>1</errorcount><date>2026-12-20</date>"),
       "1\t2026-12-21\t0\t1"},
      {"a grade above the top box", grade("1", "<currentgrade>7</currentgrade><count>12</count><date>2026-11-01T08:00:00</date>"),
       "5\t2026-12-31\t12\t0"},
      {"never practised: no record", grade("1", "<currentgrade>0</currentgrade><count>0</count>"), ""},
      {"practised, grade 0: box 1", grade("1", "<currentgrade>0</currentgrade><count>2</count><errorcount>2</errorcount>"
                                               "<date>2026-12-10T10:00:00</date>"),
       "1\t2026-12-11\t0\t2"},
      {"no day: due today", grade("1", "<currentgrade>2</currentgrade><count>3</count>"), "2\t" + today + "\t3\t0"},
      {"the one asked from German wins", grade("2", "<currentgrade>5</currentgrade>") + grade("1", "<currentgrade>2</currentgrade>"
                                                                                                   "<date>2026-12-01</date>"),
       "2\t2026-12-04\t0\t0"},
      {"the last day a progress file writes", grade("1", "<currentgrade>5</currentgrade><date>9999-12-30</date>"),
       "5\t9999-12-31\t0\t0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    writeFile("list.kvtml", kvtml({{"หมา", "Hund", c.grades}, {"แมว", "Katze", ""}}, ""));
    const Result r = run({"import", "list.kvtml", "--out", "lessons", "--number", "1", "--no-sound"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without a grade to take in the import makes no progress file, so a missing one counts as
    // empty here.
    const std::string file = core::fileExists("lessons/PROGRESS.TXT") ? readFile("lessons/PROGRESS.TXT") : "";
    EXPECT_EQ(recordLine(file, "Hund"), c.record) << file;
    EXPECT_EQ(recordLine(file, "Katze"), "") << file;
    if (!c.record.empty()) {
      // The line break right after the file name also checks that no word is said to have kept its
      // progress.
      EXPECT_NE(r.out.find("took 1 grade of the list in as progress into lessons/PROGRESS.TXT\n"), std::string::npos) << r.out;
      // Named as the trainers name it: the lesson's Thai bytes and German word.
      EXPECT_NE(file.find("\t\xCB\xC1\xD2\tHund\r\n"), std::string::npos) << file;
      // Lines count from 1, so 0 means that no line was bad.
      EXPECT_EQ(progress::parseProgress(file).firstBad, 0);
    } else {
      EXPECT_EQ(file, "");
    }
  }
}

// Both words carry the same grade, but only "Hund" has a record already. The import must add
// "Katze", leave the record of "Hund" as it is and carry the file's other lines over.
TEST(KvtmlImport, TheLearnersOwnProgressIsKept) {
  fixture::TempDir dir;
  const std::string g = grade("1", "<currentgrade>4</currentgrade><count>4</count><date>2026-12-01</date>");
  writeFile("list.kvtml", kvtml({{"หมา", "Hund", g}, {"แมว", "Katze", g}}, ""));
  fs::create_directories("lessons");
  // What the learner did here already, with the day counts and tone counts a save writes.
  const std::string own = "Vocarro progress 2\r\n2\t2026-12-28\t1\t0\t\xCB\xC1\xD2\tHund\r\n"
                          "answers\t2026-12-25\t1\t0\r\ntones\trising\t0\t0\t0\t0\t3\r\n";
  writeFile("lessons/PROGRESS.TXT", own);
  const Result r = run({"import", "list.kvtml", "--out", "lessons", "--number", "1", "--no-sound"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("took 1 grade of the list in as progress into lessons/PROGRESS.TXT; 1 word keeps the progress it has\n"),
            std::string::npos)
      << r.out;
  const std::string file = readFile("lessons/PROGRESS.TXT");
  // The learner's own box 2 stays, although the list's grade says box 4.
  EXPECT_EQ(recordLine(file, "Hund"), "2\t2026-12-28\t1\t0");
  // Box 4 is due 21 days after 2026-12-01; without an error count all 4 answers are right ones.
  EXPECT_EQ(recordLine(file, "Katze"), "4\t2026-12-22\t4\t0");
  // Adding a record must not lose the lines that are not records of words.
  EXPECT_NE(file.find("answers\t2026-12-25\t1\t0\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("tones\trising\t0\t0\t0\t0\t3\r\n"), std::string::npos) << file;
}

// The lessons and the progress fail apart from each other: the lesson is written and stays, while
// the progress file is not touched and the run ends with status 1.
TEST(KvtmlImport, AProgressFileItCannotMergeIntoIsLeftAlone) {
  struct Case {
    const char* what;
    std::string file;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"damaged", "Vocarro progress 2\r\n2\t2026-12-28\t1\tzero\t\xCB\xC1\xD2\tHund\r\n",
       "lessons/PROGRESS.TXT is damaged (line 2); start Vocarro once, which sets it aside and keeps what can be read; "
       "the list's 2 grades are not taken in (import again with --replace then)\n"},
      {"version 1", "Vocarro progress 1\r\n2\t2026-12-28\t1\t0\tW\xF6rter: Tiere\t\xCB\xC1\xD2\r\n",
       "lessons/PROGRESS.TXT is of an earlier version of Vocarro; start Vocarro once, which moves it to the new form; "
       "the list's 2 grades are not taken in (import again with --replace then)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    const std::string g = grade("1", "<currentgrade>4</currentgrade><count>4</count><date>2026-12-01</date>");
    writeFile("list.kvtml", kvtml({{"หมา", "Hund", g}, {"แมว", "Katze", g}}, ""));
    fs::create_directories("lessons");
    writeFile("lessons/PROGRESS.TXT", c.file);
    const Result r = run({"import", "list.kvtml", "--out", "lessons", "--number", "1", "--no-sound"});
    EXPECT_EQ(r.status, 1);
    // The whole error output is compared, so nothing else may be said there.
    EXPECT_EQ(r.err, c.said);
    EXPECT_NE(r.out.find("wrote lessons/001.DAT (2 entries)"), std::string::npos) << r.out;
    // The file must be the same byte for byte, not merely hold the same records.
    EXPECT_EQ(readFile("lessons/PROGRESS.TXT"), c.file);
  }
}

}  // namespace
}  // namespace lessontool
