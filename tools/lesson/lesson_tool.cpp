#include "lesson_tool.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <set>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "import/lesson_import.h"
#include "import/word_list.h"
#include "lesson_export.h"
#include "lesson_folder.h"
#include "lesson_source.h"
#include "lessonfile/generation.h"
#include "lessonfile/lesson_records.h"
#include "tones/tones.h"
#include "wave.h"

namespace fs = std::filesystem;

namespace lessontool {

const char* const HelpText = R"help(Usage:
  vocarro-lesson build SOURCE.tsv --out DIR --number N [--no-sound]
  vocarro-lesson unpack DIR/NNN.DAT --out DIR
  vocarro-lesson check DIR
  vocarro-lesson export DIR/NNN.DAT --out DIR --format kvtml|csv
  vocarro-lesson import FILE --out DIR --number N [--title TEXT]... [--map SOURCE=COLUMN]...
                 [--format kvtml|anki|csv] [--media DIR] [--no-sound] [--replace]
                 [--truncate | --skip-bad]
  vocarro-lesson --help

build   makes lesson N (0 to 255) of Vocarro from a table: DIR/NNN.DAT, DIR/NNN.INX and
        DIR/NNN.SND, where NNN is N with three digits (7 gives 007.DAT). With --no-sound only
        NNN.DAT is written (an old NNN.INX and NNN.SND in DIR are removed). When anything in
        the table does not fit, nothing is written and every problem is listed with its line
        and column. After every write the folder's dictionary index files (TH.DIC, D.DIC, ...)
        are removed, so that Vocarro builds them anew from the lessons.
unpack  turns a lesson back into a table DIR/NNN.tsv and one wave file per clip,
        DIR/NNN/KK.wav (KK the clip number, two digits); build on that table gives the same
        bytes again.
check   checks a lesson folder: lessons numbered from 001 without gaps, whole records, fields
        Vocarro can show, entries ending where the German word is empty, sound index and
        archive in step, every clip a wave file of at most 32767 bytes, the word lessons
        marked by "Wörter" in their German title, the 32 clips of lesson 000 and the three
        answer pictures. Prints one line per problem ("note:" lines do not fail the check);
        the notes list the fields left empty and the entries the tone trainer leaves out:
        those whose transcription has no tone marks to read, and the words of one syllable
        whose marked tone is not the one their Thai spelling gives.
export  writes a lesson for other vocabulary trainers: DIR/NNN.kvtml (KVTML 2, for Parley and
        KWordQuiz) or DIR/NNN.csv, and its clips as DIR/NNN/KK.wav (KK the entry number).
        The KVTML file holds the lesson's words in Thai (with the clip) and in each language
        the lesson has (word, remark as comment, transcription as pronunciation, literal
        translation as paraphrase), the lesson as one KVTML lesson named by its German title,
        and your progress on each word (the PROGRESS.TXT beside the lesson) as its grade. The
        CSV table has the columns of the table below and sound. import reads either back into
        the same entries, clips and (KVTML) progress; the titles come back as the German one.
import  makes lesson N from another trainer's word list: a KVTML 2 file (.kvtml: Parley,
        KWordQuiz), Anki's notes exported as plain text (.txt) or a CSV or TSV table whose
        first row names the columns (.csv, .tsv). The entries go through the checks of build.
        KVTML's own lessons become lessons N, N+1, ... in the file's order, the entries no
        lesson names one more; a list or lesson of more than 99 entries fills several in even
        parts. KVTML's grades become your progress in DIR's PROGRESS.TXT, where a word with a
        record keeps it. Sound files
        that are not already a wave file a lesson holds are converted with sox to 8-bit mono
        wave at 11025 Hz. When anything does not fit, nothing is written and every problem is
        listed with its line and the list's column. A lesson already there is not replaced
        without --replace, and a number after a missing lesson (which Vocarro would never
        list) is refused; both name the next free number. With --replace the old NNN.DAT,
        NNN.INX and NNN.SND are kept beside as NNN.DAT.BAK and so on (.BAK.2, ... when taken).

