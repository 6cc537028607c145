// A word list as the import reads it from another trainer's file: columns with the names
// --map may call them by, rows of cells; and how its columns become the rows build works from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lesson_source.h"

namespace lessontool {

// What a list may hold, checked before anything of it is built: the bytes of 255 full
// lessons with every language and remark take a few MiB; columns far beyond the record's 17
// fields and a sound are no word list; and no more rows than 255 lessons of 100 entries hold.
constexpr std::size_t MaxListBytes = std::size_t{64} << 20;
constexpr std::size_t MaxListColumns = 256;
constexpr std::size_t MaxListRows = 255 * 100;
// A sound file of this many bytes is a minute of CD sound and more: far longer than a clip.
constexpr std::int64_t MaxSoundFileBytes = std::int64_t{64} << 20;

// Where a column of a list goes: a field of the record (0 to 16) or the entry's clip.
constexpr int SoundTarget = FieldCount;
// The language groups' codes in the names of the columns and in --title.
constexpr std::array<const char*, 4> Languages = {"de", "fr", "gb", "nl"};

struct ListColumn {
  std::vector<std::string> names;  // what --map may call it; notes use the first
  std::string label;               // how problems name it
  std::vector<int> targets;        // where it goes unless --map says otherwise
  // Left out without a note: the trainer's own records (tags, note ids), the note columns of a
  // build table, and what --map sends to -.
  bool quiet = false;
  std::string translation;  // in KVTML, the id of the translation it comes from
};

struct ListCell {
  int line = 0;
  std::string text;                 // UTF-8, without markup and sound references
  std::vector<std::string> sounds;  // the files of its [sound:FILE] references
};

// What another trainer knows of how well the learner knows one translation of a word: KVTML's
// grade, its Leitner box (0 never practised, 1 to 7), how often it was asked and answered
// wrongly, and when it was last practised.
struct ListGrade {
  std::string translation, from;  // the translation graded, and the one it was asked from ("" when not said)
  int grade = 0, count = 0, errors = 0;
  std::string date;  // as written, "YYYY-MM-DD" then perhaps a time
};

struct ListRow {
  int line = 0;
  std::vector<ListCell> cells;  // one per column
  std::vector<ListGrade> grades;
};

// A lesson of the list's own (a KVTML container): its name and its rows, in its order.
struct ListLesson {
  std::string name;
  std::vector<std::size_t> rows;
};

struct WordList {
  std::string title;  // the list's own title, when it has one
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  std::vector<ListLesson> lessons;  // empty: the list is one lesson
  std::vector<std::string> notes;   // what the reader left out, for the user
};

// Helpers the readers share.
std::string lowerAscii(std::string_view text);
std::string inQuotes(std::string_view text);
// "NAME: line N", how problems say where they are.
std::string where(const std::string& name, int line);
std::string_view withoutByteOrderMark(std::string_view text);
// The language a locale ("de_AT", "en-GB") or a language's name in English, German, French,
// Dutch or its own language names: "th", "de", "fr", "gb" or "nl", or "" for none of them.
std::string languageOf(std::string_view name);
// Where a column named like one of the table's, or by its language, goes without --map.
std::vector<int> targetsOfColumnName(std::string_view name);
// The targets of --map's COLUMN[+COLUMN...] or -; false with the reason.
bool parseTargets(std::string_view text, std::vector<int>& targets, std::string& why);

// A cell as a lesson can hold it: line breaks and tabs become blanks (a field has no room for
// them), [sound:FILE] references are taken out, and with html the markup goes and runs of
// white space count as one blank, as a browser shows them.
ListCell cellOf(std::string_view raw, int line, bool html);

// The sound file an entry names, where the list says it is.
struct Clip {
  int line = 0;
  std::string label, reference;
};

// Applies --map: the columns it names go where it says, and nowhere else.
void applyMaps(WordList& list, const std::vector<std::string>& maps, Problems& problems);

// What becomes of an entry a cell of which does not fit: the whole list refused, over-long
// cells cut to what a field holds (--truncate), or the entry left out (--skip-bad); each one
// is named in a note.
enum class BadCells { Refuse, Truncate, Skip };

// The entries of a list as build's rows, with their clip references and the row each one
// comes from; every cell checked as build checks it. Transcriptions get their tone marks as
// the lessons write them.
void entriesOf(const WordList& list, const std::string& name, std::vector<SourceEntry>& entries, std::vector<Clip>& clips,
               std::vector<std::size_t>& rowOfEntry, Problems& problems, std::vector<std::string>& notes,
               BadCells badCells = BadCells::Refuse);

}  // namespace lessontool
