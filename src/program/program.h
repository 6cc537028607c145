// The program-wide state of Vocarro: every value the windows share, as plain members, grouped
// by the part of the program that owns it, and the services the windows use. Tables have
// fixed sizes and are never enlarged.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/random.h"
#include "lessonfile/lesson_entry.h"
#include "lessonfile/lesson_records.h"
#include "lessonfile/sound_index.h"
#include "pitch/recording.h"
#include "pitch/tone_judge.h"
#include "progress/progress_store.h"
#include "sound/sound_input.h"
#include "sound/sound_output.h"
#include "texts/interface_texts.h"
#include "ui/window_services.h"

namespace program {

enum class Direction { ThaiToNative, NativeToThai };

// The values of CommandWord, naming the active window. Program texts are Windows-1252 bytes.
inline const std::string CmdStartPanel = "";
inline const std::string CmdLearn = "lernen";
inline const std::string CmdQuiz = "abfragen";
inline const std::string CmdNumbers = "Zahlen";
inline const std::string CmdTime = "Uhrzeit";
inline const std::string CmdChooseForLearn = "laden+lernen";
inline const std::string CmdChooseForQuiz = "laden+abfragen";
inline const std::string CmdDictionary = "W\xF6rterbuch";
inline const std::string CmdReview = "wiederholen";
inline const std::string CmdStatistics = "Statistik";
inline const std::string CmdTones = "T\xF6ne";

// A word of one syllable the tone trainer can ask: where it stands, its tone (0 mid, 1 low,
// 2 falling, 3 high, 4 rising) and what the words it sounds like but for the tone share
// (its German transcription without tone marks).
struct ToneItem {
  int lesson = 0, entry = 0;
  int tone = 0;
  std::string key;
  // A word of several syllables (exercise 3 only): the tones of the syllables after the first.
  std::vector<int> laterTones = {};
  bool operator==(const ToneItem&) const = default;
};

// What the review needs of one lesson file, as it was when last read: its stamp and the
// record name (Thai script and German word) of each entry, the texts back to back in one
// string: entry i (from 1) has its Thai script up to ends[2i - 2] and its German word after
// it up to ends[2i - 1].
struct ReviewLesson {
  core::FileStamp stamp;
  std::string names;
  std::vector<std::uint32_t> ends;
  int entries() const { return static_cast<int>(ends.size() / 2); }
  progress::EntryKeyView key(int entry) const {
    const std::size_t i = 2 * static_cast<std::size_t>(entry - 1), begin = i ? ends[i - 1] : 0;
    const std::string_view all = names;
    return {all.substr(begin, ends[i] - begin), all.substr(ends[i], ends[i + 1] - ends[i])};
  }
};
// The values of ThaiDisplayMode and EntryOrder as the settings file keeps them. They stay
// texts, not an enum: a value the file holds that is neither is kept and saved again, and
// counts as Thai script (display) and as lesson order (the page draw).
inline const std::string PhoneticDisplay = "ThaiLautschrift";
inline const std::string ScriptDisplay = "Thaischrift";
inline const std::string LessonOrder = "geordnet";
inline const std::string RandomOrder = "ungeordnet";

// An entry due for review: lesson number and entry number, and the day it became due.
// An entry answered wrong comes back in the same session as a repeat, which moves nothing in
// the progress.
struct ReviewItem {
  progress::Day due = 0;
  int lesson = 0, entry = 0;
  bool repeat = false;
  bool operator==(const ReviewItem&) const = default;
};

// The model contours of one lesson's tone-trainer words (tone_models.h), measured from the
// clips of its sound archive as it was then; by entry number, nullopt where a clip has no
// voice to measure. By entry number and the syllables it was measured as.
struct ToneModelLesson {
  core::FileStamp archive;
  std::map<std::pair<int, int>, std::optional<pitch::Utterance>> entries;
};

struct Program;
using Opener = void (*)(Program&);

// The windows' openers, filled in at start-up, so that windows can open each other without
// their folders depending on one another.
struct Openers {
  Opener startPanel = nullptr;
  Opener lessonChoice = nullptr;
  Opener learnMode = nullptr;  // builds the learn window and composes its first page
  Opener quizMode = nullptr;   // builds the quiz window and draws its first question
};

struct Program {
  Program(ui::WindowServices& services, sound::SoundOutput& sound, std::uint64_t seed,
          sound::SoundInput& microphone = sound::noMicrophone())
      : ui(services), sound(sound), microphone(microphone), random(seed) {}

