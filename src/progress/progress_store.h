// The learner's progress in the data folder: read at start-up, recorded answer by answer,
// and saved by merging into the file, so that two Vocarro sessions on one folder keep each
// other's answers.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/files.h"
#include "progress/progress_file.h"
#include "progress/schedule.h"

namespace progress {

inline const std::string ProgressFile = "PROGRESS.TXT";
// Every entry of 255 full lessons takes about 25,000 lines of well under 400 bytes, escapes
// included; a larger file is no progress file of Vocarro's and is set aside, as a damaged one.
inline constexpr std::size_t MaxProgressBytes = std::size_t{16} << 20;
// A damaged progress file is renamed to this (or to this with ".2", ".3", ... when taken).
inline const std::string SetAsideFile = "PROGRESS.BAD";
// A progress file of version 1 is kept under this name (or this with ".2", ...) when it is
// first replaced by version 2, since the records of lessons no longer at hand cannot move.
inline const std::string OldFormFile = "PROGRESS.V1";

struct Answer {
  Outcome outcome;
  Day day;
  bool operator==(const Answer&) const = default;
};

// What the user should be told of the progress file, for the program to word in the interface
// language: what was wrong with it, what became of it, and whether writing it failed.
struct ProgressNotice {
  enum class Trouble { None, Damaged, TooLarge, NotAFile, Unreadable };
  // What became of a troubled file: left alone in a folder that cannot be written, set aside
  // under a free name, or left alone because setting it aside failed. An unreadable one is
  // always left alone.
  enum class Fate { LeftAlone, SetAside, NotSetAside };
  Trouble trouble = Trouble::None;
  Fate fate = Fate::LeftAlone;
  std::string file = ProgressFile;
  int line = 0;              // Damaged: the first line that could not be read
  bool partial = false;      // some of its entries could be read, and are used
  std::string setAsideAs;    // SetAside: the name it has now
  int error = 0;             // Unreadable, NotSetAside: the system's reason (errno)
  int writeError = 0;        // the progress file could not be written (errno), or 0
  bool empty() const { return trouble == Trouble::None && writeError == 0; }
  bool operator==(const ProgressNotice&) const = default;
};

struct Progress {
  Records records;
  // The answers given since the last save, in order: a save replays them onto what the file
  // holds then, so that another session's answers to the same entries count as well.
  std::map<EntryKey, std::vector<Answer>> unsaved;
  // The first answers of each day, the unsaved ones included.
  AnswerDays days;
  // The records must be written even without a new answer (what could be read of a file set
  // aside, when writing it at once failed).
  bool rewrite = false;
  // The tone trainer's counts: all that is known, and what this session added since the
  // last save (added to the file's counts when saving, so two sessions keep each other's).
  ToneCounts tones{};
  ToneCounts tonesAdded{};
  // The same for the syllables the learner said: [expected][heard in the voice].
  ToneCounts said{};
  ToneCounts saidAdded{};
  bool kept = true;            // false: progress lives for this session only
  bool toldSaveFailure = false;
  // The words the lessons at hand carry, for moving the records of a version 1 file; asked
  // only when such a file is read.
  std::function<OldKeyPlaces()> placeOldKeys;
};

// Reads the progress file of the current folder into progress (a missing file is no
// progress yet). Returns what the user should be told, empty when nothing. A damaged or foreign file (or
// one too large to be Vocarro's, or something of that name that is no regular file) is
// set aside under a free name and what could be read of it written anew at once, so it is
// kept even when nothing is answered; when it cannot be set aside, or cannot be read at
// all, it is left as it is and progress.kept becomes false, so that it is never
// overwritten. With kept already false (a folder that cannot be written) nothing is renamed
// or written. A file of version 1 is moved to version 2 at once, the old one kept beside it.
ProgressNotice loadProgress(Progress& progress);

// Records one answer of the tone trainer: tone asked was answered with tone answered
// (each 0 mid, 1 low, 2 falling, 3 high, 4 rising).
void recordToneAnswer(Progress& progress, int asked, int answered);
// Records one syllable said into the microphone: its tone was expected, the learner's voice
// showed tone heard.
void recordToneSaid(Progress& progress, int expected, int heard);

// Records one answer to an entry on day today.
void recordAnswer(Progress& progress, const EntryKey& key, Outcome outcome, Day today);

struct SaveResult {
  bool wrote = false;
  std::size_t bytes = 0;
  bool othersAnswers = false;  // what was written holds answers another session had saved
  ProgressNotice notice;  // what the user should be told, if anything
};

// Writes the answers of this session into the progress file, when there are any and progress
// is kept. Under a lock on the folder, the file is read again and this session's answers are
// replayed onto its records, as if given after everything saved there: the counts of two
// sessions add up, and box and due date follow both. The file is then replaced whole through
// writer. A failed write keeps the answers for the next save and is told once.
SaveResult saveProgress(Progress& progress, core::FileWriter& writer = core::systemFileWriter());

struct AddedRecords {
  int added = 0;  // records written for words the file had none for
  int kept = 0;   // words that had a record, which stays as it was
  std::string problem;  // why nothing was written, or ""
};

// Adds records to the progress file of folder dir, under the same lock as a save: a word the
// file already has a record for keeps it (what the learner did here is never overwritten), the
// others get the record given. A damaged file or one of version 1 is left as it is (Vocarro
// mends or moves it at its next start, with the lessons at hand), and so is everything when
// the file cannot be read or written; problem then says why.
AddedRecords addRecords(const std::string& dir, const Records& records, core::FileWriter& writer = core::systemFileWriter());

}  // namespace progress
