// The text form of a lesson: a UTF-8 table with a title block and one row per entry, and its
// translation into the three files Vocarro reads (N.DAT, N.INX, N.SND).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lessonfile/lesson_entry.h"

namespace lessontool {

constexpr int FieldCount = lessons::LessonEntry::FieldCount;
// The dictionary's references give an entry two digits, so a lesson the tool makes holds at
// most 99 entries (the program itself reads up to lessons::MaxEntries).
constexpr int MaxReferencedEntries = 99;

// The table's column names in the order of the record's fields.
extern const std::array<std::string_view, FieldCount> ColumnNames;
// The field of a column name, or -1.
int fieldOfColumn(std::string_view name);
// The title key of field f of record 0: "title_de" for the German title, "record0_<column>"
// for the fields Vocarro does not read there.
std::string titleKey(int f);

using Problems = std::vector<std::string>;

struct SourceEntry {
  int line = 0;                            // line of the table, from 1
  std::array<std::string, FieldCount> cells;  // UTF-8
  std::string sound;                       // as written in the table
  std::string clip;                        // the clip's bytes, when an import made it (sound is then unused)
};

struct LessonSource {
  std::array<std::string, FieldCount> titleRecord;  // UTF-8
  bool hasTitleSound = false;
  int titleSoundLine = 0;
  std::string titleSound;
  std::vector<SourceEntry> entries;
};

// Reads a table; name prefixes every problem. False when there are problems.
bool parseSource(std::string_view text, const std::string& name, LessonSource& source, Problems& problems);

struct LessonFiles {
  std::string dat, inx, snd;
};

// Encodes the records and, when withSound, reads and checks every clip, resolving clip paths
// against baseDir. False when there are problems; then files is left incomplete.
bool encodeLesson(const LessonSource& source, const std::string& name, const std::string& baseDir, bool withSound,
                  LessonFiles& files, Problems& problems);

// Empty when the UTF-8 text can be stored in field f: every character is in the field's code
// page, none is a control character, and the bytes fit the field; else what is wrong.
std::string cellProblem(std::string_view utf8, int f);

// Empty when bytes is a field Vocarro can show: no control characters and only characters the
// code page defines; else what is wrong, naming the first bad byte.
std::string fieldBytesProblem(std::string_view bytes, int f);

// The sound index of the given clip sizes, CRLF line ends.
std::string soundIndexText(const std::vector<std::string>& clips);

}  // namespace lessontool