The table (UTF-8 text, cells separated by tabs, one line per row; no quoting, so a cell holds
no tab or line break; empty lines and lines beginning with # are skipped):

  title_de<TAB>German title      the four titles of the lesson, all required; Vocarro's
  title_fr<TAB>French title      dictionary takes only lessons whose German title contains
  title_gb<TAB>English title     "Wörter" (any case of the ASCII letters, small ö)
  title_nl<TAB>Dutch title
  title_sound<TAB>FILE.wav       optional: clip 0; without it, 5 ms of silence; with an
                                 empty FILE, an empty clip
  thai<TAB>de_phonetic<TAB>...   the header row: names the columns, in any order
  ...                            one row per entry, entry 1 first

Columns: thai, then for each of de, fr, gb and nl the four columns LANG_phonetic, LANG_word,
LANG_literal and LANG_remark, and sound. A text column that is missing is empty in every
entry; de_word is required. A column whose name begins with x_ is a note and is ignored.
sound is a wave file path, relative to the table's folder; an empty cell gives an empty clip.

Text is stored one byte per character: thai in the Thai code page (TIS-620: Thai letters,
digits, ASCII), every other column in Windows-1252. Each cell must fit in 64 bytes. Refused:
a cell over 64 bytes, a character its code page cannot hold, a control character, more than
99 entries, an entry whose German word is empty or blank (Vocarro would end the lesson
there), a clip that SDL cannot decode as a wave file or that has more than 32767 bytes.

Fields of the title record that Vocarro does not read can be given as record0_COLUMN lines
(record0_thai, record0_de_word, ...); unpack writes them when a lesson has them.

Importing:

  --map SOURCE=COLUMN  sends a column of the list to a column of the table above, to several
                       (COLUMN+COLUMN) or to none (-); may be given more than once. SOURCE is a
                       column's name from the header row (Anki: the #columns line) or its
                       number from 1; in KVTML a language by locale, name or id for its
                       <text>, and LANGUAGE/ELEMENT for its pronunciation, comment, example,
                       paraphrase, synonym, antonym or sound.
  Without --map, columns named like the table's (thai, de_word, ..., sound; any case) go
  there, and in KVTML the languages by locale: th to thai, its <sound> to sound; de, fr, en
  and nl to the words, their <comment> to the remarks, their <pronunciation> to the
  transcriptions and their <paraphrase> to the literal translations (as export writes them). Anything else is left out, and a
  note names it. Anki's tags, deck, note type and id columns are never imported; with
  #html:true the markup is removed.
  Sound: a column sent to sound holds a file name or [sound:FILE]; without one, the first
  [sound:FILE] of the column sent to thai, else of the entry. Files are looked for in the
  list's folder, or in --media DIR (for Anki its collection.media folder); KVTML may give
  file: URLs.
  --title TEXT gives all four titles, --title de=TEXT (fr=, gb=, nl=) one of them. Otherwise
  the list's title (KVTML <title>, Anki #deck) or its file name, and the German title begins
  with "Wörter: " so that the dictionary takes the lesson. A list split into several lessons
  has "(1/2)", "(2/2)", ... after its titles. A KVTML lesson (<container>) is titled by its
  <name>; one whose name no title holds, by the list's title and its number.
  Grades (KVTML <grade>: currentgrade, count, errorcount, date) of the Thai translation (else
  of the German one) become records: box the grade (5 for 6 and 7), due that box's interval
  after the date (today without one), right count minus errorcount, wrong errorcount; grade 0
  never asked gives none. A word PROGRESS.TXT has a record for keeps it; a damaged or version 1
  PROGRESS.TXT is left as it is and the grades are not taken in (start Vocarro, import again).
  Every entry needs its German word (de_word); the fields the list lacks stay empty.
  --truncate cuts a cell over 64 bytes to what a field holds; --skip-bad leaves out an entry
  with a cell that does not fit; each such cell is named in a note. Without them the list is
  refused. Carons in a transcription (rising tone) become the diaeresis the lessons use, and
  macrons (mid tone) go.
)help";

