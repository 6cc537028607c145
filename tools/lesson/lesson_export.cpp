/*
 * Writes a lesson back out as a KVTML or CSV word list, with its clips as separate wave files.
 * readLesson loads the entries, title and clips from the files that share the lesson's stem, and
 * kvtmlOf or csvOf makes one text of them; KVTML also takes grades from the progress file beside
 * the lesson. exportLesson puts the list together in memory before it creates a folder or file, so
 * a lesson that cannot be read leaves nothing behind. Clips are written first and the list that
 * names them last.
 */
#include "lesson_export.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "import/grades.h"
#include "lesson_source.h"
#include "lessonfile/generation.h"
#include "lessonfile/lesson_records.h"
#include "progress/progress_file.h"
#include "progress/progress_store.h"

namespace fs = std::filesystem;

namespace lessontool {

namespace {

using lessons::LessonEntry;

// The languages of the lesson's groups, as KVTML names them (locale and name) and in group order.
struct KvtmlLanguage {
  const char* locale;
  const char* name;
};
// kvtmlOf uses the group number as index, so the order must stay that of the groups. English is en
// here as a locale; languageOf turns it back into gb.
constexpr std::array<KvtmlLanguage, 4> GroupLanguages = {
    {{"de", "Deutsch"}, {"fr", "Fran\xC3\xA7" "ais"}, {"en", "English"}, {"nl", "Nederlands"}}};

// Field 0, the Thai script, is stored in another code page than the rest; read with the wrong one,
// its bytes would come out as other letters.
std::string utf8Of(const LessonEntry& entry, int f) {
  return core::toUtf8(entry.field[f], f == 0 ? core::CodePage::Thai : core::CodePage::Western);
}

// Going byte by byte is right for UTF-8, since the bytes of longer characters are above 0x7F and
// cannot be taken for one of these signs.
std::string xmlText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else if (c == '"') escaped += "&quot;";
    else escaped += c;
  }
  return escaped;
}

// Empty text gives no element at all, not an empty one. The name is written as it stands, so it
// must be a valid tag.
std::string element(const std::string& name, const std::string& text) {
  return text.empty() ? std::string() : "<" + name + ">" + xmlText(text) + "</" + name + ">";
}

// A cell as spreadsheets quote it: in double quotes, its quotes doubled, when it holds a comma
// or a quote, or begins or ends with a blank.
std::string csvCell(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  // Quotes inside are doubled so that a reader can tell them from the closing one: a "b", c
  // becomes "a ""b"", c".
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// After readLesson succeeds, clips has one item for each of the entries, at the same index. An
// empty one may mean a silent entry or a lesson whose sound was not used.
struct ReadLesson {
  std::string title;  // the German title, UTF-8
  std::vector<LessonEntry> entries;
  std::vector<std::string> clips;  // per entry, its wave file, or "" for none
};

// The lesson as Vocarro reads it: its entries up to the first without a German word, and the
// clips of its archive when that belongs to the lesson file.
bool readLesson(const std::string& stemPath, ReadLesson& lesson, std::ostream& out, std::ostream& err) {
  auto file = lessons::openLessonFile(stemPath);
  // One place more than MaxEntries, because the entries are numbered from 1. The records are on
  // the heap to spare the stack.
  auto entries = std::make_unique<std::array<LessonEntry, lessons::MaxEntries + 1>>();
  const int count = file ? lessons::readEntries(*file, *entries) : -1;
  const auto title = file ? lessons::readGermanTitle(*file) : std::nullopt;
  // A file that did not open has count -1 and no title, so this one message covers opening,
  // entries and title.
  if (count < 0 || !title) {
    err << stemPath << ".DAT: cannot read: " << std::strerror(errno) << "\n";
    return false;
  }
  if (count == 0) {
    err << stemPath << ".DAT: no entries\n";
    return false;
  }
  lesson.title = core::toUtf8(*title, core::CodePage::Western);
  // Entry 1 moves to index 0: with a count of 3, places 1 to 3 are copied.
  lesson.entries.assign(entries->begin() + 1, entries->begin() + 1 + count);
  // Filled before the sound is looked at, so the successful returns below that use no sound still
  // leave one clip per entry.
  lesson.clips.assign(static_cast<std::size_t>(count), "");
  const std::string inx = stemPath + ".INX", snd = stemPath + ".SND";
  if (!core::fileExists(inx)) {
    out << "note: " << stemPath << ".DAT: no sound index; the lesson goes out without clips\n";
    return true;
  }
  const auto index = core::readWholeFile(inx);
  const auto archive = core::readWholeFile(snd);
  // With an index present, an unreadable archive is an error, unlike a missing index, which costs
  // the lesson no more than its clips.
  if (!index || !archive) {
    err << (index ? snd : inx) << ": cannot read: " << std::strerror(errno) << "\n";
    return false;
  }
  // Must precede the cutting below: sizes from one lesson's index applied to another's archive
  // would cut it in the wrong places.
  if (!lessons::soundBelongsToLesson(stemPath + ".DAT", snd)) {
    out << "note: " << snd << " is not the archive of " << stemPath << ".DAT (a replacement was cut short); "
        << "the lesson goes out without clips\n";
    return true;
  }
  // The index holds sizes, not positions, so a clip begins at the sum of the sizes before it. With
  // 100, 40 and 60, clip 2 starts at byte 140.
  std::size_t offset = 0;
  const auto lines = core::textLines(*index);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::int32_t size = core::toNumber(lines[k]);
    // The negative case comes first, as the cast would turn it into a huge size. A clip may end
    // exactly where the archive does.
    if (size < 0 || offset + static_cast<std::size_t>(size) > archive->size()) {
      err << inx << ": line " << k + 1 << ": clip of " << size << " bytes runs past the end of " << snd << "\n";
      return false;
    }
    // Clip 0 is the title's, which a word list has no place for.
    if (k >= 1 && k <= lesson.clips.size()) lesson.clips[k - 1] = archive->substr(offset, static_cast<std::size_t>(size));
    // The title's clip is not kept, but its bytes must be counted, or the clips after it would
    // start too early.
    offset += static_cast<std::size_t>(size);
  }
  return true;
}

