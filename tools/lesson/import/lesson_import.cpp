/*
 * Imports a word list as numbered lesson files and takes its grades in as progress. The options
 * are gathered first; importLesson then picks a reader, maps the list's columns to lesson fields,
 * attaches sound and builds the lessons in memory. Problems collect in one list along the way, and
 * any of them ends the run before anything is written to the lesson folder. Only then are old
 * lessons kept, new ones written and, last, the grades added, because takeGrades finds the words'
 * names by reading the written lessons back.
 */
#include "import/lesson_import.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/files.h"
#include "core/text.h"
#include "import/anki_reader.h"
#include "import/clip_maker.h"
#include "import/csv_reader.h"
#include "import/grades.h"
#include "import/kvtml_reader.h"
#include "import/splitting.h"
#include "lesson_folder.h"
#include "lesson_tool.h"
#include "lessonfile/lesson_records.h"
#include "progress/progress_store.h"

namespace fs = std::filesystem;

namespace lessontool {

namespace {

constexpr int GermanWordField = lessons::LessonEntry::nativeWordField(lessons::German);

}  // namespace

// Ask this before takeImportOption, which takes every option it does not compare by name for
// --media. A new option has to go into both.
bool isImportOption(const std::string& option) {
  return option == "--format" || option == "--map" || option == "--title" || option == "--media";
}

// why must come in empty: --format reports success by why still being empty, so text left from an
// earlier option would make a good value fail.
bool takeImportOption(ImportOptions& options, const std::string& option, const std::string& value, std::string& why) {
  if (option == "--format") {
    const std::string format = lowerAscii(value);
    if (format == "kvtml")
      options.format = ListFormat::Kvtml;
    else if (format == "anki")
      options.format = ListFormat::Anki;
    else if (format == "csv" || format == "tsv")
      options.format = ListFormat::Csv;
    else
      why = "--format takes kvtml, anki or csv, not " + inQuotes(value);
    return why.empty();
  }
  if (option == "--map") {
    // The last equals sign divides the two, so a source may hold one itself: "a=b=thai" maps the
    // source "a=b" to thai.
    const std::size_t equals = value.rfind('=');
    std::vector<int> targets;
    if (equals == std::string::npos || equals == 0) {
      why = "--map takes SOURCE=COLUMN, SOURCE=COLUMN+COLUMN or SOURCE=-, not " + inQuotes(value);
      return false;
    }
    // The targets are parsed only to refuse a bad value early. The text itself is kept, and
    // applyMaps uses it once the list's columns are known.
    if (!parseTargets(std::string_view(value).substr(equals + 1), targets, why)) return false;
    options.maps.push_back(value);
    return true;
  }
  if (option == "--title") {
    for (std::size_t l = 0; l < Languages.size(); ++l) {
      if (value.starts_with(std::string(Languages[l]) + "=")) {
        // The 3 skips a code of two letters and its equals sign, so the codes in Languages must
        // have that length.
        options.titles[l] = value.substr(3);
        return true;
      }
    }
    // A title without a language replaces those of all languages, also one given earlier for a
    // single language; the order of the options counts.
    for (auto& title : options.titles) title = value;
    return true;
  }
  options.mediaDir = value;  // --media
  return true;
}

namespace {

// A known extension decides before the content does, so a .txt file goes to the Anki reader even
// if it begins with <. An empty file of unknown extension is taken for CSV.
ListFormat guessFormat(const std::string& path, std::string_view bytes) {
  const std::string extension = lowerAscii(fs::path(path).extension().string());
  if (extension == ".kvtml") return ListFormat::Kvtml;
  if (extension == ".txt") return ListFormat::Anki;
  if (extension == ".csv" || extension == ".tsv" || extension == ".tab") return ListFormat::Csv;
  // A byte order mark would otherwise be the first character found, and neither < nor # would be
  // seen.
  bytes = withoutByteOrderMark(bytes);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && bytes[first] == '<') return ListFormat::Kvtml;
  if (first != std::string_view::npos && bytes[first] == '#') return ListFormat::Anki;
  return ListFormat::Csv;
}

// The translation whose text goes to field f, or "".
std::string translationTo(const WordList& list, int f) {
  // The first column with the field among its targets wins. The targets are those after --map, so
  // a remapped column also changes whose grades count.
  for (const ListColumn& column : list.columns)
    if (std::find(column.targets.begin(), column.targets.end(), f) != column.targets.end()) return column.translation;
  return "";
}

// The list's grades as the learner's progress in outDir, for the words of the lessons written
// there: named as Vocarro names them, from the lessons read back as Vocarro reads them. Says
// what was taken in; false, said on err, when the progress file could not take them.
bool takeGrades(const WordList& list, const std::vector<std::size_t>& rowOfEntry, const std::vector<Lesson>& lessons,
                const std::string& outDir, int number, std::ostream& out, std::ostream& err) {
  const std::string thai = translationTo(list, 0), german = translationTo(list, GermanWordField);
  const progress::Day today = progress::localToday();
  progress::Records records;
  // Entries are numbered from 1, hence the extra place for the unused index 0. The one buffer
  // serves all lessons in turn.
  auto read = std::make_unique<std::array<lessons::LessonEntry, lessons::MaxEntries + 1>>();
  for (std::size_t k = 0; k < lessons.size(); ++k) {
    std::vector<std::optional<progress::EntryRecord>> graded;
    for (const std::size_t e : lessons[k].entries) {
      const ListGrade* grade = gradeOfRow(list.rows[rowOfEntry[e]], thai, german);
      // A word without a grade still gets an empty place, which keeps entry i of the file paired
      // with graded[i - 1].
      graded.push_back(grade ? recordOfGrade(*grade, today) : std::nullopt);
    }
    if (std::none_of(graded.begin(), graded.end(), [](const auto& g) { return g.has_value(); })) continue;
    const std::string stem = (fs::path(outDir) / core::zeroPadded(number + static_cast<int>(k), 3)).string();
    auto file = lessons::openLessonFile(stem);
    const int count = file ? lessons::readEntries(*file, *read) : -1;
    // The -1 of a file that did not open matches no size and ends here too. With another number of
    // entries than was written, grades would go to the wrong words.
    if (count != static_cast<int>(graded.size())) {
      err << stem << ".DAT: cannot read the lesson just written back: " << std::strerror(errno) << "; its grades are not taken in\n";
      return false;
    }
    for (int i = 1; i <= count; ++i)
      if (graded[i - 1]) records.emplace(progress::entryKey((*read)[i]), *graded[i - 1]);
  }
  if (records.empty()) return true;
  // The records of all lessons go in with one call, so a lesson that cannot be read back leaves
  // the progress file as it was.
  const progress::AddedRecords added = progress::addRecords(outDir, records);
  if (!added.problem.empty()) {
    err << added.problem << "; the list's " << records.size() << (records.size() == 1 ? " grade is" : " grades are")
        << " not taken in (import again with --replace then)\n";
    return false;
  }
  out << "took " << added.added << (added.added == 1 ? " grade" : " grades") << " of the list in as progress into "
      << (fs::path(outDir) / progress::ProgressFile).string();
  if (added.kept > 0)
    out << "; " << added.kept << (added.kept == 1 ? " word keeps the progress it has" : " words keep the progress they have");
  out << "\n";
  return true;
}

}  // namespace