namespace {

bool hasSuffix(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string errorText() { return std::strerror(errno); }

bool writeFile(const fs::path& path, const std::string& bytes, std::ostream& err) {
  if (core::writeFileReplacing(path.string(), bytes)) return true;
  err << path.string() << ": cannot write: " << errorText() << "\n";
  return false;
}

bool makeFolder(const fs::path& dir, std::ostream& err) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (!error) return true;
  err << dir.string() << ": cannot create the folder: " << error.message() << "\n";
  return false;
}

std::string withoutTrailingBlanks(const std::string& field) {
  std::size_t end = field.size();
  while (end > 0 && field[end - 1] == ' ') --end;
  return field.substr(0, end);
}

std::string columnLabel(int f) { return "field " + std::to_string(f + 1) + " (" + std::string(ColumnNames[f]) + ")"; }

bool isClipSize(const std::string& line) {
  return !line.empty() && line.size() <= 9 && line.find_first_not_of("0123456789") == std::string::npos;
}

struct Sound {
  std::vector<std::string> lines;
  std::string archive;
};

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, std::size_t most, const std::string& what,
                                         std::ostream& err) {
  auto bytes = core::readRegularFile(path, most);
  if (bytes) return bytes;
  if (errno == EFBIG)
    err << path << ": larger than " << (most >> 20) << " MiB, more than " << what << "; refused\n";
  else if (errno == EINVAL || errno == EISDIR)
    err << path << ": not a regular file; refused\n";
  else
    err << path << ": cannot read: " << errorText() << "\n";
  return std::nullopt;
}

// The dictionary's test: ASCII capitals lowered, nothing else changed.
bool isWordLessonTitle(std::string title) {
  for (char& c : title)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return title.find("w\xF6rter") != std::string::npos;
}

int buildLesson(const std::string& sourcePath, const std::string& outDir, int number, bool withSound,
                std::ostream& out, std::ostream& err) {
  const auto text = readInputFile(sourcePath, MaxListBytes, "a lesson's table", err);
  if (!text) return 1;
  LessonSource source;
  Problems problems;
  LessonFiles files;
  const std::string baseDir = fs::path(sourcePath).parent_path().string();
  if (parseSource(*text, sourcePath, source, problems))
    encodeLesson(source, sourcePath, baseDir.empty() ? "." : baseDir, withSound, files, problems);
  if (!problems.empty()) {
    for (const std::string& p : problems) err << p << "\n";
    err << sourcePath << ": refused, " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "; nothing written\n";
    return 1;
  }
  if (const int status = writeLessons({{&files, source.entries.size()}}, outDir, number, withSound, out, err)) return status;
  return removeDictionaryIndex(outDir, out, err) ? 0 : 1;
}

int writeLessons(const std::vector<LessonToWrite>& lessons, const std::string& outDir, int number, bool withSound,
                 std::ostream& out, std::ostream& err) {
  if (!makeFolder(outDir, err)) return 1;
  std::vector<std::pair<std::string, std::string_view>> files;
  std::deque<std::string> marked;  // the bytes of marked files, which files points into
  std::vector<std::size_t> ends;   // each lesson's end in files
  for (std::size_t k = 0; k < lessons.size(); ++k) {
    const LessonFiles& lesson = *lessons[k].files;
    const std::string stem = (fs::path(outDir) / core::zeroPadded(number + static_cast<int>(k), 3)).string();
    const std::string dat = stem + ".DAT", inx = stem + ".INX", snd = stem + ".SND";
    if (withSound) {
      const bool replacing = fs::exists(fs::symlink_status(dat)) || fs::exists(fs::symlink_status(inx)) ||
                             fs::exists(fs::symlink_status(snd));
      if (!replacing) {
        // The sound first: a lesson file beside an old archive would play the wrong words.
        files.insert(files.end(), {{snd, lesson.snd}, {inx, lesson.inx}, {dat, lesson.dat}});
      } else {
        // Over an old lesson the three files are replaced one by one, so a crash between them
        // would leave old and new side by side. The lesson file and the archive get the same
        // new mark, the lesson file first and the archive last: until the archive is in place
        // the lesson file's mark is not the archive's, and Vocarro keeps the lesson silent
        // rather than play the old lesson's clips for the new words (or the reverse).
        std::random_device random;
        const std::string mark = lessons::generationTrailer((static_cast<std::uint64_t>(random()) << 32) ^ random() ^
                                                            static_cast<std::uint64_t>(::getpid()));
        const std::string& markedDat = marked.emplace_back(lesson.dat + mark);
        const std::string& markedSnd = marked.emplace_back(lesson.snd + mark);
        files.insert(files.end(), {{dat, markedDat}, {inx, lesson.inx}, {snd, markedSnd}});
      }
    } else {
      for (const std::string& old : {inx, snd}) {
        if (!core::fileExists(old)) continue;
        if (std::remove(old.c_str()) != 0) {
          err << old << ": cannot remove the old sound file: " << errorText() << "\n";
          return 1;
        }
        out << "removed " << old << "\n";
      }
      files.emplace_back(dat, lesson.dat);
    }
    ends.push_back(files.size());
  }
  std::string failed;
  const bool written = core::writeFilesReplacing(files, &failed);
  const int error = errno;
  std::size_t done = files.size();
  if (!written)
    done = static_cast<std::size_t>(
        std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == failed; }) - files.begin());
  for (std::size_t k = 0; k < lessons.size() && ends[k] <= done; ++k) {
    const fs::path stem = fs::path(outDir) / core::zeroPadded(number + static_cast<int>(k), 3);
    out << "wrote " << stem.string() << ".DAT (" << lessons[k].entries << " entries)";
    if (withSound)
      out << ", " << stem.filename().string() << ".INX and " << stem.filename().string() << ".SND ("
          << lessons[k].files->snd.size() << " bytes of sound)";
    out << "\n";
  }
  if (written) return 0;
  errno = error;
  err << failed << ": cannot write: " << errorText() << "\n";
  return 1;
}

