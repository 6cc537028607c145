// The progress file: what the learner knows of each entry, one text line per entry.
//
//   Vocarro progress 1
//   BOX<tab>DUE<tab>RIGHT<tab>WRONG<tab>LESSON<tab>THAI
//
// BOX is 1 to 5, DUE a date YYYY-MM-DD, RIGHT and WRONG the answers counted; LESSON is the
// lesson's German title and THAI the entry's Thai script, as the lesson file holds them (the
// Thai code page's bytes). Together they name the entry, so a record stays with its word when
// a lesson is renumbered, rebuilt with other entries around it, or its translations are
// mended. In the two texts a backslash is written "\\" and a byte below 32 or 127 as "\xNN".
// Lines end with carriage return and line feed, as in the other text files of the folder.
// After the entries, the first answers of each day that had any, oldest first:
//
//   answers<tab>YYYY-MM-DD<tab>RIGHT<tab>WRONG
//
// A line starting "answers" can never be an entry's (those start with the box).
// Only this exact form is read: a line that differs in any way is damage.
#pragma once

#include <compare>
#include <map>
#include <string>
#include <string_view>

#include "progress/schedule.h"

namespace progress {

struct EntryKey {
  std::string lesson;  // the lesson's German title
  std::string thai;    // the entry's Thai script
  auto operator<=>(const EntryKey&) const = default;
};

using Records = std::map<EntryKey, EntryRecord>;
using AnswerDays = std::map<Day, DayAnswers>;

inline constexpr std::string_view ProgressHeader = "Vocarro progress 1";

// The whole file for these records, in key order.
std::string formatProgress(const Records& records, const AnswerDays& days = {});
// One record's line, without its line end.
std::string formatRecord(const EntryKey& key, const EntryRecord& record);

struct ParsedProgress {
  Records records;   // every line that was whole
  AnswerDays days;   // the answers of each day, of the lines that were whole
  int firstBad = 0;  // the number of the first line that was not (the header is line 1), or 0
};

// Reads what is whole of a progress file. A line that is cut, has another form, repeats an
// entry already read, or any text after the last line end, is left out and noted; the other
// lines are kept, so damage costs only the lines it touches.
ParsedProgress parseProgress(std::string_view bytes);

}  // namespace progress
