// The interface texts in German, French, English and Dutch. The program state holds one
// set; the start panel switches between them.
#pragma once

#include <string>
#include <vector>

namespace texts {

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
  // The review of what is due, from all lessons.
  std::string txtReviewButton, txtReviewTitle, txtDueLabel, txtLearnedLabel, txtNothingDue;
  // Typed answers and the summary of a review: "%1" and its kind stand for numbers and dates.
  std::string txtTypeAnswers, txtChooseAnswers, txtCheckAnswer, txtAlmostRight, txtReviewSummary, txtReviewNext,
      txtReviewNoneLater;
  // The statistics of the learner's progress and what its pictures say in words.
  std::string txtStatisticsButton, txtStatisticsTitle, txtForecastLabel, txtBoxesLabel, txtAnswersLabel, txtBoxName,
      txtDaysAxis, txtWordsAxis, txtLessonsAxis, txtSayForecast, txtSayBoxes, txtSayAnswers;
  // The tone trainer: its button and window, the five tones' names (mid, low, falling, high,
  // rising), the two exercises, and what it says when it has nothing to ask.
  std::string txtToneButton, txtToneTitle, txtToneMid, txtToneLow, txtToneFalling, txtToneHigh, txtToneRising,
      txtToneExerciseLabel, txtToneNameExercise, txtToneSetExercise, txtToneHearAgain, txtToneHearAll,
      txtToneShownLabel, txtToneConfusionLabel, txtToneWordLabel, txtNoTonedEntry, txtNoToneSet;
  // The third exercise, saying the word: its option, the record button and what it reads
  // while listening (the same key), the plot's group and key, the verdict, and the one line
  // that says why there is none.
  std::string txtToneSayExercise, txtToneRecord, txtToneStop, txtToneSaidLabel, txtToneSayLabel, txtToneModel,
      txtToneYou, txtToneVerdictLabel, txtToneYouSaid, txtToneTooShort, txtToneScore, txtToneListening,
      txtNoMicrophone, txtNothingHeard, txtTooLoud, txtMicrophoneGone;
  // Told once when no clip can be heard (no sound device or server).
  std::string txtNoSound;
  // What Vocarro tells of files it cannot use. "%1" is the file's name; in the others "%2" is
  // the system's reason and "%3" its error number (the line for a damaged progress file, the
  // name for one set aside).
  std::string txtLessonTooShort, txtLessonNotAFile, txtLessonUnreadable;
  std::string txtFolderReadOnly, txtNoSoundFolder;
  // A progress file's trouble, then what became of it, joined by a blank.
  std::string txtProgressDamaged, txtProgressTooLarge, txtProgressNotAFile, txtProgressUnreadable,
      txtProgressUsedNow, txtProgressSessionOnly, txtProgressNotSetAside, txtProgressPartlyUsed,
      txtProgressSetAsideKept, txtProgressSetAsideAnew, txtProgressWriteFailed;
  std::string txtSettingsWriteFailed;
  // A file Vocarro cannot do without: the stop message before the program ends.
  std::string txtCannotOpenFile, txtCannotReadFile, txtCannotCreateFile, txtCannotWriteFile;
  // Not shown: what a screen reader says for controls whose caption does not say it.
  std::string txtSayPreviousPage, txtSayNextPage, txtSayNextQuestion, txtSayNumberDown, txtSayNumberUp,
      txtSayRight, txtSayWrong, txtSayOpenQuestion, txtSayLessonList, txtSayContour, txtSayRightTone,
      txtSayChosenTone, txtSayAnswered;
  // Derived from txtLanguageName.
  std::string txtDirNativeThai, txtDirThaiNative;
};

using TextKey = std::string InterfaceTexts::*;

// Every key whose text depends on the language, the derived captions excepted.
std::vector<TextKey> languageDependentKeys();

// Sets every text for the interface language code ("D", "F", "GB", "NL") and the two
// direction captions made from the language name. An unknown code leaves every
// language-dependent text as it was.
void loadInterfaceTexts(InterfaceTexts& t, const std::string& uiLanguage);

// An interface text as a screen reader is given it (UTF-8).
std::string spokenText(const std::string& text);

// A text the system gives in UTF-8 (a path, an error's reason) as the interface's bytes.
std::string fromSystem(const std::string& utf8);

// The system's reason for an error number, as the interface's bytes.
std::string systemReason(int error);

// A text with "%1", "%2", ... replaced by the values, in order.
std::string withValues(std::string text, const std::vector<std::string>& values);

}  // namespace texts