int unpackLesson(const std::string& datPath, const std::string& outDir, std::ostream& out, std::ostream& err) {
  if (!hasSuffix(datPath, ".DAT")) {
    err << datPath << ": a lesson file's name ends in .DAT\n";
    return 1;
  }
  const std::string stemPath = datPath.substr(0, datPath.size() - 4);
  const std::string stem = fs::path(stemPath).filename().string();
  auto file = lessons::openLessonFile(stemPath);
  if (!file) {
    err << datPath << ": cannot open: " << errorText() << "\n";
    return 1;
  }
  if (file->recordCount() == 0) {
    err << datPath << ": " << file->size() << " bytes, not even the title record of " << lessons::RecordLength << " bytes\n";
    return 1;
  }

  std::vector<lessons::Record> records(file->recordCount());
  Problems problems;
  for (int r = 0; r < file->recordCount(); ++r) {
    if (!file->readRecord(r, records[r])) {
      err << datPath << ": record " << r << ": cannot read: " << errorText() << "\n";
      return 1;
    }
    for (int f = 0; f < FieldCount; ++f) {
      records[r][f] = withoutTrailingBlanks(records[r][f]);
      if (const std::string bad = fieldBytesProblem(records[r][f], f); !bad.empty())
        problems.push_back(datPath + ": record " + std::to_string(r) + ", " + columnLabel(f) + ": " + bad +
                           "; a table cannot hold it");
    }
  }
  if (file->size() % lessons::RecordLength != 0 && !lessons::generationOf(datPath))
    out << "note: " << datPath << ": the last " << file->size() % lessons::RecordLength
        << " bytes are no whole record; Vocarro ignores them and so does the table\n";

  std::optional<Sound> sound;
  const std::string inxPath = stemPath + ".INX", sndPath = stemPath + ".SND";
  if (core::fileExists(inxPath)) {
    const auto index = readInputFile(inxPath, MaxListBytes, "a lesson's sound index", err);
    const auto archive = readInputFile(sndPath, MaxListBytes, "a lesson's sound archive", err);
    if (!index || !archive) return 1;
    const auto lines = core::textLines(*index);
    sound = Sound{std::vector<std::string>(lines.begin(), lines.end()), *archive};
    std::int64_t total = 0;
    std::string canonical;
    for (const std::string& line : sound->lines) {
      const std::int32_t size = core::toNumber(line);
      if (size < 0) problems.push_back(inxPath + ": clip size \"" + line + "\" is negative");
      total += size;
      canonical += core::toDecimal(size) + "\r\n";
    }
    if (canonical != *index)
      out << "note: " << inxPath << ": not in the form build writes (one decimal size per line, CRLF); "
          << "build on the table writes it in that form\n";
    if (total > static_cast<std::int64_t>(archive->size()))
      problems.push_back(inxPath + ": the clips add up to " + std::to_string(total) + " bytes, " + sndPath + " has " +
                         std::to_string(archive->size()));
    if (sound->lines.size() != records.size())
      out << "note: " << inxPath << ": " << sound->lines.size() << " clips for " << records.size()
          << " records; build on the table gives one clip per record\n";
  } else {
    out << "note: " << datPath << ": no sound index; build the table with --no-sound\n";
  }
  if (!problems.empty()) {
    for (const std::string& p : problems) err << p << "\n";
    err << datPath << ": not unpacked\n";
    return 1;
  }

  if (!makeFolder(outDir, err)) return 1;
  std::vector<std::string> clipNames;
  if (sound) {
    if (!makeFolder(fs::path(outDir) / stem, err)) return 1;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < sound->lines.size(); ++k) {
      const std::int64_t size = core::toNumber(sound->lines[k]);
      std::string name;
      if (size > 0) {
        name = stem + "/" + core::zeroPadded(static_cast<long long>(k), 2) + ".wav";
        const std::string clip = sound->archive.substr(offset, size);
        if (!writeFile(fs::path(outDir) / name, clip, err)) return 1;
        if (const std::string bad = waveProblem(clip); !bad.empty())
          out << "note: " << name << ": not a wave file (" << bad << "); build will refuse it\n";
      }
      offset += size;
      clipNames.push_back(name);
    }
  }

  std::string table;
  for (int f = 0; f < FieldCount; ++f) {
    const bool title = titleKey(f).starts_with("title_");
    if (title || !records[0][f].empty())
      table += titleKey(f) + "\t" + core::toUtf8(records[0][f], f == 0 ? core::CodePage::Thai : core::CodePage::Western) + "\n";
  }
  if (sound) table += "title_sound\t" + (clipNames.empty() ? std::string() : clipNames[0]) + "\n";
  for (int f = 0; f < FieldCount; ++f) table += std::string(f ? "\t" : "") + std::string(ColumnNames[f]);
  table += sound ? "\tsound\n" : "\n";
  for (std::size_t r = 1; r < records.size(); ++r) {
    for (int f = 0; f < FieldCount; ++f)
      table += std::string(f ? "\t" : "") + core::toUtf8(records[r][f], f == 0 ? core::CodePage::Thai : core::CodePage::Western);
    if (sound) table += "\t" + (r < clipNames.size() ? clipNames[r] : std::string());
    table += "\n";
  }
  const fs::path tablePath = fs::path(outDir) / (stem + ".tsv");
  if (!writeFile(tablePath, table, err)) return 1;
  out << "wrote " << tablePath.string() << " (" << records.size() - 1 << " entries)";
  if (sound) out << " and " << clipNames.size() << " clips in " << (fs::path(outDir) / stem).string();
  out << "\n";
  return 0;
}