// The records of the folder's progress file; none (said in a note) when it cannot be read.
progress::Records progressOf(const std::string& dir, std::ostream& out) {
  const std::string path = (fs::path(dir) / progress::ProgressFile).string();
  const auto bytes = core::readRegularFile(path, progress::MaxProgressBytes);
  if (!bytes) {
    // A folder without a progress file is ordinary, so that case passes without a note; other
    // failures are named.
    if (errno != ENOENT) out << "note: " << path << ": cannot read: " << std::strerror(errno) << "; no grades go out\n";
    return {};
  }
  progress::ParsedProgress parsed = progress::parseProgress(*bytes);
  // Records in the old form are not converted here, as the export just reads the file.
  if (parsed.oldForm) {
    out << "note: " << path << " is of an earlier version; start Vocarro once, which moves it, for the grades to go out\n";
    return {};
  }
  // Bad lines do not spoil the rest: the records that could be read are still returned.
  if (parsed.firstBad != 0)
    out << "note: " << path << ": line " << parsed.firstBad << " and others that cannot be read give no grades\n";
  // A member of a local is not moved on return by itself; without std::move the records would be
  // copied.
  return std::move(parsed.records);
}

std::string kvtmlOf(const ReadLesson& lesson, const std::vector<std::string>& clipNames, const progress::Records& records,
                    int& graded) {
  // A group without text in the whole lesson is left out of the identifiers and of the entries
  // alike, and its id stays unused. Thai has id 0 and group g has g + 1, so a lesson with German
  // and Dutch uses 0, 1 and 4.
  std::array<bool, 4> used{};
  for (const LessonEntry& entry : lesson.entries)
    for (int g = 0; g < 4; ++g)
      for (const int f : {LessonEntry::phoneticField(g), LessonEntry::nativeWordField(g), LessonEntry::literalField(g),
                          LessonEntry::remarkField(g)})
        used[g] = used[g] || !entry.field[f].empty();
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
                    "<kvtml version=\"2.0\">\n <information>\n  <generator>vocarro-lesson</generator>\n  " +
                    element("title", lesson.title) + "\n </information>\n <identifiers>\n"
                    "  <identifier id=\"0\">\n   <name>Thai</name>\n   <locale>th</locale>\n  </identifier>\n";
  for (int g = 0; g < 4; ++g)
    if (used[g])
      xml += "  <identifier id=\"" + std::to_string(g + 1) + "\">\n   <name>" + GroupLanguages[g].name + "</name>\n   <locale>" +
             GroupLanguages[g].locale + "</locale>\n  </identifier>\n";
  xml += " </identifiers>\n <entries>\n";
  for (std::size_t e = 0; e < lesson.entries.size(); ++e) {
    const LessonEntry& entry = lesson.entries[e];
    xml += "  <entry id=\"" + std::to_string(e) + "\">\n   <translation id=\"0\">\n    " + element("text", utf8Of(entry, 0));
    // The learner's progress on the word, as the grade of the Thai word asked from the German one.
    if (const auto found = records.find(progress::entryKey(entry)); found != records.end()) {
      // The fromid of 1 is group 0, German. That identifier is present, since the lesson was read
      // up to the first entry without a German word.
      const ListGrade grade = gradeOfRecord(found->second);
      xml += "\n    <grade fromid=\"1\"><currentgrade>" + std::to_string(grade.grade) + "</currentgrade><count>" +
             std::to_string(grade.count) + "</count><errorcount>" + std::to_string(grade.errors) + "</errorcount><date>" +
             grade.date + "</date></grade>";
      ++graded;
    }
    if (!clipNames[e].empty()) xml += "\n    " + element("sound", clipNames[e]);
    xml += "\n   </translation>\n";
    // Each language group's texts on its language's word: the word, its remark, the Thai word's
    // transcription for readers of that language, its literal translation.
    for (int g = 0; g < 4; ++g) {
      if (!used[g]) continue;
      // A used group gets its translation in each entry, even where this entry has no text for it;
      // element then adds nothing.
      xml += "   <translation id=\"" + std::to_string(g + 1) + "\">\n    " + element("text", utf8Of(entry, LessonEntry::nativeWordField(g)));
      for (const auto& [name, f] : {std::pair{"comment", LessonEntry::remarkField(g)}, std::pair{"pronunciation", LessonEntry::phoneticField(g)},
                                    std::pair{"paraphrase", LessonEntry::literalField(g)}})
        if (!entry.field[f].empty()) xml += "\n    " + element(name, utf8Of(entry, f));
      xml += "\n   </translation>\n";
    }
    xml += "  </entry>\n";
  }
  xml += " </entries>\n <lessons>\n  <container>\n   " + element("name", lesson.title) + "\n   <inpractice>true</inpractice>\n";
  // Refers to the entries by the ids given in the loop above, so both loops have to count alike,
  // from 0.
  for (std::size_t e = 0; e < lesson.entries.size(); ++e) xml += "   <entry id=\"" + std::to_string(e) + "\"/>\n";
  return xml + "  </container>\n </lessons>\n</kvtml>\n";
}