  // Services.
  ui::WindowServices& ui;
  sound::SoundOutput& sound;
  // What the learner says into: the desktop's microphone, a wave file (--microphone), or none.
  sound::SoundInput& microphone;
  core::Random random;
  core::FileWriter* fileWriter = &core::systemFileWriter();  // how settings, index and progress files reach the disk
  Openers open;

  // Application shell.
  std::string CommandWord;
  std::int16_t ExitFlag = 0;
  std::int16_t W = 0, H = 0;
  ui::FontDesc UiFont, ThaiFont;
  std::array<std::string, 11> SettingsLines;
  // false: settings are not saved and the dictionary index is kept in memory (the user was
  // told at start-up).
  bool DataFolderWritable = true;

  // Interface languages.
  std::string UiLanguage = "D";
  texts::InterfaceTexts texts;

  // Lessons.
  std::string LessonStem;
  std::string LessonLine;
  std::array<lessons::LessonEntry, lessons::MaxEntries + 1> LessonEntries;
  std::int16_t entryCount = 0;
  // The loaded lesson's German title: with an entry's Thai script it names the entry in the
  // progress file.
  std::string LessonTitleGerman;
  std::array<std::string, 257> LessonTitles;
  std::string ReportedDamagedLesson;  // the damaged lesson file the user has been told about

  // Learn and quiz: shared display settings.
  std::string ThaiDisplayMode = PhoneticDisplay;
  std::string EntryOrder = RandomOrder;
  Direction TranslationDirection = Direction::ThaiToNative;

  // Learn mode.
  std::int16_t PageStart = 1;
  std::array<std::uint8_t, 11> PageSlots{};
  std::array<bool, 101> PlacedMarks{};

  // Quiz mode.
  std::uint8_t QuestionEntry = 0;
  std::array<std::uint8_t, 11> AnswerSlots{};
  std::int16_t CorrectButton = 0;
  std::array<bool, 101> DoneMarks{};
  std::array<bool, 101> ChoiceMarks{};
  std::uint8_t SolutionShownEntry = 0;
  std::int16_t RightCount = 0, WrongCount = 0;
  // The answer pictures: the file shown, or "" when the file was missing.
  std::string RightPicture, WrongPicture, EmptyPicture;

  // Progress: what the learner knows of every entry answered, and the day it is.
  progress::Day Today = 0;
  progress::Progress LearnerProgress;
  // At start-up, from the start panel's first frame until the progress file has been read.
  bool ProgressPending = false;
  // The question on screen (quiz or review) has had its first answer, which is recorded.
  bool FirstTryTaken = false;

  // Review: the lessons as last read for it (001 on, without gaps), and the number of their
  // words due on DueCountDay, or -1 until counted; the count follows each answer, so a panel
  // opening reads again only the lesson files that changed.
  std::vector<ReviewLesson> ReviewLessons;
  int DueCount = -1;
  progress::Day DueCountDay = 0;
  // Review: the due entries still to ask, the next first, and the one on screen.
  std::vector<ReviewItem> ReviewQueue;
  ReviewItem ReviewCurrent;
  bool ReviewSolutionShown = false;
  // The question on screen had a wrong first answer (or needed its solution): it comes again.
  bool ReviewMissed = false;
  // Answers typed instead of chosen; kept in the settings file's eleventh line.
  bool ReviewTyped = false;
  // A nearly right typed answer is shown with its difference until the learner goes on.
  bool ReviewAwaitingNext = false;
  // This visit of the review: entries asked, right at the first answer, right only when asked
  // again.
  int ReviewAsked = 0, ReviewRightAtOnce = 0, ReviewRightAgain = 0;

