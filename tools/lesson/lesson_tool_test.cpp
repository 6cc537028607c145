/*
 * Drives the build, unpack and check commands through their command lines and judges them by exit
 * status, messages and the bytes left on disk. Small tables and made-up waves are written to a
 * temporary folder and built into DAT, INX and SND files, which are then read field by field,
 * unpacked and rebuilt, or damaged to see which problem is named. The tests share one layout:
 * records of 17 fields of 64 bytes, record 0 for the titles, and clip n for record n. A TempDir
 * has to exist before the first file is written. The last group runs the same commands over the
 * bundled lessons.
 */
#include "lesson_tool.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/files.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"
#include "core/text.h"
#include "lesson_source.h"
#include "wave.h"

namespace lessontool {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::writeFile;

// An 8-bit mono wave of n samples, a plain square wave.
std::string pcmWave(std::uint32_t n) {
  // Writes the lowest `bytes` bytes of v, least significant first, as RIFF wants its numbers:
  // le(11025, 4), which is 0x2B11, gives 11 2B 00 00.
  const auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // The header takes 44 bytes. The RIFF size counts what follows its own 8 bytes, pad byte
  // included, while the data size counts the samples alone: for n = 41 they are 78 and 41, and the
  // file has 86 bytes.
  std::string w = "RIFF" + le(36 + n + n % 2, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(11025, 4) +
                  le(11025, 4) + le(1, 2) + le(8, 2) + "data" + le(n, 4);
  // Samples of 8 bits are unsigned around 0x80, so 0x40 and 0xC0 lie equally far below and above
  // silence. The level changes every 20 samples.
  for (std::uint32_t i = 0; i < n; ++i) w += static_cast<char>((i / 20) % 2 ? 0xC0 : 0x40);
  // RIFF chunks start at even offsets, so an odd number of samples is followed by one byte that
  // the data size leaves out.
  if (n % 2) w += '\0';
  return w;
}

using testrun::Result;
using testrun::run;

const std::string Titles =
    "title_de\tWörter: Begrüßung\n"
    "title_fr\tMots : salutations\n"
    "title_gb\tWords: greetings\n"
    "title_nl\tWoorden: begroeting\n";

// Cuts one field out of a DAT file. Both numbers count from 0, whereas the tool's messages count
// fields from 1: field(dat, 1, 2) starts at 1088 + 128 = 1216 and is what a message calls record
// 1, field 3 (de_word).
std::string field(const std::string& dat, int record, int f) {
  return dat.substr(static_cast<std::size_t>(record) * 1088 + static_cast<std::size_t>(f) * 64, 64);
}

// Fills bytes up to a whole field with blanks. They must be in the code page already and at most
// 64 long, since the unsigned subtraction would wrap for a longer string.
std::string pad(const std::string& bytes) { return bytes + std::string(64 - bytes.size(), ' '); }

// One table covers the whole path from cells to bytes: columns are placed by name and not by
// position, text is converted to its code page, and each record gets its line in the index even
// without a clip.
TEST(LessonBuild, WritesRecordsIndexAndArchive) {
  fixture::TempDir dir;
  fs::create_directory("clips");
  // The two clips differ in size, 344 and 86 bytes, so clips swapped in the index or the archive
  // would show.
  const std::string one = pcmWave(300), two = pcmWave(41);
  writeFile("clips/one.wav", one);
  writeFile("clips/two.wav", two);
  // Columns out of field order, one missing (nl_remark), a note column and a 64-byte cell.
  const std::string wide(64, 'w');
  // Mixes CRLF and LF line ends, a comment line and a blank line before the header. The last row
  // stops after gb_word, which leaves its nl_literal blank.
  writeFile("lesson.tsv", "# a comment line\r\n" + Titles +
                              "\n"
                              "de_word\tthai\tsound\tx_espeak\tde_phonetic\tgb_word\tnl_literal\r\n"
                              "Guten Tag\tสวัสดี\tclips/one.wav\t[[sa1wat1di:1]]\tsa-wàt-dii\thello\t" + wide + "\r\n"
                              "Danke schön\tขอบคุณ\tclips/two.wav\t\tkhòop-khun\tthank you\n"
                              "  Öl\tน้ำมัน\t\t\t\toil\n");
  const Result r = run({"build", "lesson.tsv", "--out", "out", "--number", "7"});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string dat = readFile("out/007.DAT");
  // The title record and three entries; the comment, blank and header lines give no record.
  ASSERT_EQ(dat.size(), 4u * 1088);
  // The titles sit in record 0 at fields 1, 5, 9 and 13, where an entry has the phonetic field of
  // each language.
  EXPECT_EQ(field(dat, 0, 1), pad("W\xF6rter: Begr\xFC\xDFung"));
  EXPECT_EQ(field(dat, 0, 5), pad("Mots : salutations"));
  EXPECT_EQ(field(dat, 0, 9), pad("Words: greetings"));
  EXPECT_EQ(field(dat, 0, 13), pad("Woorden: begroeting"));
  EXPECT_EQ(field(dat, 0, 0), pad(""));
  // ส ว ั ส ด ี in the Thai code page.
  EXPECT_EQ(field(dat, 1, 0), pad("\xCA\xC7\xD1\xCA\xB4\xD5"));
  EXPECT_EQ(field(dat, 1, 1), pad("sa-w\xE0t-dii"));
  EXPECT_EQ(field(dat, 1, 2), pad("Guten Tag"));
  EXPECT_EQ(field(dat, 1, 10), pad("hello"));
  EXPECT_EQ(field(dat, 1, 15), wide);
  EXPECT_EQ(field(dat, 1, 16), pad(""));
  EXPECT_EQ(field(dat, 2, 2), pad("Danke sch\xF6n"));
  // Leading blanks stay as written; Vocarro trims them when it reads.
  EXPECT_EQ(field(dat, 3, 2), pad("  \xD6l"));

  // Without a title_sound line clip 0 is a silent wave, so that the clip of entry 1 is still clip
  // 1.
  const std::string silence = silentWave();
  EXPECT_EQ(waveProblem(silence), "");
  // One size per record, ending in CRLF. The index holds no offsets: a clip starts at the sum of
  // the sizes before it, so the entry without sound needs its 0 to keep later lines in step.
  EXPECT_EQ(readFile("out/007.INX"), std::to_string(silence.size()) + "\r\n" + std::to_string(one.size()) + "\r\n" +
                                          std::to_string(two.size()) + "\r\n0\r\n");
  EXPECT_EQ(readFile("out/007.SND"), silence + one + two);
}

// A title_sound line replaces the silent clip 0, here with 54 bytes, and a table with no sound
// column still gets an index line of 0 for its entry.
TEST(LessonBuild, TitleSoundAndNoSound) {
  fixture::TempDir dir;
  const std::string title = pcmWave(10);
  writeFile("t.wav", title);
  writeFile("a.tsv", Titles + "title_sound\tt.wav\nthai\tde_word\nก\tHuhn\n");
  ASSERT_EQ(run({"build", "a.tsv", "--out", ".", "--number", "12"}).status, 0);
  EXPECT_EQ(readFile("012.INX"), std::to_string(title.size()) + "\r\n0\r\n");
  EXPECT_EQ(readFile("012.SND"), title);

  // Without sound the old index and archive go, so no stale clip is played for a new word.
  const Result r = run({"build", "a.tsv", "--out", ".", "--number", "12", "--no-sound"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The records are written again in full, title and one entry; only the two sound files go.
  EXPECT_EQ(readFile("012.DAT").size(), 2u * 1088);
  EXPECT_FALSE(core::fileExists("012.INX"));
  EXPECT_FALSE(core::fileExists("012.SND"));
}

// The dictionary index was built from the lessons before: after a build it would find words
// that are gone and miss the new ones, so it goes, and Vocarro builds it anew at the next lookup.
TEST(LessonBuild, RemovesTheDictionaryIndexOfTheFolder) {
  // Checks both sides of the rule: a refused build must leave the index alone, a successful one
  // must remove each of its nine files.
  fixture::TempDir dir;
  for (const char* index : {"TH.DIC", "D.DIC", "D-PH.DIC", "F.DIC", "F-PH.DIC", "GB.DIC", "GB-PH.DIC", "NL.DIC", "NL-PH.DIC"})
    writeFile(index, "Kaffee\r\n");
  // The entry has a Thai word but no German one, which is enough to refuse the table.
  writeFile("bad.tsv", Titles + "thai\tde_word\n\xE0\xB8\x81\t\n");
  EXPECT_EQ(run({"build", "bad.tsv", "--out", ".", "--number", "1"}).status, 1);
  EXPECT_EQ(readFile("D.DIC"), "Kaffee\r\n") << "nothing written, the index still fits";
  writeFile("a.tsv", Titles + "thai\tde_word\n\xE0\xB8\x81\tKatze\n");
  const Result r = run({"build", "a.tsv", "--out", ".", "--number", "1", "--no-sound"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The message names the files in a fixed order, with "and" before the last.
  EXPECT_NE(r.out.find("removed the dictionary index (TH.DIC, D.DIC, D-PH.DIC, F.DIC, F-PH.DIC, GB.DIC, GB-PH.DIC, "
                       "NL.DIC and NL-PH.DIC); Vocarro builds it anew at the next lookup\n"),
            std::string::npos)
      << r.out;
  for (const auto& item : fs::directory_iterator("."))
    EXPECT_NE(item.path().extension(), ".DIC") << item.path();
}

struct Refusal {
  const char* what;
  std::string table;       // after the title block, unless it starts with "!"
  const char* expected[2];  // texts the message must contain
};

// Each case gets its own folder with an earlier lesson 003 in it. The build must fail with status
// 1, say where the problem is, and leave the output folder exactly as it was.
TEST(LessonBuild, RefusesWhatDoesNotFitAndWritesNothing) {
  std::string hundred = "thai\tde_word\n";
  for (int i = 1; i <= 100; ++i) hundred += "ก\tWort" + std::to_string(i) + "\n";
  // Width is counted in bytes of the code page and not of the table's UTF-8: 33 a, one ä and 31 b
  // take 66 bytes in the table but 65 in Windows-1252, one more than a field holds. Columns are
  // checked against the code page of their field, so Thai is refused in a German remark and é in
  // the Thai word.
  const std::vector<Refusal> cases = {
      {"field over 64 bytes", "thai\tde_word\tfr_word\nก\tHund\t" + std::string(65, 'a') + "\n",
       {"line 6 (entry 1), column fr_word", "65 bytes"}},
      {"64 bytes of Western text from 33 characters", "thai\tde_word\nก\tHund\nข\t" + std::string(33, 'a') + "ä" + std::string(31, 'b') + "\n",
       {"line 7 (entry 2), column de_word", "65 bytes"}},
      {"Thai in a Western field", "thai\tde_word\tde_remark\nก\tHund\tmit ครับ\n",
       {"line 6 (entry 1), column de_remark", "U+0E04"}},
      {"Latin letter outside the Thai code page", "thai\tde_word\ncafé\tKaffee\n",
       {"line 6 (entry 1), column thai", "U+00E9"}},
      {"character outside Windows-1252", "thai\tde_word\nก\tHund ≠ Katze\n",
       {"line 6 (entry 1), column de_word", "U+2260"}},
      {"control character", "thai\tde_word\nก\tHund\x01\n", {"line 6 (entry 1), column de_word", "control"}},
      {"malformed UTF-8", "thai\tde_word\nก\tH\xFF" "und\n", {"line 6 (entry 1), column de_word", "UTF-8"}},
      {"empty German word", "thai\tde_word\tgb_word\nก\tHund\tdog\nข\t\tegg\n",
       {"line 7 (entry 2), column de_word", "empty German word"}},
      {"blank German word", "thai\tde_word\nก\t   \n", {"line 6 (entry 1), column de_word", "empty German word"}},
      {"more than 99 entries", hundred, {"line 105 (entry 100)", "more than 99 entries"}},
      {"clip that is not a wave file", "thai\tde_word\tsound\nก\tHund\tnot.wav\n",
       {"line 6 (entry 1), column sound", "not a wave file"}},
      {"clip over 32767 bytes", "thai\tde_word\tsound\nก\tHund\tbig.wav\n",
       {"line 6 (entry 1), column sound", "32768 bytes"}},
      {"missing clip", "thai\tde_word\tsound\nก\tHund\tnone.wav\n", {"line 6 (entry 1), column sound", "cannot read"}},
      {"bad title sound", "title_sound\tnot.wav\nthai\tde_word\nก\tHund\n", {"line 5, title_sound", "not a wave file"}},
      {"more cells than columns", "thai\tde_word\nก\tHund\textra\n", {"line 6 (entry 1)", "3 cells"}},
      {"unknown column", "thai\tde_wort\tde_word\nก\tHund\tHund\n", {"line 5", "unknown column \"de_wort\""}},
      {"doubled column", "thai\tde_word\tde_word\nก\tHund\tHund\n", {"line 5", "\"de_word\" given twice"}},
      {"no German word column", "thai\tgb_word\nก\tdog\n", {"line 5", "no de_word column"}},
      {"title not in the code page", "!title_de\tWörter ไทย\ntitle_fr\tf\ntitle_gb\tg\ntitle_nl\tn\nthai\tde_word\nก\tHund\n",
       {"line 1, title_de", "U+0E44"}},
      {"missing title", "!title_de\tWörter\ntitle_fr\tf\ntitle_gb\tg\nthai\tde_word\nก\tHund\n", {"no title_nl line", ""}},
      {"unknown title key", "title_es\tPalabras\nthai\tde_word\nก\tHund\n", {"line 5", "unknown title key \"title_es\""}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    // Has the RIFF and WAVE marks but no format or data chunk, so looking at the marks alone would
    // let it pass.
    writeFile("not.wav", "RIFF....WAVEjunk");
    // 32724 samples and the 44-byte header make 32768 bytes, one over the limit. The number of
    // samples is even, so no pad byte is added; the next line makes sure of the size.
    const std::string big = pcmWave(32768 - 44);
    ASSERT_EQ(big.size(), 32768u);
    writeFile("big.wav", big);
    fs::create_directory("out");
    // An earlier build of the same lesson must survive a refused one.
    writeFile("out/003.DAT", "old");
    // Only the first character decides, and it is cut off before the table is written, so the tool
    // never sees the mark.
    const std::string table = c.table[0] == '!' ? c.table.substr(1) : Titles + c.table;
    writeFile("bad.tsv", table);
    const Result r = run({"build", "bad.tsv", "--out", "out", "--number", "3"});
    EXPECT_EQ(r.status, 1);
    for (const char* text : c.expected) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.tsv: refused"), std::string::npos) << r.err;
    EXPECT_EQ(readFile("out/003.DAT"), "old");
    EXPECT_FALSE(core::fileExists("out/003.INX"));
    EXPECT_FALSE(core::fileExists("out/003.SND"));
    // Counts the directory entries: the old 003.DAT must be the only one, so a temporary file left
    // behind fails the test too.
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
  }
}

// The tool must go on after the first problem. Entry 1 lacks its German word and entry 2 has ≠ in
// its English one; the € beside it exists in Windows-1252 and is not counted, which makes two
// problems.
TEST(LessonBuild, ListsEveryProblemOfATable) {
  fixture::TempDir dir;
  writeFile("bad.tsv", Titles + "thai\tde_word\tgb_word\nก\t\tdog\nข\tEi\t€uro ≠\n");
  const Result r = run({"build", "bad.tsv", "--out", ".", "--number", "3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 6 (entry 1), column de_word"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 7 (entry 2), column gb_word"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("refused, 2 problems"), std::string::npos) << r.err;
}

// Build, unpack and build again: the second build must give the very same bytes.
void expectRoundTrip(const std::string& dat, const std::string& inx, const std::string& snd) {
  // Works in the current folder with fixed names, and needs lesson number 5 because unpack names
  // the table and the clip folder after the DAT file. A failed ASSERT leaves only this helper, so
  // the calling test goes on.
  fs::create_directories("orig");
  writeFile("orig/005.DAT", dat);
  if (!inx.empty()) {
    writeFile("orig/005.INX", inx);
    writeFile("orig/005.SND", snd);
  }
  const Result u = run({"unpack", "orig/005.DAT", "--out", "table"});
  ASSERT_EQ(u.status, 0) << u.err;
  std::vector<std::string> args = {"build", "table/005.tsv", "--out", "again", "--number", "5"};
  // A lesson that came without an index has to be rebuilt without sound, or the build would add a
  // silent title clip and an index that were not there before.
  if (inx.empty()) args.push_back("--no-sound");
  const Result b = run(args);
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(readFile("again/005.DAT"), dat);
  EXPECT_EQ(readFile("again/005.INX"), inx);
  EXPECT_EQ(readFile("again/005.SND"), snd);
}

// Puts into one lesson what a round trip could easily lose: leading blanks, text in fields of
// record 0 that hold no title, a title sound with a pad byte, an entry without a clip, and € and
// …, which Windows-1252 keeps in the range 0x80 to 0x9F.
TEST(LessonUnpack, RoundTripsBytes) {
  fixture::TempDir dir;
  const std::string wave = pcmWave(120);
  writeFile("w.wav", wave);
  writeFile("t.wav", pcmWave(7));
  writeFile("a.tsv",
            "title_de\t  Wörter mit Blanks\ntitle_fr\tf\ntitle_gb\tg\ntitle_nl\tn\nrecord0_thai\tหัว\n"
            "record0_nl_remark\tvrij\ntitle_sound\tt.wav\n"
            "thai\tde_phonetic\tde_word\tde_literal\tde_remark\tfr_phonetic\tfr_word\tfr_literal\tfr_remark\t"
            "gb_phonetic\tgb_word\tgb_literal\tgb_remark\tnl_phonetic\tnl_word\tnl_literal\tnl_remark\tsound\n"
            "น้ำ\tnáam\tWasser\t-\tauch Saft\tnáam\teau\t-\t-\tnáam\twater\t-\t-\tnáam\twater\t-\t-\tw.wav\n"
            "  ไก่\tkài\t  Huhn\t\t\tkaï\tpoulet\t\t\tkài\tchicken\t\t\tkài\tkip\t\t€ 5…\t\n");
  ASSERT_EQ(run({"build", "a.tsv", "--out", "built", "--number", "5"}).status, 0);
  expectRoundTrip(readFile("built/005.DAT"), readFile("built/005.INX"), readFile("built/005.SND"));
  const std::string table = readFile("table/005.tsv");
  // Text found in record 0 outside the four title fields comes back as a record0_ line; dropped,
  // it would be lost in the second build.
  EXPECT_NE(table.find("record0_thai\tหัว\n"), std::string::npos) << table;
  // Clips are written as two-digit files in a folder named after the lesson, 00 for the title and
  // 01 for entry 1, and the table refers to them relative to itself.
  EXPECT_NE(table.find("title_sound\t005/00.wav\n"), std::string::npos) << table;
  EXPECT_EQ(readFile("table/005/01.wav"), wave);
  // The empty clip of entry 2 gives no file and an empty cell.
  EXPECT_FALSE(core::fileExists("table/005/02.wav"));
}

TEST(LessonUnpack, RoundTripsALessonWithoutSound) {
  fixture::TempDir dir;
  writeFile("a.tsv", Titles + "thai\tde_word\nก\tHuhn\n");
  ASSERT_EQ(run({"build", "a.tsv", "--out", "built", "--number", "5", "--no-sound"}).status, 0);
  expectRoundTrip(readFile("built/005.DAT"), "", "");
}

// Unpack must refuse bytes that could not be built again from a table. A tab inside a field, for
// one, would split its cell in two. No table may be left behind, since a partial one could be
// taken for the whole lesson.
TEST(LessonUnpack, RefusesWhatATableCannotHold) {
  // 1 + 1 + 15 fields make a whole record of 1088 bytes; the entries below reach the same length
  // with 3 + 14.
  const std::string record0 = pad("") + pad("W\xF6rter") + std::string(15 * 64, ' ');
  std::string badThai = record0 + pad("\xDB") + pad("x") + pad("Hund") + std::string(14 * 64, ' ');
  std::string tab = record0 + pad("x") + pad("x") + pad("Hu\tnd") + std::string(14 * 64, ' ');
  // The sound files are written only when inx has content. The third case is one byte short: the
  // index adds up to 100, the archive holds 99.
  struct Case {
    const char* what;
    std::string dat, inx, snd;
    const char* expected;
  } cases[] = {
      {"byte outside the Thai code page", badThai, "", "", "record 1, field 1 (thai): byte 0xDB"},
      {"tab in a field", tab, "", "", "record 1, field 3 (de_word): control byte 0x09"},
      {"index past the archive", record0, "100\r\n", std::string(99, 'x'), "add up to 100 bytes"},
      {"title record incomplete", std::string(1000, ' '), "", "", "not even the title record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    writeFile("005.DAT", c.dat);
    if (!c.inx.empty()) {
      writeFile("005.INX", c.inx);
      writeFile("005.SND", c.snd);
    }
    const Result r = run({"unpack", "005.DAT", "--out", "table"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_FALSE(core::fileExists("table/005.tsv"));
  }
}

// A header row naming every column, and an entry row with every field filled.
std::string fullHeader() {
  // Follows the order of ColumnNames, as fullRow does, so the two must change together. The sound
  // column comes last because it is no field of the record.
  std::string header;
  for (const std::string_view name : ColumnNames) header += std::string(name) + "\t";
  return header + "sound\n";
}

// Fills each field but the Thai and the German word with the name of its column, which is never
// blank, so that check finds no empty field to note.
std::string fullRow(const std::string& thai, const std::string& german, const std::string& sound) {
  std::string row = thai;
  for (int f = 1; f < FieldCount; ++f) row += "\t" + (f == 2 ? german : std::string(ColumnNames[f]));
  return row + "\t" + sound + "\n";
}

// A folder Vocarro can use: lessons 001 and 002 with sound and every field filled, lesson 000
// with its 32 clips and the three answer pictures.
void makeGoodFolder() {
  // Each clip built from this wave has 244 bytes and comes after the 100 bytes of the silent title
  // clip. The damage cases of the check test count on these positions: clip 1 covers bytes 100 to
  // 343.
  writeFile("w.wav", pcmWave(200));
  std::string numbers = "title_de\tZahlen\ntitle_fr\tNombres\ntitle_gb\tNumbers\ntitle_nl\tGetallen\nthai\tde_word\tsound\n";
  // 31 entries and the title make clips 0 to 31. Entry 19 has no sound on purpose: check must
  // accept an empty clip there, although it reports an empty clip 1.
  for (int k = 1; k < 32; ++k) numbers += "ก\tZahlwort " + std::to_string(k) + "\t" + (k == 19 ? "" : "w.wav") + "\n";
  writeFile("000.tsv", numbers);
  writeFile("001.tsv", Titles + fullHeader() + fullRow("ก", "Huhn", "w.wav") + fullRow("ข", "Ei", "w.wav"));
  writeFile("002.tsv", Titles + fullHeader() + fullRow("ค", "Büffel", "w.wav"));
  // Builds through the tool itself, so a fault in build also shows in the check tests. A failed
  // ASSERT ends only this function, not the test that called it.
  for (const char* n : {"000", "001", "002"})
    ASSERT_EQ(run({"build", std::string(n) + ".tsv", "--out", "lessons", "--number", n}).status, 0);
  // The mark "BM" and filler, 62 bytes in all; the check accepts this as a bitmap.
  for (const char* picture : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"})
    writeFile(std::string("lessons/") + picture, "BM" + std::string(60, '\0'));
}

// A table or a lesson's sound file that is no regular file, or a sparse giant, is refused at
// once with its reason: build and unpack read the whole file, and a pipe held them for ever
// while a terabyte took all memory.
TEST(LessonTool, BuildAndUnpackRefuseWhatIsNoFileInTimeAndMemory) {
  // The cases share this folder and run in order. The index made huge by the fourth case is still
  // there in the fifth, which is why its message names both the index and the archive: unpack
  // reports the two files together.
  fixture::TempDir dir;
  writeFile("w.wav", pcmWave(50));
  writeFile("good.tsv", Titles + "thai\tde_word\tsound\nก\tHuhn\tw.wav\n");
  ASSERT_EQ(run({"build", "good.tsv", "--out", "lesson", "--number", "1"}).status, 0);
  const struct {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"table as a FIFO", [] { fixture::makeFifo("t.tsv"); }, {"build", "t.tsv", "--out", "o", "--number", "1"},
       "t.tsv: not a regular file; refused\n"},
      {"table as /dev/zero", [] { fixture::linkToZeros("t.tsv"); }, {"build", "t.tsv", "--out", "o", "--number", "1"},
       "t.tsv: not a regular file; refused\n"},
      {"table as a sparse TiB", [] { fixture::makeSparse("t.tsv", std::int64_t{1} << 40, Titles); },
       {"build", "t.tsv", "--out", "o", "--number", "1"}, "t.tsv: larger than 64 MiB, more than a lesson's table; refused\n"},
      {"index as a sparse GiB", [] { fixture::makeSparse("lesson/001.INX", std::int64_t{1} << 30, "5\r\n"); },
       {"unpack", "lesson/001.DAT", "--out", "u"},
       "lesson/001.INX: larger than 64 MiB, more than a lesson's sound index; refused\n"},
      {"archive as a FIFO", [] { fixture::makeFifo("lesson/001.SND"); }, {"unpack", "lesson/001.DAT", "--out", "u"},
       "lesson/001.INX: larger than 64 MiB, more than a lesson's sound index; refused\n"
       "lesson/001.SND: not a regular file; refused\n"},
  };
  for (const auto& c : cases) {
    c.make();
    // Only the tool runs inside the bound; the odd files are made before it. Status and messages
    // come back as one string and are compared whole, so an extra message fails the case as well.
    const std::string result = fixture::boundedRun([&] {
      const Result r = run(c.args);
      return "status " + std::to_string(r.status) + ": " + r.err;
    });
    EXPECT_EQ(result, std::string("status 1: ") + c.message) << c.what;
    // The table is refused before the output folder is made.
    EXPECT_FALSE(fs::exists("o")) << c.what;
  }
}

TEST(LessonCheck, PassesAGoodFolder) {
  fixture::TempDir dir;
  makeGoodFolder();
  // Lesson 000 is checked but not counted, so three DAT files give 2 lessons.
  const Result r = run({"check", "lessons"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("lessons: 2 lessons, 0 problems, 0 notes"), std::string::npos) << r.out;
}

// The entries the tone trainer leaves out are named, each with why; they fail nothing.
TEST(LessonCheck, NamesEntriesWhoseTonesDisagreeOrAreMissing) {
  // Number 003 follows on from the good folder, so no gap in the numbering adds a problem of its
  // own.
  fixture::TempDir dir;
  makeGoodFolder();
  // In entry 1 spelling and accent both say falling. In entry 2 the silent ห with the first tone
  // mark gives low, but á says high. Entry 3 has the third tone mark on a high-class consonant, a
  // pair the tone rules do not provide for. Entry 4 agrees in each of its three syllables, and
  // entry 5 has two accents in one syllable.
  writeFile("003.tsv", Titles + "thai\tde_phonetic\tde_word\tsound\n"
                                "ไม่\tmâi\tnicht\tw.wav\n"
                                "ใหม่\tmái\tneu\tw.wav\n"
                                "ข๊า\tkháa\tFantasie\tw.wav\n"
                                "สวัสดี\tsà-wàt-dii\tHallo\tw.wav\n"
                                "ไกล\tklâí\tweit\tw.wav\n");
  ASSERT_EQ(run({"build", "003.tsv", "--out", "lessons", "--number", "003"}).status, 0);
  const Result r = run({"check", "lessons"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("note: 003.DAT: entry 2 (ใหม่, mái): left out of the tone trainer: the transcription says high, "
                       "the spelling low\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("note: 003.DAT: entry 3 (ข๊า, kháa): left out of the tone trainer: the spelling gives no tone"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("note: 003.DAT: entry 5 (ไกล, klâí): left out of the tone trainer: a syllable of the "
                       "transcription has two tone marks\n"),
            std::string::npos)
      << r.out;
  // Searches the whole output, so a note on an entry 1 of any lesson in the folder would fail this
  // too.
  EXPECT_EQ(r.out.find("entry 1 ("), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("entry 4 ("), std::string::npos) << r.out;
}

TEST(LessonCheck, ReportsEachProblemWithFileAndPosition) {
  // Each case damages a fresh good folder in one way and looks for one message. Other messages may
  // stand beside it, since damage to one file can upset another.
  const std::string record0 = pad("") + pad("W\xF6rter") + std::string(15 * 64, ' ');
  const auto entry = [](const std::string& thai, const std::string& german) {
    return pad(thai) + pad("x") + pad(german) + std::string(14 * 64, ' ');
  };
  // A problem gives status 1, a mere note 0. The findings are the result of check and are looked
  // for in out, not in err.
  struct Case {
    const char* what;
    std::function<void()> damage;
    int status;
    const char* expected;
  };
  // The numbers follow from the good folder: lesson 002 has two records, so 3 bytes more make
  // 2179, and clip 1 ends at byte 343, so an archive cut at 300 breaks inside it. Index lines
  // count from the title clip: two sizes for lesson 001 cover the title and entry 1 and leave
  // entry 2 without a clip.
  const std::vector<Case> cases = {
      {"gap in the numbering", [] { fs::rename("lessons/002.DAT", "lessons/004.DAT"); }, 1,
       "004.DAT: never listed, because 002.DAT is missing"},
      {"no lesson 1", [] { fs::remove("lessons/001.DAT"); }, 1, "001.DAT is missing"},
      {"incomplete record", [] { writeFile("lessons/002.DAT", readFile("lessons/002.DAT") + "xyz"); }, 1,
       "002.DAT: 2179 bytes is no whole number of 1088-byte records"},
      {"empty German word", [&] { writeFile("lessons/001.DAT", record0 + entry("a", "") + entry("b", "Ei")); }, 1,
       "001.DAT: record 1, field 3 (de_word): empty German word"},
      {"undefined Thai byte", [&] { writeFile("lessons/001.DAT", record0 + entry("\xFC", "Huhn") + entry("b", "Ei")); }, 1,
       "001.DAT: record 1, field 1 (thai): byte 0xFC"},
      {"empty title", [&] { writeFile("lessons/002.DAT", std::string(1088, ' ') + entry("a", "Ei")); }, 1,
       "002.DAT: record 0, field 6 (fr_phonetic): empty title"},
      {"index and archive out of step", [] { writeFile("lessons/002.SND", readFile("lessons/002.SND") + "x"); }, 1,
       "002.SND: 1 bytes after the last clip"},
      {"archive too short", [] { writeFile("lessons/002.SND", readFile("lessons/002.SND").substr(0, 300)); }, 1,
       "002.SND: clip 1 (bytes 100 to 343) runs past the end of the archive at 300"},
      {"clip not a wave file", [] {
         // Byte 100 is the start of clip 1, so this overwrites its RIFF mark and leaves the sizes
         // as they were.
         std::string snd = readFile("lessons/001.SND");
         snd.replace(100, 4, "JUNK");
         writeFile("lessons/001.SND", snd);
       }, 1, "001.SND: clip 1 (bytes 100 to 343): not a wave file"},
      {"size that is no number", [] { writeFile("lessons/002.INX", "100\r\nzwei\r\n"); }, 1,
       "002.INX: line 2: \"zwei\" is no clip size"},
      {"too few clips", [] { writeFile("lessons/001.INX", "100\r\n244\r\n"); writeFile("lessons/001.SND", readFile("lessons/001.SND").substr(0, 344)); }, 1,
       "001.INX: 2 clips for entries 1 to 2; the entries from 2 have no clip"},
      {"sound index without archive", [] { fs::remove("lessons/002.SND"); }, 1, "002: 002.SND is missing beside 002.INX"},
      {"lower-case name", [] { fs::rename("lessons/002.DAT", "lessons/002.dat"); }, 1,
       "002.dat: Vocarro looks for 002.DAT"},
      {"number clips missing", [] { writeFile("lessons/000.INX", "100\r\n"); writeFile("lessons/000.SND", readFile("lessons/000.SND").substr(0, 100)); }, 1,
       "000.INX: 1 clips, the numbers and time trainers use clips 0 to 31"},
      {"empty number clip", [] {
         // Clip 0 has 100 bytes, so the first 244 in the index is that of clip 1. The archive
         // stays as it is, so the sizes no longer add up to its length; the case looks only for
         // the empty clip.
         std::string inx = readFile("lessons/000.INX");
         inx.replace(inx.find("\r\n244\r\n") + 2, 3, "0");  // clip 1
         writeFile("lessons/000.INX", inx);
       }, 1, "000.SND: clip 1 is empty"},
      {"picture that is no bitmap", [] { writeFile("lessons/LEER.BMP", "GIF89a" + std::string(60, '\0')); }, 1,
       "LEER.BMP: not a Windows bitmap file"},
      {"picture missing", [] { fs::remove("lessons/FALSCH.BMP"); }, 0, "note: FALSCH.BMP is missing"},
      {"fields left empty, listed by entry", [] {
         // Entry 5 has only blanks and counts as empty; entry 3 is filled and splits the list. Two
         // entries in a row are named singly, three as a range, giving "1, 2, 4 to 6".
         writeFile("t.tsv", Titles + "thai\tde_word\tfr_word\nก\tA\t\nข\tB\t\nค\tC\tc\nง\tD\t\nจ\tE\t  \nฉ\tF\t\n");
         ASSERT_EQ(run({"build", "t.tsv", "--out", "lessons", "--number", "2", "--no-sound"}).status, 0);
       }, 0, "note: 002.DAT: field 7 (fr_word) is empty in entries 1, 2, 4 to 6\n"},
      {"not a word lesson", [] {
         writeFile("t.tsv", "title_de\tZahlen\ntitle_fr\tf\ntitle_gb\tg\ntitle_nl\tn\nthai\tde_word\nก\tHuhn\n");
         ASSERT_EQ(run({"build", "t.tsv", "--out", "lessons", "--number", "2"}).status, 0);
       }, 0, "note: 002.DAT: the German title \"Zahlen\" has no \"Wörter\""},
      {"capital umlaut is no word lesson", [] {
         // Only ASCII capitals are made small before the title is searched, so WÖRTER becomes
         // wÖrter, which does not contain wörter.
         writeFile("t.tsv", "title_de\tWÖRTER\ntitle_fr\tf\ntitle_gb\tg\ntitle_nl\tn\nthai\tde_word\nก\tHuhn\n");
         ASSERT_EQ(run({"build", "t.tsv", "--out", "lessons", "--number", "2", "--no-sound"}).status, 0);
       }, 0, "has no \"Wörter\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    makeGoodFolder();
    c.damage();
    const Result r = run({"check", "lessons"});
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
  }
}

// The bundled lessons: built from their tables they are what is committed, unpacked and built
// again they stay byte for byte the same, and the folder passes the check.
class SampleLessons : public ::testing::Test {
 protected:
  // Collects the lessons from 000 up to the first number that has no DAT file. A gap therefore
  // hides the lessons after it, and the loops of the tests below would pass them over without a
  // word.
  void SetUp() override {
    sample = VOCARRO_SAMPLE_DIR;
    for (int n = 0; core::fileExists(sample + "/" + core::zeroPadded(n, 3) + ".DAT"); ++n) stems.push_back(core::zeroPadded(n, 3));
  }
  std::string sample;
  std::vector<std::string> stems;
};

TEST_F(SampleLessons, SixteenWordLessonsWithEveryFieldFilled) {
  // Lesson 000 and sixteen word lessons at least, which also catches an empty or cut-off list from
  // SetUp.
  ASSERT_GE(stems.size(), 17u);
  EXPECT_EQ(stems[0], "000");
  std::size_t words = 0;
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem);
    const std::string dat = readFile(sample + "/" + stem + ".DAT");
    ASSERT_EQ(dat.size() % 1088, 0u);
    // Less one for the title record.
    const std::size_t entries = dat.size() / 1088 - 1;
    // The number lesson needs exactly 31 entries, for clips 1 to 31, and is held to neither the
    // title nor the filled fields of a word lesson.
    if (stem == "000") {
      EXPECT_EQ(entries, 31u);
      continue;
    }
    EXPECT_GE(entries, 20u);
    EXPECT_LE(entries, 40u);
    words += entries;
    // A word lesson for the dictionary: "wörter" in the German title, ASCII capitals made small.
    std::string german = field(dat, 0, 1);
    // Works on Windows-1252 bytes and leaves 0xD6 (Ö) alone, so the title must have its ö in
    // small.
    for (char& c : german)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    EXPECT_NE(german.find("w\xF6rter"), std::string::npos) << german;
    for (std::size_t r = 1; r <= entries; ++r)
      for (int f = 0; f < 17; ++f) EXPECT_NE(field(dat, static_cast<int>(r), f), pad("")) << "record " << r << " field " << f + 1;
  }
  EXPECT_GE(words, 560u);  // a lesson left out of the build or the commit shows here
}

// Ties the tables in src to the files beside them: after a change to a table or to the builder,
// the lesson files have to be built and committed again.
TEST_F(SampleLessons, TablesBuildTheCommittedFiles) {
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem);
    fixture::TempDir dir;
    const Result b = run({"build", sample + "/src/" + stem + ".tsv", "--out", "built", "--number", stem});
    ASSERT_EQ(b.status, 0) << b.err;
    // Compared inside EXPECT_TRUE so that a failure names the extension instead of printing whole
    // binary files.
    for (const char* ext : {".DAT", ".INX", ".SND"})
      EXPECT_TRUE(readFile("built/" + stem + ext) == readFile(sample + "/" + stem + ext)) << ext;
  }
}

TEST_F(SampleLessons, UnpackAndBuildRoundTrip) {
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem);
    fixture::TempDir dir;
    const Result u = run({"unpack", sample + "/" + stem + ".DAT", "--out", "table"});
    ASSERT_EQ(u.status, 0) << u.err;
    // A note from unpack would mean that it found something to remark on in a bundled lesson;
    // these must unpack without one.
    EXPECT_EQ(u.out.find("note:"), std::string::npos) << u.out;
    const Result b = run({"build", "table/" + stem + ".tsv", "--out", "again", "--number", stem});
    ASSERT_EQ(b.status, 0) << b.err;
    for (const char* ext : {".DAT", ".INX", ".SND"})
      EXPECT_TRUE(readFile("again/" + stem + ext) == readFile(sample + "/" + stem + ext)) << ext;
  }
}

TEST_F(SampleLessons, FolderPassesTheCheck) {
  const Result r = run({"check", sample});
  EXPECT_EQ(r.status, 0) << r.out;
  // Stricter than the status, which stays 0 when there are only notes. Lesson 000 is in stems but
  // not in the tool's count, hence the minus one.
  EXPECT_NE(r.out.find(std::to_string(stems.size() - 1) + " lessons, 0 problems, 0 notes"), std::string::npos) << r.out;
}

TEST(LessonTool, RefusesBadCommandLines) {
  // Build needs both --out and --number, and the number must be digits throughout and below 256.
  // --no-sound belongs to build alone, and check takes exactly one folder.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"make", "a.tsv"},
      {"build", "a.tsv", "--out", "x"},
      {"build", "a.tsv", "--number", "3"},
      {"build", "a.tsv", "--out", "x", "--number", "256"},
      {"build", "a.tsv", "--out", "x", "--number", "-1"},
      {"build", "a.tsv", "--out", "x", "--number", "1x"},
      {"build", "a.tsv", "--out"},
      {"unpack", "001.DAT"},
      {"unpack", "001.DAT", "--out", "x", "--no-sound"},
      {"check"},
      {"check", "a", "b"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    // Status 2 keeps a wrong call apart from a refused input, which gives 1. The first case has no
    // arguments, so args[0] must not be read for it.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("--help"), std::string::npos);
  }
  // Help that was asked for is a success and goes to out, while the hint at --help after a wrong
  // call goes to err.
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("title_de"), std::string::npos);
}

}  // namespace
}  // namespace lessontool
