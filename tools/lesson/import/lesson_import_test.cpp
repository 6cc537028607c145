/*
 * Runs the import command of the lesson tool in-process on small lists written to a temporary
 * directory and checks exit status, messages and the bytes of the lesson files. Each test sets up
 * its list and any sounds, calls run with the arguments as a user would type them, and reads back
 * the records (.DAT) and, where sound matters, the clip sizes (.INX) and clips (.SND). Status 0
 * stands for an import that wrote its lessons, 1 for a refusal that must leave the output folder
 * as it was, 2 for a command line that makes no sense. File names are relative, so a TempDir has
 * to be constructed before anything is written or imported. Tests that make sounds need sox on the
 * PATH.
 */
#include "import/lesson_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "core/files.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"
#include "core/text.h"
#include "lesson_tool.h"
#include "tool_run.h"
#include "wave.h"

namespace lessontool {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::writeFile;

using testrun::Result;
using testrun::run;
using testrun::field;

// The note lines of what the tool said.
std::vector<std::string> notesOf(const std::string& out) {
  // The lines are views into out, so each note is copied into a string of its own and the result
  // stays valid after out is gone.
  std::vector<std::string> notes;
  for (const std::string_view line : core::textLines(out))
    if (line.starts_with("note: ")) notes.emplace_back(line);
  // Notes keep the order in which the tool printed them, and callers compare the whole vector. A
  // note too many, one missing or two swapped therefore fails a test.
  return notes;
}

// Said of a list without transcription, which most Thai lists are.
std::string TranscriptionNote(const std::string& list) {
  // The text has to match the tool's wording to the letter, since callers compare it with ==.
  // Rewording the note in the tool means changing it here as well.
  return "note: " + list + ": the list has no transcription, so Vocarro shows the Thai script where it would show one; "
         "--map SOURCE=de_phonetic (or fr_, gb_, nl_phonetic) takes a column of it in";
}

// Lessons 001 up to number - 1 in dir, as an import to number finds them: Vocarro lists no
// lesson after a missing number, so the import writes none there.
void lessonsBefore(const std::string& dir, int number) {
  // The directory is made even for number 1, where the loop writes nothing. The files are empty
  // because their being there is enough to close the gap: number 3 gives 001.DAT and 002.DAT, each
  // of zero bytes.
  fs::create_directories(dir);
  for (int n = 1; n < number; ++n) writeFile(dir + "/" + core::zeroPadded(n, 3) + ".DAT", "");
}

// Runs through the shell, so args must already be quoted for it, and file names are taken from the
// current directory. The ASSERT leaves this helper but not the calling test, which goes on without
// the sound and fails later with a less telling message. -V1 keeps sox quiet except for failures.
void sox(const std::string& args) { ASSERT_EQ(std::system(("sox -V1 " + args).c_str()), 0) << args; }

// Reads size bytes from the last, most significant one down, shifting the earlier ones up. The
// rate 11025 is stored as 11 2B 00 00 in hex: the two zeros leave 0, then 2B, then 2B11. The cast
// to unsigned char keeps a byte of 80 hex or more from being sign-extended over the higher bits.
// The caller makes sure that at + size lies within the string, and size is at most 4.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The clips of an archive, cut by its index.
std::vector<std::string> clipsOf(const std::string& stem) {
  // The index has one decimal size per line and no offsets, so each clip begins where the sizes
  // before it add up to. Clip 0 belongs to the title record and clip n to entry n, which is why
  // callers compare clips[1] with the first word's sound.
  const std::string index = readFile(stem + ".INX"), archive = readFile(stem + ".SND");
  std::vector<std::string> clips;
  std::size_t offset = 0;
  for (const std::string_view line : core::textLines(index)) {
    // A line of 0 is an entry without sound. It gives an empty string and leaves the offset alone,
    // so the clips after it still line up.
    const std::size_t size = static_cast<std::size_t>(core::toNumber(line));
    clips.push_back(archive.substr(offset, size));
    offset += size;
  }
  // The sizes must use up the archive exactly. This also catches a last clip that runs past the
  // end, which substr would shorten without a word.
  EXPECT_EQ(offset, archive.size());
  return clips;
}

// A clip as the import converts it: 8-bit mono PCM at 11025 Hz, of about the given length.
void expectConverted(const std::string& clip, double seconds) {
  // Both ASSERTs guard the reads below: a clip that is no wave file, or is shorter than the 44
  // bytes of a plain header, would send littleEndian past the end of the string.
  ASSERT_EQ(waveProblem(clip), "");
  ASSERT_GE(clip.size(), 44u);
  EXPECT_EQ(littleEndian(clip, 20, 2), 1u);      // PCM
  EXPECT_EQ(littleEndian(clip, 22, 2), 1u);      // mono
  EXPECT_EQ(littleEndian(clip, 24, 4), 11025u);  // rate
  EXPECT_EQ(littleEndian(clip, 34, 2), 8u);      // bits
  // At one byte per sample and one channel, the data size at offset 40 is the number of samples,
  // so dividing by the rate gives seconds: 5513 bytes are 0.5 s.
  const double length = static_cast<double>(littleEndian(clip, 40, 4)) / 11025;
  EXPECT_NEAR(length, seconds, 0.08);  // MP3 adds up to about 50 ms of padding
}

// Written from the KVTML 2 DTD: identifiers with name and locale, entries of translations whose
// children come in the DTD's order, a sound directly in the translation, one in <multimedia>,
// one as a file: URL.
const char* const AnimalsKvtml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information>
    <generator>Parley 1.0</generator>
    <title>Tiere</title>
    <date>2026-12-01</date>
  </information>
  <identifiers>
    <identifier id="0">
      <name>Thai</name>
      <locale>th</locale>
    </identifier>
    <identifier id="1">
      <name>Deutsch</name>
      <locale>de</locale>
    </identifier>
    <identifier id="2">
      <name>English</name>
      <locale>en_GB</locale>
    </identifier>
    <identifier id="3">
      <name>日本語</name>
      <locale>ja</locale>
    </identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0">
        <text>สุนัข</text>
        <pronunciation>sù-nák</pronunciation>
        <grade fromid="1"><currentgrade>2</currentgrade></grade>
        <sound>clips/dog.mp3</sound>
      </translation>
      <translation id="1">
        <text>Hund</text>
        <comment>Haustier &amp; Wachhund</comment>
      </translation>
      <translation id="2">
        <text>dog</text>
      </translation>
      <translation id="3">
        <text>犬</text>
      </translation>
    </entry>
    <entry id="1">
      <deactivated>false</deactivated>
      <translation id="0">
        <text><![CDATA[กบ]]></text>
        <pronunciation>gòp</pronunciation>
        <multimedia>
          <image>frog.png</image>
          <sound>file://SOUNDS/fr%C3%B6sche/frog.wav</sound>
        </multimedia>
      </translation>
      <translation id="1">
        <text>Frosch</text>
      </translation>
    </entry>
    <entry id="2">
      <translation id="0">
        <text>ม้า</text>
      </translation>
      <translation id="1">
        <text>Pferd</text>
      </translation>
      <translation id="2">
        <text>horse</text>
        <comment>also: pony</comment>
      </translation>
    </entry>
  </entries>
  <lessons>
    <container>
      <name>Tiere</name>
      <containerentry id="0"/>
      <containerentry id="1"/>
      <containerentry id="2"/>
    </container>
  </lessons>
</kvtml>
)";