  // Tone trainer: the words it asks, built when it opens; the sets of words that differ only
  // by tone (indices into ToneItems, one per tone, ordered by tone); the exercise (1 name the
  // tone, 2 which word of a set); what is asked, and whether it has had its answer.
  std::vector<ToneItem> ToneItems;
  std::vector<std::vector<int>> ToneSets;
  // The lesson files' stamps when ToneItems was built (001 on, the first missing one last):
  // while they stay the same, the next opening asks the same words without reading again.
  std::vector<core::FileStamp> ToneLessonStamps;
  // Exercise 3's words (one to three syllables), built with ToneItems.
  std::vector<ToneItem> ToneSayItems;
  int ToneExercise = 1;
  int ToneAsked = -1, ToneSetAsked = -1;
  bool ToneAnswered = false;
  std::int16_t ToneRightCount = 0, ToneWrongCount = 0;
  // "Say it": the recording of the exercise, made when the exercise starts (it opens the
  // microphone) and reset when it ends or the window closes (which closes it); the model
  // contours of the words, by lesson number, measured when a lesson's words are first asked.
  std::unique_ptr<pitch::Recording> ToneRecording;
  std::map<int, ToneModelLesson> ToneModels;

  // Numbers and time.
  std::array<std::string, 14> NumberSlots;
  std::int32_t trainerNumber = 0;
  std::uint8_t trainerHour = 0, trainerMinute = 0;

  // Sound.
  lessons::ClipTable ClipLengthTable{};
  lessons::ClipTable ClipOffsetTable{};
  std::uint8_t TempClipCounter = 0;
  // The user has been told that no clip can be heard; told once a session.
  bool ToldNoSound = false;
  // Where the temporary wave files go: "" for the data folder, else the user's private folder
  // made because the data folder cannot be written; removed when the program ends.
  std::string TempClipFolder;

  // Dictionary.
  std::string SearchIndexName, SearchTerm, FoundEntry;
  // Set by an index build, cleared when the dictionary opens: a missing or damaged index file
  // is built again at most once per visit, not at every keystroke.
  bool IndexBuiltThisVisit = false;
  // When the data folder cannot be written: the index files of the last build, by name.
  std::map<std::string, std::string> IndexInMemory;
  // The index file last searched, as read, its name and its stamp then: read again only when
  // it changed. Its first IndexLineSlots lines are the index lines the search looks through,
  // line 1 first; they are found in these bytes in place (core::textLines splits them the
  // same way), not copied into a table at every keystroke.
  std::string IndexFile, IndexFileName;
  core::FileStamp IndexFileStamp;
  // The bytes of IndexFile's first IndexLineSlots lines, counted once when it is read.
  std::size_t IndexFileSearched = 0;
  static constexpr std::size_t IndexLineSlots = 15001;
};

// Writes one trace line when the run is scripted, on the window services' one trace.
inline void traceLine(Program& p, const std::string& text) { p.ui.traceLine(text); }

// A file that a window opens without testing it first could not be opened, created, read or
// written: shows the stop message action (txtCannotOpenFile, ...) naming the file, the
// system's reason and the error number, saves the learner's progress, and ends the program
// with a non-zero status. Does not return.
[[noreturn]] void fatalFileError(Program& p, const std::string& file, texts::TextKey action, int error);

// What the progress store has to tell, in the interface language of t; "" when nothing.
std::string progressNoticeText(const texts::InterfaceTexts& t, const progress::ProgressNotice& notice);

// Shows the progress store's notice as a warning, when it has something to tell.
void tellProgressNotice(Program& p, const progress::ProgressNotice& notice);

// Ends the program with the given status, writing the trace line of a scripted run.
[[noreturn]] void endProgram(Program& p, int status);

}  // namespace program
