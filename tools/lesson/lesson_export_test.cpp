// Export of a lesson for other trainers, and the way back: what goes out as KVTML or CSV
// comes in again through import as the same words, Thai bytes, clips and progress.
#include "lesson_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/files.h"
#include "core/text.h"
#include "lesson_tool.h"
#include "tool_run.h"
#include "progress/progress_file.h"
#include "testing/temp_dir.h"

namespace lessontool {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::writeFile;

using testrun::Result;
using testrun::run;

std::string record(const std::string& dat, int r) { return dat.substr(static_cast<std::size_t>(r) * 1088, 1088); }

std::vector<std::string> clipsOf(const std::string& stem) {
  const std::string index = readFile(stem + ".INX"), archive = readFile(stem + ".SND");
  std::vector<std::string> clips;
  std::size_t offset = 0;
  for (const std::string_view line : core::textLines(index)) {
    const auto size = static_cast<std::size_t>(core::toNumber(line));
    clips.push_back(archive.substr(offset, size));
    offset += size;
  }
  return clips;
}

// A lesson with every field used somewhere: all four language groups, a word without
// transcription, marks and quotes and commas in the texts, an entry without a clip, a word in
// the German group alone.
const char* const Table =
    "title_de\tW\xC3\xB6rter: Im Haus\ntitle_fr\tMots : maison\ntitle_gb\tWords: house\ntitle_nl\tWoorden: huis\n"
    "thai\tde_phonetic\tde_word\tde_literal\tde_remark\tfr_phonetic\tfr_word\tfr_literal\tfr_remark\t"
    "gb_phonetic\tgb_word\tgb_literal\tgb_remark\tnl_phonetic\tnl_word\tnl_literal\tnl_remark\tsound\n"
    "บ้าน\tbâan\tHaus\tHaus, Heim\tDach & \"Wand\" <klein>\tbâane\tmaison\tfoyer\tf\xC3\xA9minin\tbâan\thouse\thome\t\"quoted\"\t"
    "baan\thuis\tthuis\thet\ta.wav\n"
    "น้ำ\t\tWasser\t\t\t\teau\t\t\t\twater\t\t\t\twater\t\t\tb.wav\n"
    "แมว\tmääo\tKatze\t\tGr\xC3\xB6\xC3\x9f" "e: klein, \"mittel\"\tmääo\tchat\t\t\tmääo\tcat\t\t\tmääo\tkat\t\t\t\n"
    "ไก่\tgài\tHuhn\twörtlich: Vogel\t\t\t\t\t\t\t\t\t\t\t\t\t\tc.wav\n";

void sox(const std::string& args) { ASSERT_EQ(std::system(("sox -V1 " + args).c_str()), 0) << args; }

// The lesson 001 of folder "lessons" with its clips, and the learner's progress beside it.
void makeLesson() {
  fs::create_directories("src");
  for (const auto& [name, tone] : {std::pair{"a", "300"}, std::pair{"b", "400"}, std::pair{"c", "500"}})
    sox("-n -r 11025 -b 8 -e unsigned-integer -c 1 src/" + std::string(name) + ".wav synth 0.2 sine " + tone);
  writeFile("src/lesson.tsv", Table);
  const Result b = run({"build", "src/lesson.tsv", "--out", "lessons", "--number", "1"});
  ASSERT_EQ(b.status, 0) << b.err;
  writeFile("lessons/PROGRESS.TXT",
            "Vocarro progress 2\r\n"
            "3\t2026-12-30\t4\t1\t\xBA\xE9\xD2\xB9\tHaus\r\n"   // บ้าน
            "1\t2026-12-27\t0\t2\t\xB9\xE9\xD3\tWasser\r\n"     // น้ำ
            "5\t2027-02-20\t9\t0\t\xE4\xA1\xE8\tHuhn\r\n"       // ไก่
            "2\t2026-12-29\t1\t0\t\xCB\xC1\xD2\tHund\r\n"       // a word of another lesson
            "answers\t2026-12-25\t3\t1\r\n");
}

TEST(LessonExport, ALessonGoesOutAndComesBackUnchanged) {
  struct Case {
    const char* format;
    bool grades;  // whether the learner's progress travels with it
  };
  for (const Case& c : {Case{"kvtml", true}, Case{"csv", false}}) {
    SCOPED_TRACE(c.format);
    fixture::TempDir dir;
    makeLesson();
    const Result e = run({"export", "lessons/001.DAT", "--out", "out", "--format", c.format});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.out, std::string("wrote out/001.") + c.format + " (4 entries" + (c.grades ? ", 3 grades" : "") +
                         ") and 3 clips in out/001\n");
    EXPECT_EQ(readFile("out/001/01.wav"), readFile("src/a.wav"));
    EXPECT_FALSE(fs::exists("out/001/03.wav"));

    // Back into another folder, as a peer's user would import it.
    const Result i = run({"import", std::string("out/001.") + c.format, "--out", "back", "--number", "1"});
    ASSERT_EQ(i.status, 0) << i.err;
    const std::string before = readFile("lessons/001.DAT"), after = readFile("back/001.DAT");
    ASSERT_EQ(after.size(), before.size());
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(record(after, r), record(before, r)) << "entry " << r;
    // The German title comes back (CSV has none but its file name, which --title mends).
    if (c.grades) {
      EXPECT_EQ(record(after, 0).substr(64, 64), record(before, 0).substr(64, 64));
    }
    const std::vector<std::string> clipsBefore = clipsOf("lessons/001"), clipsAfter = clipsOf("back/001");
    ASSERT_EQ(clipsAfter.size(), clipsBefore.size());
    for (std::size_t k = 1; k < clipsBefore.size(); ++k) EXPECT_TRUE(clipsAfter[k] == clipsBefore[k]) << "clip " << k;

    if (!c.grades) {
      EXPECT_FALSE(fs::exists("back/PROGRESS.TXT"));
      continue;
    }
    EXPECT_NE(i.out.find("took 3 grades of the list in as progress into back/PROGRESS.TXT\n"), std::string::npos) << i.out;
    const progress::ParsedProgress mine = progress::parseProgress(readFile("lessons/PROGRESS.TXT"));
    const progress::ParsedProgress back = progress::parseProgress(readFile("back/PROGRESS.TXT"));
    ASSERT_EQ(back.firstBad, 0);
    progress::Records expected = mine.records;
    expected.erase(progress::EntryKey{"\xCB\xC1\xD2", "Hund"});  // not a word of the lesson
    EXPECT_EQ(back.records, expected);
  }
}

