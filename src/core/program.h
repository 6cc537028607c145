// The program-wide state of Vocarro: every value the windows share, as plain members, grouped
// by the part of the program that owns it, and the services the windows use. Tables have
// fixed sizes and are never enlarged.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/random.h"
#include "core/trace.h"
#include "ui/window_services.h"

namespace core {

// Plays a wave file given by name and returns when it has ended. Silent when there is no
// sound device.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void playFile(const std::string& file) = 0;
};

// What plays where no sound is wanted (scripted runs on the headless backend, tests).
class SilentSound : public SoundOutput {
 public:
  void playFile(const std::string&) override {}
};

// The interface language groups of a lesson record, in field order.
enum Language { German = 0, French = 1, English = 2, Dutch = 3 };

// One lesson record: field 1 the Thai script, then per language group the phonetic
// transcription, the word, the literal translation and the remark.
struct LessonEntry {
  static constexpr int FieldCount = 17;
  std::array<std::string, FieldCount> field;  // field[0] is field 1

  const std::string& thaiScript() const { return field[0]; }
  const std::string& phonetic(int group) const { return field[1 + 4 * group]; }
  const std::string& nativeWord(int group) const { return field[2 + 4 * group]; }
  const std::string& literal(int group) const { return field[3 + 4 * group]; }
  const std::string& remark(int group) const { return field[4 + 4 * group]; }
};

enum class Direction { ThaiToNative, NativeToThai };

// Every caption and message, in the current interface language.
struct InterfaceTexts {
  // The same in every language.
  std::string txtLangChoiceD, txtLangChoiceF, txtLangChoiceGB, txtLangChoiceNL, txtLanguageLabel,
      txtThaiLabel, txtVersionLine;
  // Per language.
  std::string txtLanguageName = "DEUTSCH";
  std::string txtLessonComplete, txtFunctionsLabel, txtLearnButton, txtQuizButton, txtExitButton,
      txtLearnTitle, txtThaiScript, txtThaiPhonetic, txtOrdered, txtUnordered, txtLoadLesson,
      txtNativeLabel, txtLiteralLabel, txtRemarkLabel, txtLessonLabel, txtQuizTitle, txtSolution,
      txtQuestionLabel, txtAnswerLabel, txtCorrectLabel, txtWrongLabel, txtQuizLoadLesson,
      txtQuizLessonLabel, txtNumbersButton, txtTimeButton, txtNumbersTitle, txtNumbersLabel,
      txtRandom, txtSpeak, txtLessonChoiceTitle, txtCancel, txtTimeTitle, txtHourLabel,
      txtMinuteLabel, txtTimeRandom, txtSpeakTraditional, txtSpeakModern, txtDictionaryButton,
      txtDictionaryTitle, txtSearchLabel, txtSearchNative, txtSearchPhonetic, txtSearchThai,
      txtResultNative, txtResultPhonetic, txtResultThai, txtResultRemark, txtDictSpeak,
      txtRebuildIndex, txtIndexBuilding, txtPleaseWait;
  // Derived from txtLanguageName.
  std::string txtDirNativeThai, txtDirThaiNative;
};

// The values of CommandWord, naming the active window. Program texts are Windows-1252 bytes.
inline const std::string CmdStartPanel = "";
inline const std::string CmdLearn = "lernen";
inline const std::string CmdQuiz = "abfragen";
inline const std::string CmdNumbers = "Zahlen";
inline const std::string CmdTime = "Uhrzeit";
inline const std::string CmdChooseForLearn = "laden+lernen";
inline const std::string CmdChooseForQuiz = "laden+abfragen";
inline const std::string CmdDictionary = "W\xF6rterbuch";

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
  Program(ui::WindowServices& services, SoundOutput& sound, std::uint64_t seed)
      : ui(services), sound(sound), random(seed) {}

  // Services.
  ui::WindowServices& ui;
  SoundOutput& sound;
  Random random;
  Trace* trace = nullptr;  // the scenario runner's trace, when scripted
  FileWriter* fileWriter = &systemFileWriter();  // how settings and index files reach the disk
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
  InterfaceTexts texts;

  // Lessons.
  std::string LessonStem;
  std::string LessonLine;
  std::array<LessonEntry, 101> LessonEntries;
  std::int16_t entryCount = 0;
  std::array<std::string, 257> LessonTitles;
  std::string ReportedDamagedLesson;  // the damaged lesson file the user has been told about

  // Learn and quiz: shared display settings.
  std::string ThaiDisplayMode = "ThaiLautschrift";
  std::string EntryOrder = "ungeordnet";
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

  // Numbers and time.
  std::array<std::string, 14> NumberSlots;
  std::int32_t trainerNumber = 0;
  std::uint8_t trainerHour = 0, trainerMinute = 0;

  // Sound.
  std::array<std::int32_t, 257> ClipLengthTable{};
  std::array<std::int32_t, 257> ClipOffsetTable{};
  std::uint8_t TempClipCounter = 0;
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
  // The index file last searched, and its lines as views into it.
  std::string IndexFile;
  std::array<std::string_view, 15001> IndexLines;
};

// Writes one trace line when the run is scripted.
inline void traceLine(Program& p, const std::string& text) {
  if (p.trace) p.trace->line(text);
}

// The language group of UiLanguage, or -1 when it is none of the four codes.
int languageGroup(const std::string& uiLanguage);

// A file that a window opens without testing it first could not be opened, created, read,
// written or deleted: shows a stop message naming the file, what failed and the system's
// reason, and ends the program with a non-zero status. Does not return.
[[noreturn]] void fatalFileError(Program& p, const std::string& file, const std::string& what, int error);

// Ends the program with the given status, writing the trace line of a scripted run.
[[noreturn]] void endProgram(Program& p, int status);

}  // namespace core