// Takes one KVTML list the whole way: import, reading back records and clips, check, unpack and
// build. The three entries differ on purpose. The first has a compressed sound and all languages,
// the second a file: URL and no English, the third no sound and no transcription.
TEST(LessonImport, KvtmlLanguagesTranslationsAndSounds) {
  fixture::TempDir dir;
  fs::create_directories("list/clips");
  // The folder name holds the UTF-8 bytes of ö, which the list spells %C3%B6 in its URL. The sound
  // is found only if the URL is percent-decoded.
  fs::create_directories("fr\xC3\xB6sche");
  sox("-n -r 22050 -c 1 list/clips/dog.mp3 synth 0.5 sine 440");
  // A wave of 8000 Hz rather than the 11025 Hz that converted clips have. It is expected back
  // unchanged below, so a wave's rate alone is no reason to convert it.
  sox("-n -r 8000 -b 8 -e unsigned-integer -c 1 fr\xC3\xB6sche/frog.wav synth 0.2 sine 300");
  std::string kvtml = AnimalsKvtml;
  // A file: URL needs the full path, which is known only once the temporary directory exists, so
  // the marker in the list is replaced here.
  kvtml.replace(kvtml.find("SOUNDS"), 6, dir.path());
  writeFile("list/animals.kvtml", kvtml);

  lessonsBefore("lessons", 3);
  // One source column goes to two lesson columns at once: the pronunciation is wanted in both the
  // German and the English part of the record, as fields 1 and 9 show below.
  const Result r = run({"import", "list/animals.kvtml", "--out", "lessons", "--number", "3", "--map",
                        "th/pronunciation=de_phonetic+gb_phonetic"});
  ASSERT_EQ(r.status, 0) << r.err;
  // What no column takes is named, with where to find it and how to take it in.
  // What a lesson has no place for is named once, with its count.
  EXPECT_NE(r.out.find("note: list/animals.kvtml: left out, having no place in a lesson: 1 <date>, 1 <deactivated>, "
                       "1 <generator>, 1 <image>\n"),
            std::string::npos)
      << r.out;
  // The line number is that of the <text> element inside the list. Adding or removing a line in
  // AnimalsKvtml above the Japanese word moves it away from 43.
  EXPECT_NE(r.out.find("note: list/animals.kvtml: line 43: <translation id=\"3\"> (ja) <text> (\"犬\") is not imported; "
                       "--map ja=COLUMN takes it in"),
            std::string::npos)
      << r.out;
  // One of the two sounds: dog.mp3 is compressed and has to go through sox, frog.wav does not.
  EXPECT_NE(r.out.find("converted 1 sound file with sox"), std::string::npos) << r.out;

  const std::string dat = readFile("lessons/003.DAT");
  // A record is 1088 bytes. The first one holds the lesson's titles and the entries follow it, so
  // three words make four records and entry n is record n.
  ASSERT_EQ(dat.size(), 4u * 1088);
  // Only the German title gets the word that marks a word lesson; the French, English and Dutch
  // ones in fields 5, 9 and 13 stay as the list has them. The languages lie four fields apart, in
  // that order.
  EXPECT_EQ(field(dat, 0, 1), "W\xF6rter: Tiere");
  EXPECT_EQ(field(dat, 0, 5), "Tiere");
  EXPECT_EQ(field(dat, 0, 9), "Tiere");
  EXPECT_EQ(field(dat, 0, 13), "Tiere");
  EXPECT_EQ(field(dat, 1, 0), "\xCA\xD8\xB9\xD1\xA2");  // สุนัข in the Thai code page
  EXPECT_EQ(field(dat, 1, 1), "s\xF9-n\xE1k");
  EXPECT_EQ(field(dat, 1, 9), "s\xF9-n\xE1k");
  EXPECT_EQ(field(dat, 1, 2), "Hund");
  EXPECT_EQ(field(dat, 1, 4), "Haustier & Wachhund");
  EXPECT_EQ(field(dat, 1, 10), "dog");
  EXPECT_EQ(field(dat, 2, 0), "\xA1\xBA");  // กบ
  EXPECT_EQ(field(dat, 2, 2), "Frosch");
  // An entry without its English word is accepted and the field stays empty. Only check remarks on
  // it, further down.
  EXPECT_EQ(field(dat, 2, 10), "");
  EXPECT_EQ(field(dat, 3, 2), "Pferd");
  EXPECT_EQ(field(dat, 3, 10), "horse");
  EXPECT_EQ(field(dat, 3, 12), "also: pony");  // a comment is the remark of its language

  const std::vector<std::string> clips = clipsOf("lessons/003");
  ASSERT_EQ(clips.size(), 4u);
  // The title record has no word to speak, yet it gets a clip: a silent wave, not an empty one.
  EXPECT_EQ(clips[0], silentWave());
  expectConverted(clips[1], 0.5);
  // A wave file a clip can hold is taken byte for byte.
  EXPECT_EQ(clips[2], readFile("fr\xC3\xB6sche/frog.wav"));
  EXPECT_EQ(clips[3], "");

  // check lists what the list did not have.
  const Result c = run({"check", "lessons"});
  // check counts fields from 1 while field() counts from 0, so field 7 here is index 6 and field
  // 11 is index 10. A run of entries with the same gap is put together as 1 to 3.
  EXPECT_NE(c.out.find("note: 003.DAT: field 7 (fr_word) is empty in entries 1 to 3\n"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("note: 003.DAT: field 11 (gb_word) is empty in entry 2\n"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("note: 003.SND: entry 3 has an empty clip"), std::string::npos) << c.out;

  // An imported lesson is one build can make: unpacked into a table to fill in, and built
  // again, it gives the same bytes.
  ASSERT_EQ(run({"unpack", "lessons/003.DAT", "--out", "table"}).status, 0);
  // The table takes its name from the lesson's number, and the same number is given again so that
  // the three files can be compared under equal names.
  const Result b = run({"build", "table/003.tsv", "--out", "again", "--number", "3"});
  ASSERT_EQ(b.status, 0) << b.err;
  // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so that a difference does not print
  // whole binary files; the extension says which one differs.
  for (const char* ext : {".DAT", ".INX", ".SND"}) EXPECT_TRUE(readFile("again/003" + std::string(ext)) == readFile("lessons/003" + std::string(ext))) << ext;
}

// Written from Anki's manual on exporting notes in plain text and on the file headers of a
// text import: tab-separated, HTML fields, the note id, note type, deck and tags in their own
// columns, and a field with a tab, a line break and quotes in double quotes.
const char* const AnkiNotes =
    "#separator:tab\n"
    "#html:true\n"
    "#guid column:1\n"
    "#notetype column:2\n"
    "#deck column:3\n"
    "#tags column:7\n"
    "e]Yq7{k3Lp\tBasic (and reversed card)\tThai::Tiere\t<b>แมว</b>&nbsp;[sound:maew.ogg]\tKatze\tcat\tanimals pets\n"
    "q9#Dk2L,xM\tBasic (and reversed card)\tThai::Tiere\tช้าง\t\"der \"\"Elefant\"\"<br>\n(gro\xC3\x9f)\"\t\"elephant\tbig\"\tanimals\n"
    "# a comment line Anki skips\n"
    "Tr4w!mZ0aa\tBasic (and reversed card)\tThai::Tiere\tไก่\tHuhn &amp; Hahn\t<div>chicken</div>\t\n";

// Checks how Anki fields turn into plain cells: tags and entities are resolved, a sound reference
// is taken out of its text, and quoted fields may hold tabs and line breaks. The file names no
// columns, so --map calls them by number from 1.
TEST(LessonImport, AnkiNotesInPlainText) {
  fixture::TempDir dir;
  fs::create_directories("collection.media");
  // Made at 44100 Hz in stereo and stored as Ogg, so sample rate, channels and compression all
  // have to change before the clip fits the form expectConverted asks for.
  sox("-n -r 44100 -c 2 collection.media/maew.ogg synth 0.4 sine 600");
  writeFile("export.txt", AnkiNotes);
  lessonsBefore("lessons", 9);
  const Result r = run({"import", "export.txt", "--out", "lessons", "--number", "9", "--media", "collection.media", "--map",
                        "4=thai", "--map", "5=de_word", "--map", "6=gb_word+nl_word"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The note id, note type, deck and tags are Anki's own; they are left out without a note.
  EXPECT_EQ(notesOf(r.out), std::vector<std::string>{TranscriptionNote("export.txt")}) << r.out;

  const std::string dat = readFile("lessons/009.DAT");
  ASSERT_EQ(dat.size(), 4u * 1088);
  EXPECT_EQ(field(dat, 0, 1), "W\xF6rter: Tiere");  // the deck's name
  // The cell is bold and ends in a no-break space and a sound reference. None of this may reach
  // the record: a leftover blank would show after the third Thai byte.
  EXPECT_EQ(field(dat, 1, 0), "\xE1\xC1\xC7");      // แมว
  EXPECT_EQ(field(dat, 1, 2), "Katze");
  EXPECT_EQ(field(dat, 1, 10), "cat");
  EXPECT_EQ(field(dat, 1, 14), "cat");
  // Doubled quotes become single ones, and <br> with the line break after it becomes one space,
  // not two. The ß is a single byte in the Windows code page.
  EXPECT_EQ(field(dat, 2, 2), "der \"Elefant\" (gro\xDF)");
  // The tab sits inside quotes, so it belongs to the cell and does not begin a new column. It is
  // written to the record as a space.
  EXPECT_EQ(field(dat, 2, 10), "elephant big");
  EXPECT_EQ(field(dat, 3, 2), "Huhn & Hahn");
  EXPECT_EQ(field(dat, 3, 10), "chicken");

  const std::vector<std::string> clips = clipsOf("lessons/009");
  // Title and three notes. The comment line between the notes makes no entry, and it does not
  // shift the clips of those after it.
  ASSERT_EQ(clips.size(), 4u);
  expectConverted(clips[1], 0.4);
  EXPECT_EQ(clips[2], "");
  EXPECT_EQ(clips[3], "");
}

// The other way to find columns: the file names them in #columns, so --map can use names, and the
// sound has a field of its own instead of standing in the text.
TEST(LessonImport, AnkiNotesWithColumnNamesAndASoundField) {
  fixture::TempDir dir;
  sox("-n -r 11025 -b 8 -e unsigned-integer -c 1 nok.wav synth 0.1 sine 500");
  // The separator is given by its English name, the deck once for the whole file instead of in a
  // column, and the tags column is declared as such, so it needs no --map and causes no note.
  writeFile("birds.txt",
            "#separator:Semicolon\n#columns:Thai;German;Audio;Tags;Picture\n#tags column:4\n#deck:Vögel\n"
            "นก;Vogel;[sound:nok.wav];birds;<img src=\"nok.jpg\">\n");
  lessonsBefore(".", 4);
  // The map says german where the file says German, so names are matched without regard to case.
  // The = followed by a minus leaves Picture out deliberately, and a column left out this way is
  // not reported.
  const Result r = run({"import", "birds.txt", "--out", ".", "--number", "4", "--map", "german=de_word", "--map", "Audio=sound", "--map",
                        "Picture=-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dat = readFile("004.DAT");
  EXPECT_EQ(field(dat, 0, 1), "W\xF6rter: V\xF6gel");
  EXPECT_EQ(field(dat, 1, 0), "\xB9\xA1");  // named thai, in any case: no --map needed
  EXPECT_EQ(field(dat, 1, 2), "Vogel");
  EXPECT_EQ(notesOf(r.out), std::vector<std::string>{TranscriptionNote("birds.txt")}) << r.out;
  EXPECT_EQ(clipsOf("004")[1], readFile("nok.wav"));
}

// The same two words as three kinds of table must come out as the same records. What differs is
// the separator, the line ends, the quoting, the case of the names and a byte order mark at the
// front.
TEST(LessonImport, CsvAndTsvWithAHeaderRow) {
  struct Case {
    const char* file;
    const char* notes;  // the name of the column no field takes
    std::string table;
  };
  // The first table has Windows line ends, names in mixed case and a blank line between the rows.
  // The second begins with a byte order mark, which must not stick to the name thai. The third is
  // a .csv separated by semicolons, so the separator is not settled by the extension, and the
  // comma in its cell is plain text.
  const Case cases[] = {
      {"list/words.csv", "Notes",
       "Thai,DE_word,gb_word,Notes,Sound\r\n"
       "น้ำ,Wasser,\"water, fresh\",from the market,clips/naam.wav\r\n"
       "\r\n"
       "ข้าว,\"Reis \"\"jasmin\"\"\",rice,,\r\n"},
      {"list/words.tsv", "notes",
       "\xEF\xBB\xBFthai\tde_word\tgb_word\tnotes\tsound\n"
       "น้ำ\tWasser\twater, fresh\tfrom the market\tclips/naam.wav\n"
       "ข้าว\tReis \"jasmin\"\trice\t\t\n"},
      {"list/semicolons.csv", "notes",
       "thai;de_word;gb_word;notes;sound\n"
       "น้ำ;Wasser;water, fresh;from the market;clips/naam.wav\n"
       "ข้าว;Reis \"jasmin\";rice;;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new directory for each table, removed at the end of its turn, so that number 1 is free
    // again for the next one.
    fixture::TempDir dir;
    fs::create_directories("list/clips");
    sox("-n -r 16000 -b 16 -c 1 list/clips/naam.wav synth 0.3 sine 350");
    writeFile(c.file, c.table);
    // A title without a language goes to all of them, and one with a language replaces it there.
    // Field 9 below shows the general title and field 1 the German one.
    const Result r = run({"import", c.file, "--out", "out", "--number", "1", "--title", "Essen", "--title", "de=Wörter: Essen"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The note quotes the first row's cell as a sample, with its line and its column counted from
    // 1, and repeats the column's name as the list spells it.
    EXPECT_NE(r.out.find(std::string("note: ") + c.file + ": line 2: column 4 \"" + c.notes +
                         "\" (\"from the market\") is not imported; --map " + c.notes + "=COLUMN takes it in"),
              std::string::npos)
        << r.out;
    const std::string dat = readFile("out/001.DAT");
    // The title and two entries. The blank line in the first table adds no record, nor does it end
    // the list.
    ASSERT_EQ(dat.size(), 3u * 1088);
    EXPECT_EQ(field(dat, 0, 1), "W\xF6rter: Essen");
    EXPECT_EQ(field(dat, 0, 9), "Essen");
    EXPECT_EQ(field(dat, 1, 0), "\xB9\xE9\xD3");  // น้ำ
    EXPECT_EQ(field(dat, 1, 2), "Wasser");
    EXPECT_EQ(field(dat, 1, 10), "water, fresh");
    // In the first table the cell is quoted and its inner quotes are doubled. In the other two the
    // quotes stand in the middle of an unquoted cell and are ordinary characters. All three give
    // the same text.
    EXPECT_EQ(field(dat, 2, 2), "Reis \"jasmin\"");
    // A 16-bit wave that fits a clip stays as it is.
    EXPECT_EQ(clipsOf("out/001")[1], readFile("list/clips/naam.wav"));
  }
}

// Lists name their languages as their programs do: a locale, or the language's name in the
// user's language (KWordQuiz writes its column titles, "English", "Deutsch", without a locale).
TEST(LessonImport, LanguagesAreKnownByLocaleOrName) {
  // No case passes --map, so the header alone has to lead each column to its field. Some names are
  // written as two adjacent string literals because a hex escape takes in as many hex digits as
  // follow: the a of "ais" would otherwise become part of the byte before it.
  const struct {
    const char* what;
    const char* file;
    std::string list;
  } cases[] = {
      {"locales", "a.csv", "th,de,en_GB,fr-FR,nl_NL.UTF-8\n\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3,Wasser,water,eau,water\n"},
      {"English names", "a.csv", "Thai,German,English,French,Dutch\n\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3,Wasser,water,eau,water\n"},
      {"German names", "a.tsv",
       "Thail\xC3\xA4ndisch\tDeutsch\tEnglisch\tFranz\xC3\xB6sisch\tNiederl\xC3\xA4ndisch\n\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3\tWasser\twater\teau\twater\n"},
      {"French names", "a.csv",
       "tha\xC3\xAF;allemand;anglais;fran\xC3\xA7" "ais;n\xC3\xA9" "erlandais\n\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3;Wasser;water;eau;water\n"},
      {"Dutch names", "a.csv", "Thais,Duits,Engels,Frans,Nederlands\n\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3,Wasser,water,eau,water\n"},
      {"KWordQuiz's column titles", "a.kvtml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
       "<kvtml version=\"2.0\">\n<information><generator>kwordquiz 0.9.2</generator><title>Wasser</title></information>\n"
       "<identifiers>\n<identifier id=\"0\"><name>Thai</name></identifier>\n<identifier id=\"1\"><name>Deutsch</name></identifier>\n"
       "<identifier id=\"2\"><name>English</name></identifier>\n<identifier id=\"3\"><name>Fran\xC3\xA7" "ais</name></identifier>\n"
       "<identifier id=\"4\"><name>Nederlands</name></identifier>\n</identifiers>\n<entries>\n<entry id=\"0\">\n"
       "<translation id=\"0\"><text>\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3</text></translation>\n"
       "<translation id=\"1\"><text>Wasser</text></translation>\n<translation id=\"2\"><text>water</text></translation>\n"
       "<translation id=\"3\"><text>eau</text></translation>\n<translation id=\"4\"><text>water</text></translation>\n"
       "</entry>\n</entries>\n</kvtml>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    writeFile(c.file, c.list);
    const Result r = run({"import", c.file, "--out", "out", "--number", "1", "--no-sound"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> notes = {TranscriptionNote(c.file)};
    // The KVTML case has a <generator>, which a lesson has no place for, and its note comes before
    // the one on transcription. Since notes are compared in order, it is put at the front.
    if (std::string(c.file).ends_with(".kvtml"))
      notes.insert(notes.begin(), "note: a.kvtml: left out, having no place in a lesson: 1 <generator>");
    EXPECT_EQ(notesOf(r.out), notes) << "every column taken in";
    const std::string dat = readFile("out/001.DAT");
    ASSERT_EQ(dat.size(), 2u * 1088);
    EXPECT_EQ(field(dat, 1, 0), "\xB9\xE9\xD3");
    EXPECT_EQ(field(dat, 1, 2), "Wasser");
    // The French word lands in field 6 and the Dutch one in field 14. English and Dutch are both
    // "water", so a swap of those two columns would go unseen here.
    EXPECT_EQ(field(dat, 1, 6), "eau");
    EXPECT_EQ(field(dat, 1, 10), "water");
    EXPECT_EQ(field(dat, 1, 14), "water");
  }
}

// One cell too long need not refuse a whole list: --truncate cuts it, --skip-bad leaves its
// entry out, and each cell is named either way.
TEST(LessonImport, OverLongCellsCutOrTheirEntriesLeftOut) {
  // Cells of 80 and 70 bytes against a field's 64. They are in different entries and different
  // columns, with a good entry between them, so that leaving out the bad ones still leaves a
  // lesson to write.
  const std::string remark(80, 'r'), german(70, 'g');
  const std::string list = "thai,de_word,gb_remark\n\xE0\xB8\x81,Huhn," + remark + "\n\xE0\xB8\x82,Ei,short\n\xE0\xB8\x84," +
                           german + ",x\n";
  const std::string remarkCell = "a.csv: line 2 (entry 1), column 3 \"gb_remark\" (gb_remark): 80 bytes, a field holds 64";
  const std::string germanCell = "a.csv: line 4 (entry 3), column 2 \"de_word\" (de_word): 70 bytes, a field holds 64";
  const struct {
    const char* option;
    int status;
    std::vector<std::string> said;  // on err for a refusal, as notes otherwise
    std::vector<std::string> germanWords;
  } cases[] = {
      {nullptr, 1, {remarkCell, germanCell}, {}},
      {"--truncate", 0,
       {"note: " + remarkCell + "; cut to \"" + std::string(64, 'r') + "\"",
        "note: " + germanCell + "; cut to \"" + std::string(64, 'g') + "\""},
       {"Huhn", "Ei", std::string(64, 'g')}},
      {"--skip-bad", 0,
       {"note: " + remarkCell + "; the entry is left out (--skip-bad)",
        "note: a.csv: line 4 (entry 2), column 2 \"de_word\" (de_word): 70 bytes, a field holds 64; the entry is left "
        "out (--skip-bad)"},
       {"Ei"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option ? c.option : "neither");
    fixture::TempDir dir;
    writeFile("a.csv", list);
    std::vector<std::string> args = {"import", "a.csv", "--out", "out", "--number", "1", "--no-sound"};
    if (c.option) args.push_back(c.option);
    const Result r = run(args);
    ASSERT_EQ(r.status, c.status) << r.err;
    // The line end is added to the text looked for, so a message must stop there. Without it the
    // plain refusal text would also match a longer line that goes on with what was cut or left
    // out.
    for (const std::string& text : c.said) EXPECT_NE((c.status == 0 ? r.out : r.err).find(text + "\n"), std::string::npos) << text << "\n" << r.out << r.err;
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists("out/001.DAT"));
      continue;
    }
    const std::string dat = readFile("out/001.DAT");
    // One title record more than the words kept: four records with --truncate, two with
    // --skip-bad.
    ASSERT_EQ(dat.size(), (c.germanWords.size() + 1) * 1088);
    for (std::size_t e = 0; e < c.germanWords.size(); ++e) EXPECT_EQ(field(dat, static_cast<int>(e) + 1, 2), c.germanWords[e]);
  }
  fixture::TempDir dir;
  writeFile("a.csv", list);
  // The two options answer the same question differently, so giving both is an error of usage,
  // status 2, and not a refusal of the list.
  EXPECT_EQ(run({"import", "a.csv", "--out", "out", "--number", "1", "--truncate", "--skip-bad"}).status, 2);
}

// Thai lists mark the rising tone with a caron, which the Western code page lacks: it becomes
// the diaeresis the lessons write, a macron (mid) goes, combining marks join their letters;
// a mark with no place in the code page is refused naming the lessons' scheme.
TEST(LessonImport, ToneMarksBecomeTheLessonsOnes) {
  fixture::TempDir dir;
  // Each row writes its mark in two ways, as one ready-made character in the German column and as
  // a letter with a combining mark in the English one. Both must end up as the same byte.
  writeFile("a.csv",
            "thai,de_word,de_phonetic,gb_phonetic\n"
            "\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xB9,Schwein,m\xC7\x94u,mu\xCC\x8Cu\n"  // mǔu, and u with a combining caron
            "\xE0\xB8\x99\xE0\xB8\xB2,Feld,n\xC4\x81,na\xCC\x84\n"                    // nā, a with a combining macron
            "\xE0\xB9\x84\xE0\xB8\x81\xE0\xB9\x88,Huhn,k\xC3\xA0i,ka\xCC\x80i\n");  // kài, a + combining grave
  const Result r = run({"import", "a.csv", "--out", "out", "--number", "1", "--no-sound"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dat = readFile("out/001.DAT");
  EXPECT_EQ(field(dat, 1, 1), "m\xFCu");
  EXPECT_EQ(field(dat, 1, 9), "m\xFCu");
  EXPECT_EQ(field(dat, 2, 1), "na");
  EXPECT_EQ(field(dat, 2, 9), "na");
  EXPECT_EQ(field(dat, 3, 1), "k\xE0i");
  EXPECT_EQ(field(dat, 3, 9), "k\xE0i");
  // Four, not six: the two carons and the two macrons are rewritten, whereas the grave accents
  // exist in the code page and are only joined to their letter, so they do not count.
  EXPECT_NE(r.out.find("note: a.csv: 4 transcriptions have its tone marks written as the lessons write them: a caron as "
                       "a diaeresis (\xC7\x8E as \xC3\xA4), a macron left out; the lessons mark the tones with"),
            std::string::npos)
      << r.out;

  // The open e of this transcription has no place in Windows-1252, with or without its mark.
  // Number 2 is used because the import above has just written lesson 001.
  writeFile("b.csv", "thai,de_word,de_phonetic\n\xE0\xB9\x81\xE0\xB8\xA1\xE0\xB9\x88,Mutter,m\xC9\x9B\xCC\x82\xC9\x9B\n");
  const Result refused = run({"import", "b.csv", "--out", "out", "--number", "2", "--no-sound"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is not in Windows-1252; the lessons mark the tones with \xC3\xA0 low, \xC3\xA2 falling, "
                             "\xC3\xA1 high, a diaeresis (\xC3\xA4 \xC3\xAB \xC3\xAF \xC3\xB6 \xC3\xBC) rising and no mark for mid"),
            std::string::npos)
      << refused.err;
}

// A list exported without a header row begins with a word: that row is an entry, not names,
// the column with the Thai script goes to thai, and the others are asked for by number.
TEST(LessonImport, AListWithoutHeaderRowKeepsItsFirstWord) {
  fixture::TempDir dir;
  // No cell in the first row is a known column name, and the first cell is in Thai script. This is
  // what makes the row an entry.
  writeFile("a.csv", "\xE0\xB8\x81\xE0\xB9\x84\xE0\xB9\x88,Huhn,chicken\n\xE0\xB9\x84\xE0\xB8\x82\xE0\xB9\x88,Ei,egg\n");
  const std::string note =
      "note: a.csv: line 1: the first row holds words, not the columns' names, so it is read as an entry and the "
      "columns are known by their numbers from 1, column 1 (Thai script) going to thai; send the others with --map, as "
      "--map 2=de_word, or give the list a header row\n";
  // Without --map only the Thai column finds its field, so the import is refused for want of the
  // German words. The note about the first row is printed on out all the same, as it tells the
  // user how to go on.
  const Result refused = run({"import", "a.csv", "--out", "out", "--number", "1", "--no-sound"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find(note), std::string::npos) << refused.out;
  EXPECT_NE(refused.err.find("a.csv: no column goes to de_word, and every entry needs its German word (Vocarro ends a "
                             "lesson at the first entry without one); send one there with --map SOURCE=de_word, SOURCE "
                             "one of \"1\", \"2\", \"3\""),
            std::string::npos)
      << refused.err;
  const Result r = run({"import", "a.csv", "--out", "out", "--number", "1", "--no-sound", "--map", "2=de_word", "--map", "3=gb_word"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
  const std::string dat = readFile("out/001.DAT");
  // Three records for two lines: the first line has become entry 1 after the title record. Had it
  // been taken for a header, there would be two.
  ASSERT_EQ(dat.size(), 3u * 1088);
  EXPECT_EQ(field(dat, 1, 0), "\xA1\xE4\xE8");
  EXPECT_EQ(field(dat, 1, 2), "Huhn");
  EXPECT_EQ(field(dat, 2, 10), "egg");
}

// The three files hold the same word, so the right reader can be told from the result. The first
// has no extension and begins with a byte order mark before its XML, the second has an extension
// that names no list format but begins with Anki's header lines, and the third is told its format
// with --format.
TEST(LessonImport, TellsTheFormatByNameOrFirstBytes) {
  struct Case {
    const char* file;
    std::string content;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"wordlist", "\xEF\xBB\xBF<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><locale>th</locale>"
                   "</identifier><identifier id=\"1\"><locale>de</locale></identifier></identifiers><entries><entry id=\"0\">"
                   "<translation id=\"0\"><text>&#x0E01;</text></translation><translation id=\"1\"><text>Huhn</text></translation>"
                   "</entry></entries></kvtml>",
       {}},
      {"notes.dat", "#separator:Pipe\n#html:true\n#columns:thai|de_word\n&#3585;|<i>Huhn</i>\n", {}},
      {"export.txt", "thai,de_word\nก,Huhn\n", {"--format", "csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fixture::TempDir dir;
    writeFile(c.file, c.content);
    lessonsBefore(".", 2);
    std::vector<std::string> args = {"import", c.file, "--out", ".", "--number", "2", "--no-sound"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dat = readFile("002.DAT");
    // The Thai letter is written as a hexadecimal reference in the first list, a decimal one in
    // the second (0E01 hex is 3585) and directly in the third. All are one byte in the Thai code
    // page.
    EXPECT_EQ(field(dat, 1, 0), "\xA1");  // ก
    EXPECT_EQ(field(dat, 1, 2), "Huhn");
  }
}

// The sound column names a file that does not exist, and the import still succeeds, because with
// --no-sound the sounds are not looked for.
TEST(LessonImport, NoSoundWritesTheRecordsOnly) {
  fixture::TempDir dir;
  writeFile("a.csv", "thai,de_word,sound\nก,Huhn,missing.mp3\n");
  // Index and archive of an earlier lesson, without its records. Left in place they would be taken
  // for the sound of the new words, so they have to go, and --replace keeps them as backups.
  writeFile("001.INX", "old");
  writeFile("001.SND", "old");
  const Result r = run({"import", "a.csv", "--out", ".", "--number", "1", "--no-sound", "--replace"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile("001.DAT").size(), 2u * 1088);
  EXPECT_FALSE(core::fileExists("001.INX"));
  EXPECT_FALSE(core::fileExists("001.SND"));
  EXPECT_EQ(readFile("001.INX.BAK"), "old");
}

// An import never destroys a lesson without being asked to, never writes one that Vocarro
// would not list, and leaves no dictionary index behind that still finds the old words.
TEST(LessonImport, TakenNumbersGapsReplacementAndTheIndex) {
  // Two entries, so a lesson made from this list has three records. The size check in the replaced
  // case counts on it.
  const std::string list = "thai,de_word\n\xE0\xB8\x81,Huhn\n\xE0\xB8\x82,Ei\n";
  // 150 words are more than one lesson holds and make two of 75 each, as the last case expects.
  // The list is shared out evenly rather than filling the first lesson to the brim.
  const std::string many = [] {
    std::string csv = "thai,de_word\n";
    for (int k = 1; k <= 150; ++k) csv += "\xE0\xB8\x81,Wort " + std::to_string(k) + "\n";
    return csv;
  }();
  // The folder begins with lessons 001 and 002 and the clips in 000, so 3 is the next free number
  // in all cases. A list in two parts is judged as a whole: if one of its numbers is taken,
  // neither part is written.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* said;             // a line of what the tool says, on err for a refusal
    std::vector<const char*> written;  // lesson files new afterwards
  } cases[] = {
      {"the next number", {"--number", "3"}, 0, "wrote out/003.DAT (2 entries)\n", {"003.DAT"}},
      {"a lesson already there", {"--number", "2"}, 1,
       "a.csv: refused: lesson 002 is already there; the next free number is 3 (--number 3), or --replace "
       "replaces it and keeps the old files beside as NNN.DAT.BAK and so on; nothing written\n",
       {}},
      {"after a gap", {"--number", "5"}, 1,
       "a.csv: refused: lesson 005 would follow a gap, since 003.DAT is missing, and Vocarro lists no lesson after a "
       "missing number; the next free number is 3 (--number 3); nothing written\n",
       {}},
      {"the clips of the numbers", {"--number", "0"}, 1,
       "a.csv: refused: lesson 000 holds the clips of the numbers and the time, not words; the next free number is 3 "
       "(--number 3); nothing written\n",
       {}},
      {"replaced", {"--number", "2", "--replace"}, 0, "kept the old 002.DAT and 002.INX as 002.DAT.BAK and 002.INX.BAK\n",
       {"002.DAT.BAK", "002.INX.BAK"}},
      {"two parts, the second one there", {"--number", "1", "--many"}, 1,
       "a.csv: refused: lessons 001 and 002 are already there; the next free number is 3 (--number 3), or --replace "
       "replaces them and keeps the old files beside as NNN.DAT.BAK and so on; nothing written\n",
       {}},
      {"two parts after the last", {"--number", "3", "--many"}, 0, "wrote out/004.DAT (75 entries)\n",
       {"003.DAT", "004.DAT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    fs::create_directory("out");
    writeFile("out/000.INX", "clips of the numbers");
    writeFile("out/001.DAT", "lesson one");
    writeFile("out/002.DAT", "lesson two");
    writeFile("out/002.INX", "its index");
    for (const char* index : {"TH.DIC", "D.DIC", "GB-PH.DIC"}) writeFile(std::string("out/") + index, "old hits\r\n");
    std::vector<std::string> args = {"import", "a.csv", "--out", "out", "--no-sound"};
    // --many is no option of the tool but a mark within the table above. It chooses the long list
    // and is kept out of the arguments.
    bool longList = false;
    for (const std::string& a : c.args) {
      if (a == "--many")
        longList = true;
      else
        args.push_back(a);
    }
    writeFile("a.csv", longList ? many : list);
    // The names before the import are kept so that the new ones can be picked out afterwards. The
    // comparison is exact, so a stray temporary file or an unexpected backup fails the case as
    // surely as a missing lesson.
    std::set<std::string> before;
    for (const auto& item : fs::directory_iterator("out")) before.insert(item.path().filename().string());
    const Result r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
    std::set<std::string> added;
    for (const auto& item : fs::directory_iterator("out"))
      if (!before.count(item.path().filename().string())) added.insert(item.path().filename().string());
    EXPECT_EQ(added, std::set<std::string>(c.written.begin(), c.written.end()));
    EXPECT_EQ(readFile("out/001.DAT"), "lesson one");
    EXPECT_EQ(readFile("out/000.INX"), "clips of the numbers");
    if (c.status != 0) {
      // Refused: nothing changed, the index fits the lessons still.
      EXPECT_EQ(readFile("out/002.DAT"), "lesson two");
      EXPECT_EQ(readFile("out/D.DIC"), "old hits\r\n");
      continue;
    }
    // The index was built from the old words, so after a successful import all three files must be
    // gone, even when the new lesson has merely been added at the end.
    for (const char* index : {"TH.DIC", "D.DIC", "GB-PH.DIC"})
      EXPECT_FALSE(core::fileExists(std::string("out/") + index)) << index;
    EXPECT_NE(r.out.find("removed the dictionary index (TH.DIC, D.DIC and GB-PH.DIC); Vocarro builds it anew at the "
                         "next lookup\n"),
              std::string::npos)
        << r.out;
    if (std::string(c.what) == "replaced") {
      EXPECT_EQ(readFile("out/002.DAT.BAK"), "lesson two");
      EXPECT_EQ(readFile("out/002.INX.BAK"), "its index");
      EXPECT_EQ(readFile("out/002.DAT").size(), 3u * 1088);
      EXPECT_FALSE(core::fileExists("out/002.INX")) << "no sound: the old index goes";
      // Replaced once more: the first backup stays, the second gets a name of its own.
      const Result again = run(args);
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(readFile("out/002.DAT.BAK"), "lesson two");
      EXPECT_EQ(readFile("out/002.DAT.BAK.2").size(), 3u * 1088);
    }
  }
}

// The entries of a KVTML list of n words with Thai, German and English, entry k with the
// sound file sounds[k] (none when empty).
std::string kvtmlList(const std::vector<std::string>& sounds) {
  // The number of sounds decides the number of entries, so an entry without sound still needs its
  // empty string. Ids count from 0 and the words from 1: sounds[0] belongs to id 0 and "Wort 1".
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
      "<kvtml version=\"2.0\">\n<information><title>Zahlwörter</title></information>\n<identifiers>\n"
      "<identifier id=\"0\"><name>Thai</name><locale>th</locale></identifier>\n"
      "<identifier id=\"1\"><name>German</name><locale>de</locale></identifier>\n"
      "<identifier id=\"2\"><name>English</name><locale>en</locale></identifier>\n</identifiers>\n<entries>\n";
  for (std::size_t k = 0; k < sounds.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    xml += "<entry id=\"" + std::to_string(k) + "\">\n<translation id=\"0\"><text>คำ " + n + "</text>" +
           (sounds[k].empty() ? "" : "<sound>" + sounds[k] + "</sound>") + "</translation>\n<translation id=\"1\"><text>Wort " + n +
           "</text></translation>\n<translation id=\"2\"><text>word " + n + "</text></translation>\n</entry>\n";
  }
  return xml + "</entries>\n</kvtml>\n";
}

// Brings splitting and conversion together. With 120 words over two lessons, a mistake in
// numbering shows as a word or a clip beside the wrong entry.
TEST(LessonImport, LongKvtmlListWithSoundFillsSeveralLessons) {
  fixture::TempDir dir;
  fs::create_directory("sounds");
  // 120 words, each with a clip of its own in one of the forms other trainers keep: compressed
  // (Ogg Vorbis, FLAC, MP3), a CD-quality wave too large for a clip, and small waves that fit.
  const char* const forms[] = {"ogg", "flac", "mp3", "big.wav", "wav"};
  std::vector<std::string> sounds;
  for (int k = 1; k <= 120; ++k) {
    // The rest of k divided by 5 chooses the form, so each of the five occurs 24 times. Those with
    // rest 4 are the small waves taken as they are, and the other four forms make the 96
    // conversions expected below.
    const std::string form = forms[k % 5];
    const std::string file = "sounds/" + std::to_string(k) + "." + form;
    // Each word has a pitch of its own, from 205 to 800 Hz, so that no two sounds are alike. A
    // small wave attached to the wrong entry then fails the byte comparison.
    const std::string tone = " synth 0.25 sine " + std::to_string(200 + 5 * k);
    // A quarter of a second in stereo with 16 bits is 44100 bytes of samples, more than the 32767
    // a clip holds, so it must be converted although it is already a wave. In the form clips have,
    // the same tone takes about 2756 bytes.
    if (form == "big.wav")
      sox("-n -r 44100 -b 16 -c 2 " + file + tone);
    else if (form == "wav")
      sox("-n -r 11025 -b 8 -e unsigned-integer -c 1 " + file + tone);
    else
      sox("-n -r 22050 -c 1 " + file + tone);
    sounds.push_back(file);
  }
  writeFile("numbers.kvtml", kvtmlList(sounds));
  const Result r = run({"import", "numbers.kvtml", "--out", "lessons", "--number", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("converted 96 sound files with sox"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("wrote lessons/001.DAT (60 entries), 001.INX and 001.SND"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("wrote lessons/002.DAT (60 entries), 002.INX and 002.SND"), std::string::npos) << r.out;

  for (int lesson = 0; lesson < 2; ++lesson) {
    SCOPED_TRACE(lesson + 1);
    const std::string stem = "lessons/00" + std::to_string(lesson + 1);
    const std::string dat = readFile(stem + ".DAT");
    ASSERT_EQ(dat.size(), 61u * 1088);
    // The list's title already marks a word lesson.
    EXPECT_EQ(field(dat, 0, 1), "Zahlw\xF6rter (" + std::to_string(lesson + 1) + "/2)");
    EXPECT_EQ(field(dat, 0, 9), "Zahlw\xF6rter (" + std::to_string(lesson + 1) + "/2)");
    const std::vector<std::string> clips = clipsOf(stem);
    ASSERT_EQ(clips.size(), 61u);
    for (int e = 1; e <= 60; ++e) {
      // The entries of the second lesson go on where the first one stopped: lesson 1, entry 1 is
      // word 61. Files are counted from 0, hence sounds[k - 1] below.
      const int k = lesson * 60 + e;  // the entry's place in the list
      SCOPED_TRACE(k);
      EXPECT_EQ(field(dat, e, 2), "Wort " + std::to_string(k));
      EXPECT_EQ(field(dat, e, 10), "word " + std::to_string(k));
      if (k % 5 == 4)
        EXPECT_EQ(clips[e], readFile(sounds[k - 1]));
      else
        expectConverted(clips[e], 0.25);
    }
  }
  // The folder check finds nothing wrong with the two lessons themselves.
  const Result c = run({"check", "lessons"});
  // Lines of check that begin with a lesson's number are complaints about it, and there may be
  // none on 001 and 002. Those on 000 are passed over, since this folder never had the clips of
  // the numbers.
  for (const std::string_view line : core::textLines(c.out))
    if (line.starts_with("00") && !line.starts_with("000")) ADD_FAILURE() << line;
}

// One list that must be refused. The loop gives it number 3 unless its options name another, and
// the texts in expected are looked for on err independently of each other and of their order.
struct Refusal {
  const char* what;
  const char* file;
  std::string content;
  std::vector<std::string> options;
  std::vector<std::string> expected;  // texts the messages must contain
};

// Goes through the ways a list can be unfit, from a single character to the whole file, and checks
// that the message leads to the place: file, line, entry, column and the field it was meant for.
TEST(LessonImport, RefusesWhatDoesNotFitWithItsPlace) {
  const std::string kvtmlHead =
      "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\">\n<identifiers><identifier id=\"0\"><locale>th</locale></identifier>"
      "<identifier id=\"1\"><locale>de</locale></identifier></identifiers>\n<entries>\n";
  const auto kvtmlEntry = [](const std::string& thai, const std::string& german, const std::string& sound = "") {
    return "<entry id=\"0\">\n<translation id=\"0\">\n<text>" + thai + "</text>" + (sound.empty() ? "" : "<sound>" + sound + "</sound>") +
           "\n</translation>\n<translation id=\"1\">\n<text>" + german + "</text>\n</translation>\n</entry>\n";
  };
  const std::string kvtmlTail = "</entries>\n</kvtml>\n";
  // Contains zero bytes, so it cannot pass through a constructor that stops at the first one. It
  // is built with its length instead, less one for the terminator the compiler adds after the last
  // written zero.
  static const char utf16[] = "\xFF\xFEt\0h\0a\0i\0\t\0d\0e\0_\0w\0o\0r\0d\0\n\0";
  // A hundred entries need two lessons, and from number 255 on there is room for one.
  std::string many;
  for (int k = 0; k < 100; ++k) many += kvtmlEntry("ก", "Wort");

  // For the clip that is too long, the limit comes from the bytes a clip can hold: 32767 divided
  // by 11025 per second is 2.97 s, and long.ogg below lasts 4 s.
  const std::vector<Refusal> cases = {
      {"CSV cell over 64 bytes", "w.csv", "thai,de_word\nก,Hund\nข," + std::string(65, 'a') + "\n", {},
       {"w.csv: line 3 (entry 2), column 2 \"de_word\" (de_word): 65 bytes, a field holds 64"}},
      {"Latin letter in the Thai field of a KVTML entry", "w.kvtml", kvtmlHead + kvtmlEntry("café", "Kaffee") + kvtmlTail, {},
       {"w.kvtml: line 7 (entry 1), <translation id=\"0\"> (th) <text> (thai): character \"é\" (U+00E9) is not in the Thai code page"}},
      {"Thai in an Anki field sent to German", "w.txt", "#separator:tab\nก\tHund ครับ\n", {"--map", "1=thai", "--map", "2=de_word"},
       {"w.txt: line 2 (entry 1), column 2 (de_word): character \"ค\" (U+0E04) is not in Windows-1252"}},
      {"character outside Windows-1252 in a mapped column", "w.tsv", "thai\tde_word\tEnglish\nก\tHund\tdog ≠ cat\n",
       {"--map", "English=gb_word"}, {"w.tsv: line 2 (entry 1), column 3 \"English\" (gb_word): character \"≠\""}},
      {"entry without its German word", "w.kvtml", kvtmlHead + kvtmlEntry("ก", "Huhn") + kvtmlEntry("ข", "") + kvtmlTail, {},
       {"w.kvtml: line 18 (entry 2), <translation id=\"1\"> (de) <text> (de_word): empty German word"}},
      {"no column for the German word", "w.txt", "#separator:tab\nก\tdog\n", {"--map", "1=thai", "--map", "2=gb_word"},
       {"w.txt: no column goes to de_word", "SOURCE one of \"1\", \"2\""}},
      {"two columns for one field", "w.csv", "thai,de_word,Thai script\nก,Hund,ข\n", {"--map", "Thai script=thai"},
       {"column 1 \"thai\" and column 3 \"Thai script\" all go to thai"}},
      {"map of a column the list does not have", "w.csv", "thai,de_word\nก,Hund\n", {"--map", "German=de_word"},
       {"--map German=de_word: the list has no column \"German\"; its columns are \"thai\", \"de_word\""}},
      {"clip too long for a lesson", "w.kvtml", kvtmlHead + kvtmlEntry("ก", "Huhn", "long.ogg") + kvtmlTail, {},
       {"w.kvtml: line 7 (entry 1), <translation id=\"0\"> (th) <sound> (sound): \"./long.ogg\" lasts 4.00 s",
        "a clip holds 32767 (2.97 s)"}},
      {"sound file missing", "w.csv", "thai,de_word,sound\nก,Hund,gone.mp3\n", {},
       {"w.csv: line 2 (entry 1), column 3 \"sound\" (sound): cannot read \"./gone.mp3\""}},
      {"sound file sox cannot read", "w.txt", "#separator:tab\nก [sound:junk.mp3]\tHund\n", {"--map", "1=thai", "--map", "2=de_word"},
       {"w.txt: line 2 (entry 1), column 1 (sound): sox cannot convert \"./junk.mp3\""}},
      {"sound on another computer", "w.kvtml", kvtmlHead + kvtmlEntry("ก", "Huhn", "http://example.org/a.mp3") + kvtmlTail, {},
       {"(sound): \"http://example.org/a.mp3\" is no local file"}},
      {"malformed XML", "w.kvtml", kvtmlHead + "<entry id=\"0\"><translation id=\"0\"><text>ก</txt>\n" + kvtmlTail, {},
       {"w.kvtml: line 5, column", "not well-formed XML"}},
      {"KVTML of the first version", "w.kvtml", "<?xml version=\"1.0\"?>\n<kvtml>\n<e><o>ก</o><t>Huhn</t></e>\n</kvtml>\n", {},
       {"w.kvtml: line 2: KVTML 1, KVocTrain's format, which import does not read; open the file in Parley and save "
        "it, which writes KVTML 2, the version import reads"}},
      // As KVocTrain wrote it: its own DTD, the columns as <o> and <t>, and here an encoding
      // the XML reader does not know.
      {"KVTML 1 in a desktop encoding", "w.kvtml",
       "<?xml version=\"1.0\" encoding=\"x-kvoctrain-unknown\"?>\n<!DOCTYPE kvtml SYSTEM \"kvoctrain.dtd\">\n"
       "<kvtml encoding=\"8bit\" generator=\"kvoctrain v0.8.3\" cols=\"2\" lines=\"1\" title=\"Tiere\">\n"
       " <e><o l=\"de\">Hund</o><t l=\"th\">\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xB2</t></e>\n</kvtml>\n",
       {},
       {"the file is KVTML 1, KVocTrain's format, which import does not read"}},
      {"KVTML 1", "w.kvtml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml SYSTEM \"kvoctrain.dtd\">\n"
       "<kvtml encoding=\"UTF-8\" generator=\"kvoctrain v0.8.3\" cols=\"2\" lines=\"1\" title=\"Tiere\">\n"
       " <e><o l=\"de\">Hund</o><t l=\"th\">\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xB2</t></e>\n</kvtml>\n",
       {},
       {"w.kvtml: line 3: KVTML 1, KVocTrain's format"}},
      {"quoted CSV field never closed", "w.csv", "thai,de_word\nก,\"Hund\nข,Ei\n", {}, {"w.csv: line 2: the quoted field that begins here is never closed"}},
      {"UTF-16 text", "w.tsv", std::string(utf16, sizeof utf16 - 1), {},
       {"w.tsv: UTF-16 or binary, not UTF-8 text"}},
      {"more cells than the header names", "w.csv", "thai,de_word\nก,Hund,extra\n", {}, {"w.csv: line 2: 3 cells, the header row names 2 columns"}},
      {"title too long", "w.csv", "thai,de_word\nก,Hund\n", {"--title", "gb=" + std::string(70, 'T')}, {"w.csv: title_gb \"TTT", "70 bytes"}},
      {"no Thai", "w.csv", "de_word,gb_word\nHund,dog\n", {},
       {"w.csv: no column goes to thai, and a lesson without the Thai script asks blank questions; send the Thai "
        "words there with --map SOURCE=thai, SOURCE one of \"de_word\", \"gb_word\""}},
      {"an entry without Thai script or transcription", "w.csv", "thai,de_word,de_phonetic\n\xE0\xB8\x81,Huhn,kai\n,Hund,\n", {},
       {"w.csv: line 3 (entry 2), column 1 \"thai\" (thai): empty Thai script and no transcription; Vocarro would ask "
        "a blank question"}},
      {"too many lessons after the number", "w.kvtml", kvtmlHead + many + kvtmlTail, {"--number", "255"},
       {"w.kvtml: 100 entries fill 2 lessons, and lesson 255 is too near the last, 255"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    // Both sound files are made for each case, though few use them. They lie beside the list,
    // where sounds are looked for without --media.
    sox("-n -r 22050 -c 1 long.ogg synth 4 sine 440");
    writeFile("junk.mp3", "no sound at all, just text");
    fs::create_directory("out");
    // This is the very lesson that number 3 would write, and its content is compared after the
    // refusal. The texts in expected must appear even though the number is taken as well, so a
    // taken number must not hide what is wrong with the list.
    writeFile("out/003.DAT", "old");
    writeFile(c.file, c.content);
    std::vector<std::string> args = {"import", c.file, "--out", "out"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (std::find(c.options.begin(), c.options.end(), "--number") == c.options.end()) args.insert(args.end(), {"--number", "3"});
    const Result r = run(args);
    EXPECT_EQ(r.status, 1);
    for (const std::string& text : c.expected) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(c.file) + ": refused"), std::string::npos) << r.err;
    EXPECT_EQ(readFile("out/003.DAT"), "old");
    // Besides the old lesson nothing may lie in the folder, not even a part of a new one or a
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
  }
}

// Lists made to hurt: files that never end or are no files, as the list or as its sounds,
// nesting deeper than any stack, and more columns than any lesson. Each import runs in a
// child with 20 s and 1 GiB: it must refuse, say why, and write nothing.
TEST(LessonImport, HostileListsAreRefusedInTimeAndMemory) {
  const std::string kvtmlHead =
      "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\">\n<identifiers><identifier id=\"0\"><locale>th</locale></identifier>"
      "<identifier id=\"1\"><locale>de</locale></identifier></identifiers>\n<entries>\n";
  const std::string kvtmlTail = "</entries>\n</kvtml>\n";
  // The whole entry is on one line and takes its Thai text as given, so that markup nested in
  // <text> can be handed in.
  const auto kvtmlEntry = [](const std::string& thaiText, const std::string& sound) {
    return "<entry id=\"0\"><translation id=\"0\"><text>" + thaiText + "</text>" +
           (sound.empty() ? "" : "<sound>" + sound + "</sound>") +
           "</translation><translation id=\"1\"><text>Hund</text></translation></entry>\n";
  };
  // As many closing tags as opening ones, so the document is well-formed and the depth is the one
  // unusual thing about it.
  std::string deep;
  for (int k = 0; k < 100000; ++k) deep += "<b>";
  deep += "ก";
  for (int k = 0; k < 100000; ++k) deep += "</b>";
  std::string wideHeader = "thai,de_word";
  for (int k = 0; k < 20000; ++k) wideHeader += ",c" + std::to_string(k);
  // Translation ids 2 to 19999 that no identifier declares, each of which would need a column of
  // its own. The limit on kinds of text has to stop this as the limit on cells stops the wide
  // header.
  std::string manyIds = kvtmlHead + "<entry id=\"0\"><translation id=\"0\"><text>ก</text></translation>"
                                    "<translation id=\"1\"><text>Hund</text></translation>";
  for (int k = 2; k < 20000; ++k) manyIds += "<translation id=\"" + std::to_string(k) + "\"><text>x</text></translation>";
  manyIds += "</entry>\n" + kvtmlTail;
  // One row more than the 25500 that the refusal names as the limit.
  std::string manyRows = "thai,de_word\n";
  for (int k = 0; k < 25501; ++k) manyRows += "ก,Hund\n";

  // Where make is set it creates the file under the given name and content is not used. It is a
  // plain function pointer, so a lambda in this table must not capture anything.
  const struct {
    const char* what;
    const char* file;
    std::string content;     // the list; empty for one made by make
    void (*make)(const std::string&);
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {"the list a pipe", "w.csv", "", fixture::makeFifo, {}, "w.csv: not a regular file"},
      {"the list a link to /dev/zero", "w.csv", "", fixture::linkToZeros, {}, "w.csv: not a regular file"},
      {"the list a sparse GiB", "w.csv", "",
       [](const std::string& n) { fixture::makeSparse(n, std::int64_t{1} << 30, "thai,de_word\n"); }, {},
       "w.csv: larger than 64 MiB"},
      {"a KVTML <sound> of /dev/zero", "w.kvtml", kvtmlHead + kvtmlEntry("ก", "/dev/zero") + kvtmlTail, nullptr, {},
       "\"/dev/zero\" is not a regular file"},
      {"a file: URL of /dev/zero", "w.kvtml", kvtmlHead + kvtmlEntry("ก", "file:///dev/zero") + kvtmlTail, nullptr, {},
       "\"/dev/zero\" is not a regular file"},
      {"a CSV sound cell of /dev/zero", "w.csv", "thai,de_word,sound\nก,Hund,/dev/zero\n", nullptr, {},
       "\"/dev/zero\" is not a regular file"},
      {"an Anki reference climbing to /dev/zero", "w.txt", "#separator:tab\nก [sound:../../../../../../../../dev/zero]\tHund\n",
       nullptr, {"--map", "1=thai", "--map", "2=de_word"}, "dev/zero\" is not a regular file"},
      {"a pipe as the sound", "w.csv", "thai,de_word,sound\nก,Hund,pipe.wav\n", nullptr, {}, "pipe.wav\" is not a regular file"},
      {"a header of 20,000 columns", "w.csv", wideHeader + "\nก,Hund\n", nullptr, {}, "w.csv: line 1: more than 256 cells"},
      {"20,000 translation ids", "w.kvtml", manyIds, nullptr, {}, "w.kvtml: more than 256 kinds of text"},
      {"more rows than 255 lessons hold", "w.csv", manyRows, nullptr, {"--no-sound"}, "more than 25500 rows"},
      {"an encoded surrogate", "w.csv", "thai,de_word\nก,Hund \xED\xA0\x80\n", nullptr, {}, "malformed UTF-8"},
  };
  {
    // Text nested 100,000 deep is read in one loop, not one call per level: the word is
    // what the elements hold.
    SCOPED_TRACE("100,000 elements nested in <text>");
    fixture::TempDir dir;
    writeFile("w.kvtml", kvtmlHead + kvtmlEntry(deep, "") + kvtmlTail);
    // The import runs in the child and its outcome comes back as one string: the status, a line
    // break and what was said on err. "0\n" therefore means success without a word of complaint.
    const std::string result = fixture::boundedRun([] {
      const Result r = run({"import", "w.kvtml", "--out", ".", "--number", "1", "--no-sound"});
      return std::to_string(r.status) + "\n" + r.err;
    });
    EXPECT_EQ(result, "0\n");
    EXPECT_EQ(field(readFile("001.DAT"), 1, 0), "\xA1");
  }
  {
    // Lessons nested 100,000 deep are read with a stack of their own, not one call per level.
    SCOPED_TRACE("100,000 lessons nested in <lessons>");
    fixture::TempDir dir;
    std::string lessons = "<lessons>";
    for (int k = 0; k < 100000; ++k) lessons += "<container>";
    // The list has no <title>, so the name of the innermost container becomes the lesson's title.
    // To find it the reader must get through all the levels and keep the name.
    lessons += "<name>Innen</name><entry id=\"0\"/>";
    for (int k = 0; k < 100000; ++k) lessons += "</container>";
    writeFile("w.kvtml", kvtmlHead + kvtmlEntry("ก", "") + "</entries>\n" + lessons + "</lessons>\n</kvtml>\n");
    const std::string result = fixture::boundedRun([] {
      const Result r = run({"import", "w.kvtml", "--out", ".", "--number", "1", "--no-sound"});
      return std::to_string(r.status) + "\n" + r.err;
    });
    EXPECT_EQ(result, "0\n");
    EXPECT_EQ(field(readFile("001.DAT"), 0, 1), "W\xF6rter: Innen");
  }
  {
    // Lessons nested 100,000 deep are read with a stack of their own, not one call per level.
    SCOPED_TRACE("100,000 lessons nested in <lessons>");
    fixture::TempDir dir;
    std::string lessons = "<lessons>";
    for (int k = 0; k < 100000; ++k) lessons += "<container>";
    lessons += "<name>Innen</name><entry id=\"0\"/>";
    for (int k = 0; k < 100000; ++k) lessons += "</container>";
    writeFile("w.kvtml", kvtmlHead + kvtmlEntry("ก", "") + "</entries>\n" + lessons + "</lessons>\n</kvtml>\n");
    const std::string result = fixture::boundedRun([] {
      const Result r = run({"import", "w.kvtml", "--out", ".", "--number", "1", "--no-sound"});
      return std::to_string(r.status) + "\n" + r.err;
    });
    EXPECT_EQ(result, "0\n");
    EXPECT_EQ(field(readFile("001.DAT"), 0, 1), "W\xF6rter: Innen");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    fs::create_directory("out");
    writeFile("out/003.DAT", "old");
    // A pipe nobody writes to: simply opening it for reading would wait for ever. It is made for
    // all cases and only one of them names it as its sound.
    fixture::makeFifo("pipe.wav");
    if (c.make)
      c.make(c.file);
    else
      writeFile(c.file, c.content);
    std::vector<std::string> args = {"import", c.file, "--out", "out", "--number", "3"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::string result = fixture::boundedRun([&] {
      const Result r = run(args);
      return std::to_string(r.status) + "\n" + r.err;
    });
    // Status 1 must be the import's own answer. A child stopped by its limits would not hand back
    // a string that begins like this. What a failure prints is cut to 2000 bytes, since messages
    // on these lists could be very long.
    EXPECT_EQ(result.substr(0, 2), "1\n") << result.substr(0, 2000);
    EXPECT_NE(result.find(c.says), std::string::npos) << result.substr(0, 2000);
    EXPECT_EQ(readFile("out/003.DAT"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
  }
}

// Line ends of a carriage return alone, as old Mac programs save a table: each is a line end.
TEST(LessonImport, CarriageReturnsAloneEndLines) {
  fixture::TempDir dir;
  // The last carriage return ends the row of the last word and does not begin an empty one, so
  // there are two entries and three records.
  writeFile("w.csv", "thai,de_word\r\xE0\xB8\x81,Huhn\r\xE0\xB8\x82,Ei\r");
  const Result r = run({"import", "w.csv", "--out", ".", "--number", "1", "--no-sound"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dat = readFile("001.DAT");
  ASSERT_EQ(dat.size(), 3u * 1088);
  EXPECT_EQ(field(dat, 1, 0), "\xA1");
  EXPECT_EQ(field(dat, 1, 2), "Huhn");
  EXPECT_EQ(field(dat, 2, 0), "\xA2");
  EXPECT_EQ(field(dat, 2, 2), "Ei");
}

// A missing sox has to be reported as such, at the cell that needed it, and not as a damaged sound
// file.
TEST(LessonImport, RefusesAClipWhenSoxIsMissing) {
  fixture::TempDir dir;
  // Has to be made before the PATH is changed, as the helper calls the same sox that the import is
  // not to find.
  sox("-n -r 22050 -c 1 a.mp3 synth 0.2 sine 440");
  writeFile("w.csv", "thai,de_word,sound\nก,Huhn,a.mp3\n");
  // Copied into a string at once, because setenv may replace the storage that getenv points to. An
  // unset PATH is treated as an empty one.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::create_directory("empty");
  setenv("PATH", (dir.path() + "/empty").c_str(), 1);
  const Result r = run({"import", "w.csv", "--out", "out", "--number", "1"});
  // Put back before the first check, and no ASSERT stands between the two calls to setenv. Tests
  // that run later in the same process would otherwise find no sox either.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("w.csv: line 2 (entry 1), column 3 \"sound\" (sound): sox cannot convert \"./a.mp3\": sox is not installed"),
            std::string::npos)
      << r.err;
  // Not even the folder is made, so the sounds are dealt with before anything is written.
  EXPECT_FALSE(fs::exists("out"));
}

// Neither a.csv nor a temporary directory is set up, so these errors must be found before a file
// is opened. A run that got as far as the list would give 1 and not 2.
TEST(LessonImport, RefusesBadOptions) {
  // In order: the number is missing, the map has no =, it names a column lessons do not have, the
  // format is unknown, the title has no value, and build is given an option that only import
  // takes.
  const std::vector<std::vector<std::string>> cases = {
      {"import", "a.csv", "--out", "x"},
      {"import", "a.csv", "--out", "x", "--number", "1", "--map", "Front"},
      {"import", "a.csv", "--out", "x", "--number", "1", "--map", "Front=deutsch"},
      {"import", "a.csv", "--out", "x", "--number", "1", "--format", "xlsx"},
      {"import", "a.csv", "--out", "x", "--number", "1", "--title"},
      {"build", "a.tsv", "--out", "x", "--number", "1", "--map", "a=thai"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("--help"), std::string::npos);
  }
}

}  // namespace
}  // namespace lessontool
