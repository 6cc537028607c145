// What every word-list fuzz target checks: any bytes, read as one kind of list (KVTML, Anki
// notes or a CSV table), are either refused with a reason or give rows with one cleaned cell
// per column, within the list's bounds; and an import of them without sound is either
// refused with a reason or writes lessons of whole records.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "core/files.h"
#include "core/text.h"
#include "testing/fuzz_support.h"
#include "import/anki_reader.h"
#include "import/csv_reader.h"
#include "import/kvtml_reader.h"
#include "import/lesson_import.h"
#include "lessonfile/lesson_records.h"

namespace fuzz {

enum class ListKind { Kvtml = 0, Anki = 1, Csv = 2 };

inline int fuzzWordList(ListKind kind, std::string_view text) {
  enterScratchFolder();
  static const char* const names[] = {"list.kvtml", "list.txt", "list.csv"};
  const char* name = names[static_cast<int>(kind)];
  lessontool::WordList list;
  lessontool::Problems problems;
  const bool read = kind == ListKind::Kvtml  ? lessontool::readKvtml(text, name, list, problems)
                    : kind == ListKind::Anki ? lessontool::readAnkiNotes(text, name, list, problems)
                                             : lessontool::readCsv(text, name, list, problems);
  if (!read && problems.empty()) std::abort();  // a refusal always says why
  if (read) {
    if (list.columns.size() > lessontool::MaxListColumns || list.rows.size() > lessontool::MaxListRows) std::abort();
    for (const lessontool::ListColumn& column : list.columns)
      if (column.names.empty() || column.label.empty()) std::abort();
    for (const lessontool::ListLesson& lesson : list.lessons)
      for (const std::size_t row : lesson.rows)
        if (row >= list.rows.size()) std::abort();
    for (const lessontool::ListRow& row : list.rows) {
      if (row.cells.size() != list.columns.size()) std::abort();
      for (const lessontool::ListCell& cell : row.cells)
        if (cell.text.find_first_of("\t\r\n") != std::string::npos || cell.text != core::trim(cell.text)) std::abort();
    }
  }

  writeInput(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // A fresh folder each time: lessons already there would be refused, not written.
  std::filesystem::remove_all("out");
  lessontool::ImportOptions options;
  options.withSound = false;
  std::ostringstream out, err;
  const int status = lessontool::importLesson(name, "out", 1, options, out, err);
  if (status == 1 && err.str().empty()) std::abort();
  if (status == 0) {
    const auto dat = core::readWholeFile("out/001.DAT");
    if (!dat || dat->size() % lessons::RecordLength != 0 || dat->size() < 2 * lessons::RecordLength) std::abort();
  }
  if (status != 0 && status != 1) std::abort();
  return 0;
}

}  // namespace fuzz
