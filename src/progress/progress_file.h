// The progress file: what the learner knows of each word, one text line per word.
//
//   Vocarro progress 2
//   BOX<tab>DUE<tab>RIGHT<tab>WRONG<tab>THAI<tab>GERMAN
//
// BOX is 1 to 5, DUE a date YYYY-MM-DD, RIGHT and WRONG the answers counted; THAI is the
// entry's Thai script and GERMAN its German word, as the lesson file holds them (the Thai and
// the Western code page's bytes). The two name the word itself, not its place: a record stays
// with its word when a lesson is renumbered, retitled, split otherwise or imported again with
// other words around it. (A word whose Thai script or German word changes starts anew.)
// In the two texts a backslash is written "\\" and a byte below 32 or 127 as "\xNN".
// Vocarro ends its lines with carriage return and line feed, as in the other text files of
// the folder, and reads a line feed alone alike, as an editor may leave it. Any other
// difference in a line is damage.
//
// After the words, the first answers of each day that had any, oldest first:
//
//   answers<tab>YYYY-MM-DD<tab>RIGHT<tab>WRONG
//
// A line starting "answers" can never be a word's (those start with the box).
//
// Version 1 named a word by its lesson's German title and its Thai script, which lost the
// record whenever a list was imported again under another title or split differently; such a
// file is still read, and its records are moved to the words they name (see migrate).
//
// After the words, the tone trainer's counts, one line for each tone asked that has any:
//
//   tones<tab>EXPECTED<tab>MID<tab>LOW<tab>FALLING<tab>HIGH<tab>RISING
//
// EXPECTED is the tone asked (mid, low, falling, high or rising), then how often each of the
// five tones was answered to it; a tone never asked has no line. A line starting "tones" is
// never a word's (those start with the box), so it is read by the same strict rules, and the
// same damage handling holds for it.
//
// Where the learner has also said syllables of that tone into the microphone, the line goes
// on with the word "said" and how often each of the five tones was heard in the learner's
// voice for it:
//
//   tones<tab>EXPECTED<tab>MID<tab>LOW<tab>FALLING<tab>HIGH<tab>RISING<tab>said<tab>MID<tab>...<tab>RISING
//
// A tone only said has zeros before "said"; a tone only heard keeps the short line, so a file
// without anything said reads as it always did.
#pragma once

#include <array>
#include <compare>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lessonfile/lesson_entry.h"
#include "progress/schedule.h"

namespace progress {

struct EntryKey {
  std::string thai;    // the entry's Thai script (may be empty)
  std::string german;  // the entry's German word (never empty in a lesson that asks it)
  auto operator<=>(const EntryKey&) const = default;
};

// The name of an entry's record: its Thai script and its German word, wherever the entry is.
// The one place the name is made, for the trainers and for the lesson tool's import alike.
inline EntryKey entryKey(const lessons::LessonEntry& entry) { return {entry.thaiScript(), entry.nativeWord(lessons::German)}; }

// A key to look a record up by without copying its texts.
struct EntryKeyView {
  std::string_view thai, german;
};

// Orders keys and key views alike, as EntryKey orders itself: Thai script first.
struct EntryKeyOrder {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    const int thai = std::string_view(a.thai).compare(b.thai);
    return thai < 0 || (thai == 0 && std::string_view(a.german) < std::string_view(b.german));
  }
};

using Records = std::map<EntryKey, EntryRecord, EntryKeyOrder>;
// The tone trainer's answers: [asked][answered], tones numbered mid, low, falling, high,
// rising.
using ToneCounts = std::array<std::array<int, 5>, 5>;
using AnswerDays = std::map<Day, DayAnswers>;

// How version 1 named a word: its lesson's German title and its Thai script.
struct OldKey {
  std::string lesson;
  std::string thai;
  auto operator<=>(const OldKey&) const = default;
};
using OldRecords = std::map<OldKey, EntryRecord>;
// For each lesson title and Thai script, the words of the lessons at hand that carry them.
using OldKeyPlaces = std::map<OldKey, std::vector<EntryKey>>;

inline constexpr std::string_view ProgressHeader = "Vocarro progress 2";
inline constexpr std::string_view OldProgressHeader = "Vocarro progress 1";

// The whole file for these records, in key order.
// said: the syllables said, [expected][heard in the voice].
std::string formatProgress(const Records& records, const ToneCounts& tones = {}, const AnswerDays& days = {},
                           const ToneCounts& said = {});
// One record's line, without its line end.
std::string formatRecord(const EntryKey& key, const EntryRecord& record);

struct ParsedProgress {
  Records records;     // every line that was whole
  OldRecords old;      // the same, for a file of version 1 (records is then empty)
  AnswerDays days;     // the answers of each day, of the lines that were whole
  bool oldForm = false;
  ToneCounts tones{};  // the tone counts of the lines that were whole
  ToneCounts said{};   // and the counts said, of the same lines
  int firstBad = 0;    // the number of the first line that was not (the header is line 1), or 0
};

// Reads what is whole of a progress file. A line that is cut, has another form, repeats an
// entry already read, or any text after the last line end, is left out and noted; the other
// lines are kept, so damage costs only the lines it touches.
ParsedProgress parseProgress(std::string_view bytes);

// The records of a version 1 file given to the words they named. A title and Thai script
// that several words carry give the record to each of them; a word that gets records from
// several lessons (the same word listed twice) keeps the one due first, with the answers of
// all. Records whose lesson is not at hand are left out; the caller keeps the old file.
Records migrate(const OldRecords& old, const OldKeyPlaces& places);

}  // namespace progress
