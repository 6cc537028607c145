#include "app/start_panel.h"

#include "dictionary/dictionary_window.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_sound.h"
#include "numbers/numbers_window.h"
#include "numbers/time_window.h"
#include "texts/interface_texts.h"
#include "trainer/review_window.h"
#include "trainer/statistics_window.h"
#include "trainer/tone_window.h"

namespace app {

using ui::ControlKind;

StartPanelLayout startPanelLayout(int W, int H) {
  StartPanelLayout l{};
  l.dW = static_cast<int>(W / 8.0 * 5);
  l.dH = static_cast<int>(H / 4.0 * 3.5);
  l.window = {(W - l.dW) / 2, (H - l.dH) / 4, l.dW, l.dH};
  l.bw = static_cast<int>(l.dW * 0.5 - 20);
  l.bh = l.dH / 14;
  l.y1 = 5 + l.dH / 16;
  l.yg = l.dH / 3;
  l.yl = static_cast<int>(l.yg * 1.15);
  l.lh = l.dH / 18;
  return l;
}

std::string reviewCaption(program::Program& p) {
  // Without the progress file, nothing is known to be due.
  if (p.ProgressPending) return p.texts.txtReviewButton;
  return p.texts.txtReviewButton + " (" + std::to_string(trainer::dueCount(p)) + ")";
}

void openStartPanel(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const StartPanelLayout l = startPanelLayout(p.W, p.H);
  p.ui.fillBackdrop();
  p.ui.createWindow(StartPanelWindow, t.txtVersionLine, l.window);
  const std::vector<ui::ControlRow> rows = {
      {FunctionsGroup, ControlKind::Group, t.txtFunctionsLabel, {5, 5, l.dW - 20, static_cast<int>(l.dH / 3.4)}},
      {LearnButton, ControlKind::Button, t.txtLearnButton, {15, l.y1, l.bw, l.bh}},
      {QuizButton, ControlKind::Button, t.txtQuizButton, {15 + l.bw, l.y1, l.bw, l.bh}},
      {NumbersButton, ControlKind::Button, t.txtNumbersButton, {15, l.y1 + l.bh, l.bw, l.bh}},
      {TimeButton, ControlKind::Button, t.txtTimeButton, {15 + l.bw, l.y1 + l.bh, l.bw, l.bh}},
      {DictionaryButton, ControlKind::Button, t.txtDictionaryButton, {15, l.y1 + 2 * l.bh, l.bw, l.bh}},
      {ExitButton, ControlKind::Button, t.txtExitButton, {15 + l.bw, l.y1 + 2 * l.bh, l.bw, l.bh}},
      {LanguageGroup, ControlKind::Group, t.txtLanguageLabel, {5, l.yg, l.dW - 20, static_cast<int>(l.dH / 3.5)}},
      {GermanOption, ControlKind::Radio, t.txtLangChoiceD, {15, l.yl, l.dW - 35, l.lh}},
      {FrenchOption, ControlKind::Radio, t.txtLangChoiceF, {15, l.yl + l.lh, l.dW - 35, l.lh}},
      {EnglishOption, ControlKind::Radio, t.txtLangChoiceGB, {15, l.yl + 2 * l.lh, l.dW - 35, l.lh}},
      {DutchOption, ControlKind::Radio, t.txtLangChoiceNL, {15, l.yl + 3 * l.lh, l.dW - 35, l.lh}},
      // In the free area below the language group, as function buttons.
      {ReviewButton, ControlKind::Button, reviewCaption(p),
       {15, l.yg + static_cast<int>(l.dH / 3.5) + 10, l.bw, l.bh}},
      {ToneButton, ControlKind::Button, t.txtToneButton,
       {15 + l.bw, l.yg + static_cast<int>(l.dH / 3.5) + 10, l.bw, l.bh}},
      {StatisticsButton, ControlKind::Button, t.txtStatisticsButton,
       {15, l.yg + static_cast<int>(l.dH / 3.5) + 10 + l.bh, l.bw, l.bh}},
  };
  p.ui.addControls(StartPanelWindow, rows);
  // Checked and in its font before it shows: the desktop paints a window as it is shown, and
  // its first frame is the panel as it stays.
  const int group = lessons::languageGroup(p.UiLanguage);
  if (group >= 0) p.ui.setChecked(StartPanelWindow, GermanOption + group, true);
  for (const ui::ControlRow& r : rows) p.ui.setFont(StartPanelWindow, r.id, ui::FontId::Ui);
  p.ui.showWindow(StartPanelWindow);
}

void loadInterfaceTexts(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  p.TranslationDirection = program::Direction::ThaiToNative;
  // Only the start panel can be open during a language switch; its other captions are the
  // same in every language.
  const std::pair<int, const std::string*> captions[] = {
      {FunctionsGroup, &t.txtFunctionsLabel}, {LearnButton, &t.txtLearnButton}, {QuizButton, &t.txtQuizButton},     {NumbersButton, &t.txtNumbersButton},
      {TimeButton, &t.txtTimeButton},     {DictionaryButton, &t.txtDictionaryButton}, {ExitButton, &t.txtExitButton},
      {ToneButton, &t.txtToneButton},     {StatisticsButton, &t.txtStatisticsButton}};
  for (const auto& [id, text] : captions) p.ui.setText(StartPanelWindow, id, *text);
  if (p.ui.isOpen(StartPanelWindow)) p.ui.setText(StartPanelWindow, ReviewButton, reviewCaption(p));
}

namespace {

// The numbers and time trainers speak with the clips of lesson 000, whose index is loaded
// before the panel closes.
void leaveForNumberClips(program::Program& p, const std::string& command) {
  p.LessonStem = "000";
  lessons::loadSoundIndex(p);
  p.CommandWord = command;
  p.ui.closeWindow(StartPanelWindow);
}

void chooseLanguage(program::Program& p, const char* code) {
  p.UiLanguage = code;
  lessons::buildLessonTitles(p);
  loadInterfaceTexts(p);
}

}  // namespace

void handleStartPanelEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    p.ui.closeWindow(StartPanelWindow);
    p.ExitFlag = 2;
  }
  if (e.kind != ui::EventKind::Command) return;
  switch (e.control) {
    case NumbersButton:
      leaveForNumberClips(p, program::CmdNumbers);
      numbers::openNumbersWindow(p);
      p.ui.setFont(numbers::NumbersWindow, numbers::NumberField, ui::FontId::Ui);
      p.trainerNumber = 0;
      p.ui.setText(numbers::NumbersWindow, numbers::NumberField, "0");
      break;
    case TimeButton:
      leaveForNumberClips(p, program::CmdTime);
      numbers::openTimeWindow(p);
      p.ui.setFont(numbers::TimeWindow, numbers::HourField, ui::FontId::Ui);
      p.ui.setFont(numbers::TimeWindow, numbers::MinuteField, ui::FontId::Ui);
      p.trainerHour = 0;
      p.trainerMinute = 0;
      p.ui.setText(numbers::TimeWindow, numbers::HourField, "0");
      p.ui.setText(numbers::TimeWindow, numbers::MinuteField, "0");
      break;
    case DictionaryButton:
      p.CommandWord = program::CmdDictionary;
      p.ui.closeWindow(StartPanelWindow);
      dictionary::openDictionaryWindow(p);
      break;
    case ExitButton:
      p.ui.closeWindow(StartPanelWindow);
      p.ExitFlag = 2;
      break;
    case LearnButton:
      p.ui.closeWindow(StartPanelWindow);
      p.CommandWord = program::CmdChooseForLearn;
      lessons::openLessonChoice(p);
      break;
    case QuizButton:
      p.ui.closeWindow(StartPanelWindow);
      p.RightCount = 0;
      p.WrongCount = 0;
      p.CommandWord = program::CmdChooseForQuiz;
      lessons::openLessonChoice(p);
      break;
    case ReviewButton:
      p.ReviewQueue = trainer::dueEntries(p);
      if (p.ReviewQueue.empty()) {
        p.ui.alert(ui::Information, p.texts.txtNothingDue);
        break;
      }
      p.ui.closeWindow(StartPanelWindow);
      p.CommandWord = program::CmdReview;
      trainer::enterReview(p);
      break;
    case ToneButton:
      p.ui.closeWindow(StartPanelWindow);
      p.CommandWord = program::CmdTones;
      trainer::enterToneTrainer(p);
      break;
    case StatisticsButton:
      p.ui.closeWindow(StartPanelWindow);
      p.CommandWord = program::CmdStatistics;
      trainer::openStatisticsWindow(p);
      break;
    case GermanOption: chooseLanguage(p, "D"); break;
    case FrenchOption: chooseLanguage(p, "F"); break;
    case EnglishOption: chooseLanguage(p, "GB"); break;
    case DutchOption: chooseLanguage(p, "NL"); break;
    default: break;
  }
}

}  // namespace app
