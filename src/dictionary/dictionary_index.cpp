#include "dictionary/dictionary_index.h"

#include <algorithm>
#include <cerrno>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"

namespace dictionary {

bool isWordLesson(const std::string& germanTitle) {
  std::string small = germanTitle;
  for (char& c : small)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return small.find("w\xF6rter") != std::string::npos;
}

FormattedReference formatEntryReference(EntryReference reference) {
  return {core::zeroPadded(reference / 100, 3), core::zeroPadded(reference % 100, 2)};
}

void buildDictionaryIndex(program::Program& p) {
  // Painted before the build starts: the build handles no events until it is done.
  p.ui.showProgress({"", p.texts.txtIndexBuilding, "", p.texts.txtPleaseWait});
  IndexColumns columns = collectIndexEntries(p);
  writeIndexFiles(p, columns);
  p.IndexBuiltThisVisit = true;
  p.ui.closeProgress();
}

IndexColumns collectIndexEntries(program::Program& p) {
  IndexColumns columns;
  for (IndexColumn& column : columns) {
    column.reserve(MaxIndexEntries + 1);
    column.push_back({});
  }
  int entries = 0;
  for (int n = 1; n <= MaxLessonNumber; ++n) {
    const std::string stem = core::zeroPadded(n, 3);
    const std::string name = lessons::lessonFileName(stem);
    // The lessons are numbered without gaps: the first missing number ends the scan.
    if (!core::fileExists(name)) break;
    auto file = lessons::openLessonFile(stem);
    // A damaged lesson is left out, as one too short for its header is below.
    if (!file && lessons::isDamage(errno)) continue;
    if (!file) program::fatalFileError(p, name, &texts::InterfaceTexts::txtCannotOpenFile, errno);
    // A file shorter than its header has no title to test and no entries.
    if (file->recordCount() == 0) continue;
    lessons::Record record;
    if (!file->readRecord(0, record)) program::fatalFileError(p, name, &texts::InterfaceTexts::txtCannotReadFile, errno);
    if (!isWordLesson(record[1])) continue;
    // Only complete records count, as when a lesson is loaded. The reference has two digits
    // for the entry and the tables hold 15,000 entries: what lies beyond is left out.
    const int last = std::min(file->recordCount() - 1, MaxEntryNumber);
    for (int e = 1; e <= last; ++e) {
      if (entries == MaxIndexEntries) return columns;
      if (!file->readRecord(e, record)) program::fatalFileError(p, name, &texts::InterfaceTexts::txtCannotReadFile, errno);
      for (std::size_t k = 0; k < IndexFiles.size(); ++k)
        columns[k].push_back({core::trim(record[IndexFiles[k].field]), n * 100 + e});
      ++entries;
    }
  }
  return columns;
}

void sortIndexColumn(IndexColumn& column) {
  if (column.size() < 2) return;
  // std::char_traits<char> compares bytes as unsigned char, so "Z" < "a" < "Ä"; the stable
  // sort keeps equal texts in reading order, so every build of the same lessons is the same.
  std::stable_sort(column.begin() + 1, column.end(),
                   [](const IndexSlot& a, const IndexSlot& b) { return a.text < b.text; });
}

std::string indexFileBytes(const IndexColumn& column) {
  std::string bytes;
  for (std::size_t i = 0; i < column.size(); ++i) {
    bytes += column[i].text;
    if (i > 0) {
      const FormattedReference r = formatEntryReference(column[i].reference);
      bytes += r.lesson + r.entry;
    }
    bytes += "\r\n";
  }
  return bytes;
}

void writeIndexFiles(program::Program& p, IndexColumns& columns) {
  for (std::size_t k = 0; k < IndexFiles.size(); ++k) {
    sortIndexColumn(columns[k]);
    std::string bytes = indexFileBytes(columns[k]);
    columns[k] = IndexColumn();
    // A folder that cannot be written keeps the index in memory until the program ends; the
    // user was told at start-up.
    if (!p.DataFolderWritable) {
      p.IndexInMemory[IndexFiles[k].name] = std::move(bytes);
      continue;
    }
    // Written beside the old file and renamed over it: a failed build never leaves a
    // truncated index, and the files already written stay new.
    if (!core::writeFileReplacing(IndexFiles[k].name, bytes, *p.fileWriter)) program::fatalFileError(p, IndexFiles[k].name, &texts::InterfaceTexts::txtCannotWriteFile, errno);
    program::traceLine(p, std::string("wrote ") + IndexFiles[k].name + " " + std::to_string(bytes.size()));
    columns[k] = IndexColumn();
  }
  // The remembered hit is gone: the speak button is silent until the next search finds one.
  p.LessonStem = "000";
  p.FoundEntry.clear();
}

}  // namespace dictionary