namespace {

// What check finds: errors fail the check, notes only inform.
struct Findings {
  std::ostream& out;
  int errors = 0;
  int notes = 0;
  void error(const std::string& text) {
    out << text << "\n";
    ++errors;
  }
  void note(const std::string& text) {
    out << "note: " << text << "\n";
    ++notes;
  }
};

// The clips the number and time trainers speak; 0 is the pause and 19 is never played.
constexpr int NumberClipCount = 32;
constexpr int UnusedNumberClip = 19;

// "entry 4" or "entries 1 to 3, 7, 9 to 12" for ascending entry numbers.
std::string entryList(const std::vector<int>& entries) {
  std::string text = entries.size() == 1 ? "entry " : "entries ";
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t last = i;
    while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1) ++last;
    if (i > 0) text += ", ";
    text += std::to_string(entries[i]);
    if (last > i) text += (last == i + 1 ? ", " : " to ") + std::to_string(entries[last]);
    i = last + 1;
  }
  return text;
}

// Checks the records of one lesson file; gives the number of records, or -1 when unreadable.
int checkLessonFile(const std::string& dir, const std::string& stem, Findings& findings) {
  const std::string name = stem + ".DAT";
  auto file = lessons::openLessonFile((fs::path(dir) / stem).string());
  if (!file) {
    findings.error(name + ": cannot open: " + errorText());
    return -1;
  }
  // The mark a replacement leaves after the records is no broken record.
  const bool marked = lessons::generationOf((fs::path(dir) / name).string()).has_value();
  if (file->size() % lessons::RecordLength != (marked ? lessons::GenerationBytes : 0))
    findings.error(name + ": " + std::to_string(file->size()) + " bytes is no whole number of " +
                   std::to_string(lessons::RecordLength) + "-byte records; the last " +
                   std::to_string(file->size() % lessons::RecordLength) + " bytes are ignored");
  if (file->recordCount() == 0) {
    findings.error(name + ": no title record");
    return 0;
  }
  const int entries = file->recordCount() - 1;
  if (entries > MaxReferencedEntries)
    findings.error(name + ": " + std::to_string(entries) + " entries, at most " + std::to_string(MaxReferencedEntries) + " fit");
  if (entries == 0) findings.error(name + ": no entries after the title record");
  bool ended = false;
  std::array<std::vector<int>, FieldCount> emptyIn;
  lessons::Record record;
  for (int r = 0; r < file->recordCount(); ++r) {
    if (!file->readRecord(r, record)) {
      findings.error(name + ": record " + std::to_string(r) + ": cannot read: " + errorText());
      return -1;
    }
    for (int f = 0; f < FieldCount; ++f)
      if (const std::string bad = fieldBytesProblem(record[f], f); !bad.empty())
        findings.error(name + ": record " + std::to_string(r) + ", " + columnLabel(f) + ": " + bad);
    if (r == 0) {
      for (int f = 1; f < FieldCount; f += 4)
        if (core::trim(record[f]).empty()) findings.error(name + ": record 0, " + columnLabel(f) + ": empty title");
      if (stem != "000" && !isWordLessonTitle(record[1]))
        findings.note(name + ": the German title \"" + core::toUtf8(core::trim(record[1]), core::CodePage::Western) +
                      "\" has no \"Wörter\"; the dictionary leaves this lesson out");
    } else if (!ended && core::trim(record[2]).empty()) {
      ended = true;
      findings.error(name + ": record " + std::to_string(r) + ", field 3 (de_word): empty German word; Vocarro ends "
                     "the lesson here and never shows records " + std::to_string(r) + " to " +
                     std::to_string(file->recordCount() - 1));
    } else if (!ended && stem != "000") {
      for (int f = 0; f < FieldCount; ++f)
        if (core::trim(record[f]).empty()) emptyIn[f].push_back(r);
      // The tone trainer asks only the entries whose tones the transcription and, for one
      // syllable, the spelling agree on.
      const tones::EntryTones t = tones::entryTones(core::trim(record[0]), core::trim(record[1]));
      if (!t.problem.empty())
        findings.note(name + ": entry " + std::to_string(r) + " (" +
                      core::toUtf8(core::trim(record[0]), core::CodePage::Thai) + ", " +
                      core::toUtf8(core::trim(record[1]), core::CodePage::Western) +
                      "): left out of the tone trainer: " + t.problem);
    }
  }
  // A blank field is no fault, but a window shows a gap there; an imported list leaves empty
  // whatever its source did not have, and this is where the editor learns what to fill in.
  for (int f = 0; f < FieldCount; ++f)
    if (!emptyIn[f].empty()) findings.note(name + ": " + columnLabel(f) + " is empty in " + entryList(emptyIn[f]));
  return file->recordCount();
}

