// Lessons from the word lists of other vocabulary trainers: KVTML 2 files (KDE's Parley and
// KWordQuiz), Anki's notes exported as plain text, and CSV or TSV tables whose first row names
// the columns. A list becomes the rows that build works from, so it goes through the same
// checks and the same writer.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lesson_source.h"

namespace lessontool {

// Where a column of a list goes: a field of the record (0 to 16) or the entry's clip.
constexpr int SoundTarget = FieldCount;

struct ListColumn {
  std::vector<std::string> names;  // what --map may call it; notes use the first
  std::string label;               // how problems name it
  std::vector<int> targets;        // where it goes unless --map says otherwise
  // Left out without a note: the trainer's own records (tags, note ids), the note columns of a
  // build table, and what --map sends to -.
  bool quiet = false;
};

struct ListCell {
  int line = 0;
  std::string text;                 // UTF-8, without markup and sound references
  std::vector<std::string> sounds;  // the files of its [sound:FILE] references
};

struct ListRow {
  int line = 0;
  std::vector<ListCell> cells;  // one per column
};

struct WordList {
  std::string title;  // the list's own title, when it has one
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  std::vector<std::string> notes;  // what the reader left out, for the user
};

// The readers; name prefixes every problem. False when the list cannot be read.
bool readKvtml(std::string_view bytes, const std::string& name, WordList& list, Problems& problems);
bool readAnkiNotes(std::string_view text, const std::string& name, WordList& list, Problems& problems);
bool readCsv(std::string_view text, const std::string& name, WordList& list, Problems& problems);

enum class ListFormat { Kvtml, Anki, Csv };

struct ImportOptions {
  std::optional<ListFormat> format;                  // else from the file name and its first bytes
  std::vector<std::string> maps;                     // SOURCE=COLUMN[+COLUMN...] or SOURCE=-
  std::array<std::optional<std::string>, 4> titles;  // de, fr, gb, nl
  std::optional<std::string> mediaDir;               // else the list's folder
  bool withSound = true;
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
