#include "app/shell.h"

#include <algorithm>

#include "app/settings.h"
#include "app/start_panel.h"
#include "dictionary/dictionary_window.h"
#include "lessons/lesson_choice.h"
#include "numbers/numbers_window.h"
#include "numbers/time_window.h"
#include "texts/interface_texts.h"
#include "trainer/learn_window.h"
#include "trainer/quiz_window.h"
#include "trainer/recording.h"
#include "trainer/review_window.h"
#include "trainer/tone_window.h"
#include "trainer/statistics_window.h"

namespace app {

namespace {

FontSizes fontRow(int size) {
  if (size >= 1280) return {63, 20, 400, 35, 0, 400};
  if (size >= 1024) return {44, 16, 400, 26, 0, 400};
  if (size >= 800) return {33, 13, 400, 18, 0, 600};
  return {26, 10, 400, 16, 0, 500};
}

}  // namespace

FontSizes fontSizesFor(int W, int H) {
  FontSizes sizes = fontRow(std::min(W, 4 * H / 3));
  // The heavier weights make up for the small cells of a narrow screen; a wide screen that
  // takes a smaller row for its height (1280 x 720) is not narrow, and bold there reads as a
  // mistake.
  const FontSizes byWidth = fontRow(W);
  sizes.thaiWeight = byWidth.thaiWeight;
  sizes.uiWeight = byWidth.uiWeight;
  return sizes;
}

void createMainWindow(program::Program& p) {
  p.ui.createBackdrop("Vocarro");
  p.ui.fillBackdrop();
}

void createFonts(program::Program& p) {
  const FontSizes s = fontSizesFor(p.W, p.H);
  p.ThaiFont = {s.thaiHeight, s.thaiWidth, s.thaiWeight, "VOCA212", 2, true, false};
  p.UiFont = {s.uiHeight, s.uiWidth, s.uiWeight, "arial", 0, true, true};
  p.ui.createFont(ui::FontId::Thai, p.ThaiFont);
  p.ui.createFont(ui::FontId::Ui, p.UiFont);
}

void startUp(program::Program& p) {
  p.open.startPanel = openStartPanel;
  p.open.lessonChoice = lessons::openLessonChoice;
  p.open.learnMode = trainer::enterLearnMode;
  p.open.quizMode = trainer::enterQuizMode;
  p.W = static_cast<std::int16_t>(p.ui.screenWidth());
  p.H = static_cast<std::int16_t>(p.ui.screenHeight());
  createMainWindow(p);
  createFonts(p);
  loadSettings(p);
  loadInterfaceTexts(p);
  // With a full folder, reading the progress file and counting what is due (every lesson
  // read) take longer than the rest of the start together, and the lesson titles are not
  // shown on the start panel: the panel is on screen first, and its review button tells the
  // count once it is known.
  p.ProgressPending = true;
  openStartPanel(p);
  p.ui.paintNow();
  lessons::buildLessonTitles(p);
  // Progress in a folder that cannot be written lives for this session only.
  p.LearnerProgress.kept = p.DataFolderWritable;
  p.LearnerProgress.placeOldKeys = trainer::oldProgressKeyPlaces;
  const progress::ProgressNotice progressNotice = progress::loadProgress(p.LearnerProgress);
  p.ProgressPending = false;
  p.ui.setText(StartPanelWindow, ReviewButton, reviewCaption(p));
  program::tellProgressNotice(p, progressNotice);
}

void dispatchEvent(program::Program& p, const ui::Event& e) {
  // Each test sees CommandWord as the handlers before it left it, so a handler that opens
  // another window hands the same event on; no window reacts to the id that opened it.
  if (p.CommandWord == program::CmdStartPanel) handleStartPanelEvent(p, e);
  if (p.CommandWord == program::CmdLearn) trainer::handleLearnEvent(p, e);
  if (p.CommandWord == program::CmdQuiz) trainer::handleQuizEvent(p, e);
  if (p.CommandWord == program::CmdNumbers) numbers::handleNumbersEvent(p, e);
  if (p.CommandWord == program::CmdTime) numbers::handleTimeEvent(p, e);
  if (p.CommandWord == program::CmdChooseForLearn || p.CommandWord == program::CmdChooseForQuiz)
    lessons::handleLessonChoiceEvent(p, e);
  if (p.CommandWord == program::CmdDictionary) dictionary::handleDictionaryEvent(p, e);
  if (p.CommandWord == program::CmdReview) trainer::handleReviewEvent(p, e);
  if (p.CommandWord == program::CmdTones) trainer::handleToneEvent(p, e);
  if (p.CommandWord == program::CmdStatistics) trainer::handleStatisticsEvent(p, e);
}

void runMainLoop(program::Program& p) {
  while (p.ExitFlag == 0 && !interrupted) {
    const ui::Event e = p.ui.waitEvent();
    insideStep = true;
    dispatchEvent(p, e);
    insideStep = false;
  }
  shutdown(p);
}

void shutdown(program::Program& p) {
  saveSettings(p);
  trainer::saveLearnerProgress(p);
  p.sound.finish();
  program::endProgram(p, 0);
}

}  // namespace app