// Every bundled lesson, as the lessons' authors wrote them (every tone mark, every field),
// goes out in both forms and comes back byte for byte, records and clips.
TEST(LessonExport, EveryBundledLessonComesBackByteForByte) {
  for (const char* format : {"kvtml", "csv"}) {
    for (int n = 1; fs::exists(std::string(VOCARRO_SAMPLE_DIR) + "/" + core::zeroPadded(n, 3) + ".DAT"); ++n) {
      const std::string stem = core::zeroPadded(n, 3);
      SCOPED_TRACE(stem + "." + format);
      fixture::TempDir dir;
      const Result e = run({"export", std::string(VOCARRO_SAMPLE_DIR) + "/" + stem + ".DAT", "--out", "out", "--format", format});
      ASSERT_EQ(e.status, 0) << e.err;
      const Result i = run({"import", "out/" + stem + "." + format, "--out", "back", "--number", "1"});
      ASSERT_EQ(i.status, 0) << i.err;
      const std::string before = readFile(std::string(VOCARRO_SAMPLE_DIR) + "/" + stem + ".DAT"), after = readFile("back/001.DAT");
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t r = 1; r < before.size() / 1088; ++r)
        EXPECT_EQ(record(after, static_cast<int>(r)), record(before, static_cast<int>(r))) << "entry " << r;
      const std::vector<std::string> clipsBefore = clipsOf(std::string(VOCARRO_SAMPLE_DIR) + "/" + stem), clipsAfter = clipsOf("back/001");
      ASSERT_EQ(clipsAfter.size(), clipsBefore.size());
      for (std::size_t k = 1; k < clipsBefore.size(); ++k) EXPECT_TRUE(clipsAfter[k] == clipsBefore[k]) << "clip " << k;
    }
  }
}

TEST(LessonExport, TheFilesAreShapedAsThePeersReadThem) {
  fixture::TempDir dir;
  makeLesson();
  ASSERT_EQ(run({"export", "lessons/001.DAT", "--out", "out", "--format", "kvtml"}).status, 0);
  ASSERT_EQ(run({"export", "lessons/001.DAT", "--out", "out", "--format", "csv"}).status, 0);
  const std::string kvtml = readFile("out/001.kvtml");
  for (const char* part :
       {"<kvtml version=\"2.0\">", "<identifier id=\"0\">\n   <name>Thai</name>\n   <locale>th</locale>",
        "<locale>de</locale>", "<locale>en</locale>", "<text>บ้าน</text>",
        "<grade fromid=\"1\"><currentgrade>3</currentgrade><count>5</count><errorcount>1</errorcount>"
        "<date>2026-12-23T00:00:00</date></grade>",
        "<sound>001/01.wav</sound>", "<comment>Dach &amp; &quot;Wand&quot; &lt;klein&gt;</comment>",
        "<pronunciation>bâan</pronunciation>", "<paraphrase>Haus, Heim</paraphrase>",
        "<container>\n   <name>Wörter: Im Haus</name>", "<entry id=\"3\"/>"})
    EXPECT_NE(kvtml.find(part), std::string::npos) << part;
  const std::string csv = readFile("out/001.csv");
  EXPECT_TRUE(csv.starts_with("thai,de_phonetic,de_word,de_literal,de_remark,fr_phonetic,fr_word,fr_literal,fr_remark,"
                              "gb_phonetic,gb_word,gb_literal,gb_remark,nl_phonetic,nl_word,nl_literal,nl_remark,sound\r\n"
                              "บ้าน,bâan,Haus,\"Haus, Heim\",\"Dach & \"\"Wand\"\" <klein>\",bâane,"))
      << csv;
}

TEST(LessonExport, RefusalsAndWhatCannotGoOut) {
  fixture::TempDir dir;
  makeLesson();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;  // in err for a refusal, else in out
  };
  writeFile("lessons/PROGRESS.TXT", "Vocarro progress 2\r\n3\t2026-12-30\t4\t1\t\xBA\xE9\xD2\xB9\tHaus\r\nbroken\r\n");
  const std::vector<Case> cases = {
      {{"export", "lessons/001.DAT", "--out", "out"}, 2, "export takes NNN.DAT --out DIR --format kvtml|csv"},
      {{"export", "lessons/001.DAT", "--out", "out", "--format", "anki"}, 2, "export's --format takes kvtml or csv, not \"anki\""},
      {{"export", "lessons/001.INX", "--out", "out", "--format", "csv"}, 1, "lessons/001.INX: a lesson file's name ends in .DAT\n"},
      {{"export", "lessons/002.DAT", "--out", "out", "--format", "csv"}, 1, "lessons/002.DAT: cannot read: No such file or directory\n"},
      {{"export", "lessons/001.DAT", "--out", "out", "--format", "kvtml"}, 0,
       "note: lessons/PROGRESS.TXT: line 3 and others that cannot be read give no grades\n"
       "wrote out/001.kvtml (4 entries, 1 grade) and 3 clips in out/001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace lessontool