std::string csvOf(const ReadLesson& lesson, const std::vector<std::string>& clipNames) {
  std::string csv;
  // The columns are headed with the names --map knows, so the list says itself where they go.
  // Empty fields are written too, which keeps each row in line with this heading.
  for (int f = 0; f < FieldCount; ++f) csv += std::string(ColumnNames[f]) + ",";
  csv += "sound\r\n";
  for (std::size_t e = 0; e < lesson.entries.size(); ++e) {
    for (int f = 0; f < FieldCount; ++f) csv += csvCell(utf8Of(lesson.entries[e], f)) + ",";
    csv += csvCell(clipNames[e]) + "\r\n";
  }
  return csv;
}

}  // namespace

int exportLesson(const std::string& datPath, const std::string& outDir, ExportFormat format, std::ostream& out,
                 std::ostream& err) {
  // The case counts, as .INX and .SND are added to the same stem in capitals. The test also makes
  // sure there are four characters to take off.
  if (!datPath.ends_with(".DAT")) {
    err << datPath << ": a lesson file's name ends in .DAT\n";
    return 1;
  }
  const std::string stemPath = datPath.substr(0, datPath.size() - 4);
  const std::string stem = fs::path(stemPath).filename().string();
  ReadLesson lesson;
  if (!readLesson(stemPath, lesson, out, err)) return 1;

  // The clips first, under names relative to the list, which is where import looks for them.
  std::vector<std::pair<std::string, std::string_view>> files;
  std::vector<std::string> clipNames(lesson.entries.size());
  for (std::size_t e = 0; e < lesson.entries.size(); ++e) {
    if (lesson.clips[e].empty()) continue;
    // Numbered by entry and not by clip: if entries 1 and 3 have sound, the files are 01.wav and
    // 03.wav.
    clipNames[e] = stem + "/" + core::zeroPadded(static_cast<long long>(e + 1), 2) + ".wav";
    // The table holds views of the clips and not copies, so lesson must stay unchanged until they
    // are written.
    files.emplace_back((fs::path(outDir) / clipNames[e]).string(), lesson.clips[e]);
  }
  int graded = 0;
  const std::string listName = stem + (format == ExportFormat::Kvtml ? ".kvtml" : ".csv");
  const std::string list = format == ExportFormat::Kvtml
                               ? kvtmlOf(lesson, clipNames, progressOf(fs::path(datPath).parent_path().string(), out), graded)
                               : csvOf(lesson, clipNames);
  std::error_code error;
  // Makes outDir as well when it is missing, which the list needs even if there are no clips. A
  // folder that exists already is no error.
  fs::create_directories(fs::path(outDir) / stem, error);
  if (error) {
    err << (fs::path(outDir) / stem).string() << ": cannot create the folder: " << error.message() << "\n";
    return 1;
  }
  // Stops at the first failure. Clips written so far remain, but no new list is left that names
  // absent ones.
  for (const auto& [path, bytes] : files)
    if (!core::writeFileReplacing(path, std::string(bytes))) {
      err << path << ": cannot write: " << std::strerror(errno) << "\n";
      return 1;
    }
  const std::string listPath = (fs::path(outDir) / listName).string();
  if (!core::writeFileReplacing(listPath, list)) {
    err << listPath << ": cannot write: " << std::strerror(errno) << "\n";
    return 1;
  }
  out << "wrote " << listPath << " (" << lesson.entries.size() << " entries";
  if (format == ExportFormat::Kvtml) out << ", " << graded << (graded == 1 ? " grade" : " grades");
  out << ") and " << files.size() << (files.size() == 1 ? " clip" : " clips") << " in "
      << (fs::path(outDir) / stem).string() << "\n";
  return 0;
}

}  // namespace lessontool
