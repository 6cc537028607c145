// Lessons from the word lists of other vocabulary trainers: KVTML 2 files (KDE's Parley and
// KWordQuiz), Anki's notes exported as plain text, and CSV or TSV tables whose first row names
// the columns. A list becomes the rows that build works from, so it goes through the same
// checks and the same writer. One reader per format (kvtml_reader, anki_reader, csv_reader)
// fills a WordList (word_list), whose sound files the clip maker turns into clips and which
// splitting spreads over as many lessons as it needs.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/word_list.h"

namespace lessontool {

enum class ListFormat { Kvtml, Anki, Csv };

struct ImportOptions {
  std::optional<ListFormat> format;                  // else from the file name and its first bytes
  std::vector<std::string> maps;                     // SOURCE=COLUMN[+COLUMN...] or SOURCE=-
  std::array<std::optional<std::string>, 4> titles;  // de, fr, gb, nl
  std::optional<std::string> mediaDir;               // else the list's folder
  bool withSound = true;
  bool replace = false;  // lessons already there are replaced, their files kept as backups
  BadCells badCells = BadCells::Refuse;
};

// The options only import takes, each with one value.
bool isImportOption(const std::string& option);
// False with the reason when the value is not one the option takes.
bool takeImportOption(ImportOptions& options, const std::string& option, const std::string& value, std::string& why);

// Makes lesson number from the list at path, or lessons number, number + 1, ... when it has
// more entries than a lesson holds. Gives the exit status as runTool does.
int importLesson(const std::string& path, const std::string& outDir, int number, const ImportOptions& options,
                 std::ostream& out, std::ostream& err);

}  // namespace lessontool