int importLesson(const std::string& path, const std::string& outDir, int number, const ImportOptions& options,
                 std::ostream& out, std::ostream& err) {
  const auto bytes = readInputFile(path, MaxListBytes, "a word list for 255 lessons", err);
  if (!bytes) return 1;
  Problems problems;
  WordList list;
  const ListFormat format = options.format ? *options.format : guessFormat(path, *bytes);
  const bool read = format == ListFormat::Kvtml  ? readKvtml(*bytes, path, list, problems)
                    : format == ListFormat::Anki ? readAnkiNotes(*bytes, path, list, problems)
                                                 : readCsv(*bytes, path, list, problems);
  std::vector<std::string> notes = list.notes;
  std::vector<SourceEntry> entries;
  std::vector<Clip> clips;
  std::vector<std::size_t> rowOfEntry;
  ClipMaker maker;
  std::vector<Lesson> lessons;
  if (read) {
    // The maps come first, since entriesOf fills the lesson fields by the columns' targets.
    applyMaps(list, options.maps, problems);
    entriesOf(list, path, entries, clips, rowOfEntry, problems, notes, options.badCells);
  }
  if (problems.empty() && options.withSound) {
    const std::string listDir = fs::path(path).parent_path().string();
    // Sound files are looked for in the --media folder, else beside the list; a bare file name has
    // no parent path, so "." stands for it.
    attachClips(entries, clips, options.mediaDir ? *options.mediaDir : listDir.empty() ? "." : listDir, maker, problems);
  }
  if (problems.empty())
    lessonsOf(entries, groupsOf(list, rowOfEntry, options.titles, path, notes), number, path, options.withSound, lessons, problems);

  for (const std::string& note : notes) out << "note: " << note << "\n";
  if (!problems.empty()) {
    for (const std::string& p : problems) err << p << "\n";
    err << path << ": refused, " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "; nothing written\n";
    return 1;
  }
  if (maker.converted() > 0)
    out << "converted " << maker.converted() << (maker.converted() == 1 ? " sound file" : " sound files") << " with sox\n";
  // Three lessons from number 5 on need 5, 6 and 7, so the last one is number + 3 - 1.
  if (!numbersAreFree(outDir, number, number + static_cast<int>(lessons.size()) - 1, options.replace, path, err)) return 1;
  if (options.replace)
    for (std::size_t part = 0; part < lessons.size(); ++part)
      if (!keepOldLesson(outDir, number + static_cast<int>(part), out, err)) return 1;
  // All the lessons in one batch: one look at the folder and one sync of it for the run.
  std::vector<LessonToWrite> parts;
  // The parts point into lessons, which must stay unchanged until writeLessons returns.
  for (const Lesson& lesson : lessons) parts.push_back({&lesson.files, lesson.entries.size()});
  if (const int status = writeLessons(parts, outDir, number, options.withSound, out, err)) return status;
  if (!removeDictionaryIndex(outDir, out, err)) return 1;
  // A failure here gives status 1, but the lessons written above stay.
  return takeGrades(list, rowOfEntry, lessons, outDir, number, out, err) ? 0 : 1;
}

}  // namespace lessontool
