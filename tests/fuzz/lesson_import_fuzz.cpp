// The lesson tool's word-list readers: any bytes, read as KVTML, as Anki notes or as a CSV
// table (the first byte chooses), are either refused with a reason or give rows with one
// cleaned cell per column; and an import of them without sound is either refused with a
// reason or writes lessons of whole records.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/files.h"
#include "core/text.h"
#include "fuzz_support.h"
#include "import/anki_reader.h"
#include "import/csv_reader.h"
#include "import/kvtml_reader.h"
#include "import/lesson_import.h"
#include "lessonfile/lesson_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  if (size == 0) return 0;
  static const char* const names[] = {"list.kvtml", "list.txt", "list.csv"};
  const std::size_t kind = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  lessontool::WordList list;
  lessontool::Problems problems;
  const bool read = kind == 0   ? lessontool::readKvtml(text, names[kind], list, problems)
                    : kind == 1 ? lessontool::readAnkiNotes(text, names[kind], list, problems)
                                : lessontool::readCsv(text, names[kind], list, problems);
  if (!read && problems.empty()) std::abort();  // a refusal always says why
  if (read) {
    for (const lessontool::ListColumn& column : list.columns)
      if (column.names.empty() || column.label.empty()) std::abort();
    for (const lessontool::ListRow& row : list.rows) {
      if (row.cells.size() != list.columns.size()) std::abort();
      for (const lessontool::ListCell& cell : row.cells)
        if (cell.text.find_first_of("\t\r\n") != std::string::npos || cell.text != core::trim(cell.text)) std::abort();
    }
  }

  fuzz::writeInput(names[kind], data + 1, size - 1);
  // A fresh folder each time: lessons already there would be refused, not written.
  std::filesystem::remove_all("out");
  lessontool::ImportOptions options;
  options.withSound = false;
  std::ostringstream out, err;
  const int status = lessontool::importLesson(names[kind], "out", 1, options, out, err);
  if (status == 1 && err.str().empty()) std::abort();
  if (status == 0) {
    const auto dat = core::readWholeFile("out/001.DAT");
    if (!dat || dat->size() % lessons::RecordLength != 0 || dat->size() < 2 * lessons::RecordLength) std::abort();
  }
  if (status != 0 && status != 1) std::abort();
  return 0;
}
