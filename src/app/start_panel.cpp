#include "app/start_panel.h"

#include "dictionary/dictionary_window.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_sound.h"
#include "numbers/numbers_window.h"
#include "numbers/time_window.h"
#include "texts/interface_texts.h"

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

void openStartPanel(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const StartPanelLayout l = startPanelLayout(p.W, p.H);
  p.ui.fillBackdrop();
  p.ui.createWindow(1, t.txtVersionLine, l.window);
  const std::vector<ui::ControlRow> rows = {
      {100, ControlKind::Group, t.txtFunctionsLabel, {5, 5, l.dW - 20, static_cast<int>(l.dH / 3.4)}},
      {101, ControlKind::Button, t.txtLearnButton, {15, l.y1, l.bw, l.bh}},
      {102, ControlKind::Button, t.txtQuizButton, {15 + l.bw, l.y1, l.bw, l.bh}},
      {103, ControlKind::Button, t.txtNumbersButton, {15, l.y1 + l.bh, l.bw, l.bh}},
      {104, ControlKind::Button, t.txtTimeButton, {15 + l.bw, l.y1 + l.bh, l.bw, l.bh}},
      {105, ControlKind::Button, t.txtDictionaryButton, {15, l.y1 + 2 * l.bh, l.bw, l.bh}},
      {2, ControlKind::Button, t.txtExitButton, {15 + l.bw, l.y1 + 2 * l.bh, l.bw, l.bh}},
      {110, ControlKind::Group, t.txtLanguageLabel, {5, l.yg, l.dW - 20, static_cast<int>(l.dH / 3.5)}},
      {111, ControlKind::Radio, t.txtLangChoiceD, {15, l.yl, l.dW - 35, l.lh}},
      {112, ControlKind::Radio, t.txtLangChoiceF, {15, l.yl + l.lh, l.dW - 35, l.lh}},
      {113, ControlKind::Radio, t.txtLangChoiceGB, {15, l.yl + 2 * l.lh, l.dW - 35, l.lh}},
      {114, ControlKind::Radio, t.txtLangChoiceNL, {15, l.yl + 3 * l.lh, l.dW - 35, l.lh}},
  };
  p.ui.addControls(1, rows);
  p.ui.showWindow(1);
  const int group = lessons::languageGroup(p.UiLanguage);
  if (group >= 0) p.ui.setChecked(1, 111 + group, true);
  for (const ui::ControlRow& r : rows) p.ui.setFont(1, r.id, ui::FontId::Ui);
}

void loadInterfaceTexts(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  p.TranslationDirection = program::Direction::ThaiToNative;
  // Only the start panel can be open during a language switch; its other captions are the
  // same in every language.
  const std::pair<int, const std::string*> captions[] = {
      {100, &t.txtFunctionsLabel}, {101, &t.txtLearnButton}, {102, &t.txtQuizButton},     {103, &t.txtNumbersButton},
      {104, &t.txtTimeButton},     {105, &t.txtDictionaryButton}, {2, &t.txtExitButton}};
  for (const auto& [id, text] : captions) p.ui.setText(1, id, *text);
}

namespace {

// The numbers and time trainers speak with the clips of lesson 000, whose index is loaded
// before the panel closes.
void leaveForNumberClips(program::Program& p, const std::string& command) {
  p.LessonStem = "000";
  lessons::loadSoundIndex(p);
  p.CommandWord = command;
  p.ui.closeWindow(1);
}

void chooseLanguage(program::Program& p, const char* code) {
  p.UiLanguage = code;
  lessons::buildLessonTitles(p);
  loadInterfaceTexts(p);
}

}  // namespace

void handleStartPanelEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    p.ui.closeWindow(1);
    p.ExitFlag = 2;
  }
  if (e.kind != ui::EventKind::Command) return;
  switch (e.control) {
    case 103:
      leaveForNumberClips(p, program::CmdNumbers);
      numbers::openNumbersWindow(p);
      p.ui.setFont(4, 401, ui::FontId::Ui);
      p.trainerNumber = 0;
      p.ui.setText(4, 401, "0");
      break;
    case 104:
      leaveForNumberClips(p, program::CmdTime);
      numbers::openTimeWindow(p);
      p.ui.setFont(6, 601, ui::FontId::Ui);
      p.ui.setFont(6, 603, ui::FontId::Ui);
      p.trainerHour = 0;
      p.trainerMinute = 0;
      p.ui.setText(6, 601, "0");
      p.ui.setText(6, 603, "0");
      break;
    case 105:
      p.CommandWord = program::CmdDictionary;
      p.ui.closeWindow(1);
      dictionary::openDictionaryWindow(p);
      break;
    case 2:
      p.ui.closeWindow(1);
      p.ExitFlag = 2;
      break;
    case 101:
      p.ui.closeWindow(1);
      p.CommandWord = program::CmdChooseForLearn;
      lessons::openLessonChoice(p);
      break;
    case 102:
      p.ui.closeWindow(1);
      p.RightCount = 0;
      p.WrongCount = 0;
      p.CommandWord = program::CmdChooseForQuiz;
      lessons::openLessonChoice(p);
      break;
    case 111: chooseLanguage(p, "D"); break;
    case 112: chooseLanguage(p, "F"); break;
    case 113: chooseLanguage(p, "GB"); break;
    case 114: chooseLanguage(p, "NL"); break;
    default: break;
  }
}

}  // namespace app