// Checks the sound index and archive of one lesson against its record count (-1: no lesson
// file to compare with).
void checkSound(const std::string& dir, const std::string& stem, int records, Findings& findings) {
  const std::string inxName = stem + ".INX", sndName = stem + ".SND";
  const bool hasIndex = core::fileExists((fs::path(dir) / inxName).string());
  const bool hasArchive = core::fileExists((fs::path(dir) / sndName).string());
  if (!hasIndex && !hasArchive) {
    if (stem == "000")
      findings.error("000: no 000.INX and 000.SND; the numbers and time trainers stay silent");
    else if (records > 0)
      findings.note(stem + ".DAT: no sound index and archive; the lesson is silent");
    return;
  }
  if (!hasIndex || !hasArchive) {
    findings.error(stem + ": " + (hasIndex ? sndName : inxName) + " is missing beside " + (hasIndex ? inxName : sndName));
    return;
  }
  const auto index = core::readWholeFile((fs::path(dir) / inxName).string());
  auto archive = core::readWholeFile((fs::path(dir) / sndName).string());
  if (!index || !archive) {
    findings.error(stem + ": cannot read the sound files: " + errorText());
    return;
  }
  if (!lessons::soundBelongsToLesson((fs::path(dir) / (stem + ".DAT")).string(), (fs::path(dir) / sndName).string())) {
    findings.error(stem + ": " + sndName + " is not the archive of " + stem +
                   ".DAT (their marks differ: a replacement was cut short); Vocarro keeps the lesson silent until "
                   "it is built or imported again");
    return;
  }
  // The archive's own copy of the mark follows its last clip.
  const std::size_t clipBytes = archive->size() - (lessons::generationOf((fs::path(dir) / sndName).string()) ? lessons::GenerationBytes : 0);
  archive->resize(clipBytes);
  const auto views = core::textLines(*index);
  const std::vector<std::string> lines(views.begin(), views.end());
  if (lines.size() > 256) findings.error(inxName + ": " + std::to_string(lines.size()) + " lines, Vocarro reads 256 clips at most");
  std::int64_t offset = 0;
  std::vector<std::int64_t> sizes;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::int64_t size = 0;
    if (!isClipSize(lines[k]))
      findings.error(inxName + ": line " + std::to_string(k + 1) + ": \"" + lines[k] + "\" is no clip size");
    else
      size = std::stoll(lines[k]);
    sizes.push_back(size);
    const std::string clipName = sndName + ": clip " + std::to_string(k);
    if (size > MaxClipBytes)
      findings.error(clipName + ": " + std::to_string(size) + " bytes, a clip holds " + std::to_string(MaxClipBytes));
    if (offset + size > static_cast<std::int64_t>(archive->size())) {
      findings.error(clipName + " (bytes " + std::to_string(offset) + " to " + std::to_string(offset + size - 1) +
                     ") runs past the end of the archive at " + std::to_string(archive->size()));
    } else if (size > 0) {
      if (const std::string bad = waveProblem(archive->substr(offset, size)); !bad.empty())
        findings.error(clipName + " (bytes " + std::to_string(offset) + " to " + std::to_string(offset + size - 1) +
                       "): not a wave file: " + bad);
    }
    offset += size;
  }
  if (offset < static_cast<std::int64_t>(archive->size()))
    findings.error(sndName + ": " + std::to_string(archive->size() - offset) + " bytes after the last clip; " + inxName +
                   " adds up to " + std::to_string(offset));

  const int clips = static_cast<int>(lines.size());
  if (stem == "000") {
    if (clips < NumberClipCount)
      findings.error(inxName + ": " + std::to_string(clips) + " clips, the numbers and time trainers use clips 0 to " +
                     std::to_string(NumberClipCount - 1));
    for (int k = 1; k < std::min(clips, NumberClipCount); ++k)
      if (k != UnusedNumberClip && sizes[k] == 0) findings.error(sndName + ": clip " + std::to_string(k) + " is empty");
  } else if (records >= 0) {
    if (clips < records)
      findings.error(inxName + ": " + std::to_string(clips) + " clips for entries 1 to " + std::to_string(records - 1) +
                     "; the entries from " + std::to_string(std::max(clips, 1)) + " have no clip");
    else if (clips > records)
      findings.note(inxName + ": " + std::to_string(clips - records) + " clips after the last entry are never played");
    for (int k = 1; k < std::min(clips, records); ++k)
      if (sizes[k] == 0) findings.note(sndName + ": entry " + std::to_string(k) + " has an empty clip; it is silent");
  }
}

void checkPicture(const std::string& dir, const std::string& name, Findings& findings) {
  const auto bytes = core::readWholeFile((fs::path(dir) / name).string());
  if (!bytes) {
    findings.note(name + " is missing; the quiz shows no picture there");
    return;
  }
  if (bytes->size() < 54 || bytes->compare(0, 2, "BM") != 0) findings.error(name + ": not a Windows bitmap file");
}

}  // namespace

int checkFolder(const std::string& dir, std::ostream& out) {
  Findings findings{out};
  std::error_code error;
  std::set<std::string> lessonStems, soundStems;
  static const std::regex lessonName("([0-9]{3})\\.(DAT|INX|SND)");
  static const std::regex lessonNameAnyCase("([0-9]{3})\\.(DAT|INX|SND)", std::regex::icase);
  for (const auto& item : fs::directory_iterator(dir, error)) {
    const std::string name = item.path().filename().string();
    std::smatch m;
    if (std::regex_match(name, m, lessonName)) {
      (m[2] == "DAT" ? lessonStems : soundStems).insert(m[1]);
    } else if (std::regex_match(name, m, lessonNameAnyCase)) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      findings.error(name + ": Vocarro looks for " + upper + " and never reads this file");
    }
  }
  if (error) {
    out << dir << ": cannot read the folder: " << error.message() << "\n";
    return 1;
  }

  int gap = 0;
  for (int n = 1; n <= 255 && gap == 0; ++n)
    if (!lessonStems.count(core::zeroPadded(n, 3))) gap = n;
  if (gap == 1) findings.error("001.DAT is missing; Vocarro lists no lesson");
  for (const std::string& stem : lessonStems) {
    const int n = std::stoi(stem);
    if (gap != 0 && n > gap)
      findings.error(stem + ".DAT: never listed, because " + core::zeroPadded(gap, 3) + ".DAT is missing");
  }

  std::set<std::string> stems = lessonStems;
  stems.insert(soundStems.begin(), soundStems.end());
  stems.insert("000");
  for (const std::string& stem : stems) {
    const int records = lessonStems.count(stem) ? checkLessonFile(dir, stem, findings) : -1;
    if (records < 0 && stem != "000" && soundStems.count(stem))
      findings.error(stem + ": sound files without " + stem + ".DAT");
    checkSound(dir, stem, records, findings);
  }
  for (const char* picture : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"}) checkPicture(dir, picture, findings);

  const int lessonsListed = gap == 0 ? 255 : gap - 1;
  out << dir << ": " << lessonsListed << (lessonsListed == 1 ? " lesson" : " lessons") << ", " << findings.errors
      << (findings.errors == 1 ? " problem" : " problems") << ", " << findings.notes << (findings.notes == 1 ? " note" : " notes")
      << "\n";
  return findings.errors == 0 ? 0 : 1;
}

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto usage = [&err](const std::string& why) {
    err << "vocarro-lesson: " << why << "\nTry vocarro-lesson --help.\n";
    return 2;
  };
  if (args.empty()) return usage("no command");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << HelpText;
    return 0;
  }
  const std::string& command = args[0];
  std::vector<std::string> operands;
  std::string outDir;
  std::optional<int> number;
  bool withSound = true;
  ImportOptions importOptions;
  std::optional<ExportFormat> exportFormat;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out" || a == "--number") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--out") {
        outDir = value;
      } else {
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(value) > 255)
          return usage("--number takes a lesson number from 0 to 255, not \"" + value + "\"");
        number = std::stoi(value);
      }
    } else if (a == "--no-sound" && (command == "build" || command == "import")) {
      withSound = false;
    } else if (a == "--replace" && command == "import") {
      importOptions.replace = true;
    } else if ((a == "--truncate" || a == "--skip-bad") && command == "import") {
      const BadCells chosen = a == "--truncate" ? BadCells::Truncate : BadCells::Skip;
      if (importOptions.badCells != BadCells::Refuse && importOptions.badCells != chosen)
        return usage("--truncate and --skip-bad exclude each other");
      importOptions.badCells = chosen;
    } else if (a == "--format" && command == "export") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      const std::string format = lowerAscii(args[++i]);
      if (format != "kvtml" && format != "csv") return usage("export's --format takes kvtml or csv, not \"" + args[i] + "\"");
      exportFormat = format == "kvtml" ? ExportFormat::Kvtml : ExportFormat::Csv;
    } else if (command == "import" && isImportOption(a)) {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      std::string why;
      if (!takeImportOption(importOptions, a, args[++i], why)) return usage(why);
    } else if (a.starts_with("--")) {
      return usage("unknown option " + a);
    } else {
      operands.push_back(a);
    }
  }
  if (command == "build") {
    if (operands.size() != 1 || outDir.empty() || !number) return usage("build takes SOURCE.tsv --out DIR --number N");
    return buildLesson(operands[0], outDir, *number, withSound, out, err);
  }
  if (command == "unpack") {
    if (operands.size() != 1 || outDir.empty() || number) return usage("unpack takes NNN.DAT --out DIR");
    return unpackLesson(operands[0], outDir, out, err);
  }
  if (command == "import") {
    if (operands.size() != 1 || outDir.empty() || !number) return usage("import takes FILE --out DIR --number N");
    importOptions.withSound = withSound;
    return importLesson(operands[0], outDir, *number, importOptions, out, err);
  }
  if (command == "export") {
    if (operands.size() != 1 || outDir.empty() || number || !exportFormat)
      return usage("export takes NNN.DAT --out DIR --format kvtml|csv");
    return exportLesson(operands[0], outDir, *exportFormat, out, err);
  }
  if (command == "check") {
    if (operands.size() != 1 || !outDir.empty() || number) return usage("check takes one folder");
    return checkFolder(operands[0], out);
  }
  return usage("unknown command \"" + command + "\"");
}

}  // namespace lessontool
