#include "lessons/lesson_choice.h"

#include <cerrno>

#include "core/text.h"
#include "lessons/lesson_file.h"

namespace lessons {

LessonChoiceLayout lessonChoiceLayout(int W, int H) {
  const int dW = static_cast<int>(W / 1.32);
  const int dH = static_cast<int>(H / 1.2);
  const int u = H / 24;
  LessonChoiceLayout l;
  l.window = {(W - dW) / 2, (H - dH) / 2, dW, dH};
  l.list = {5, 5, dW - 20, static_cast<int>(dH / 1.2)};
  l.cancel = {5, dH - u - 40, dW - 20, u + 10};
  return l;
}

void buildLessonTitles(program::Program& p) {
  for (int n = 1; n <= LessonCount; ++n) {
    p.LessonStem = core::zeroPadded(n, 3);
    const std::string name = lessonFileName(p.LessonStem);
    // The title record alone.
    auto file = openLessonFile(p.LessonStem, 1);
    // Lessons are numbered without gaps; the first missing one ends the list.
    if (!file && errno == ENOENT) return;
    // So does a damaged one, which the user is told about: the lessons before it stay usable.
    Record header;
    if (!file || !file->readRecord(0, header)) return reportDamagedLesson(p, name, errno);
    const int group = languageGroup(p.UiLanguage);
    if (group >= 0) p.LessonTitles[n] = p.LessonStem + " : " + core::trim(header[LessonEntry::titleField(group)]);
  }
}

void openLessonChoice(program::Program& p) {
  const LessonChoiceLayout l = lessonChoiceLayout(p.W, p.H);
  p.ui.fillBackdrop();
  p.ui.createWindow(LessonChoiceWindow, p.texts.txtLessonChoiceTitle, l.window);
  // The list is a tab stop as well, so that a lesson can be chosen without a mouse: Tab
  // from the cancel button reaches it, the arrows, Home and End pick a row, Enter chooses.
  p.ui.addControl(LessonChoiceWindow, LessonList, ui::ControlKind::List, "", l.list, true);
  p.ui.addControl(LessonChoiceWindow, CancelButton, ui::ControlKind::Button, p.texts.txtCancel, l.cancel, true);
  p.ui.setSpokenName(LessonChoiceWindow, LessonList, texts::spokenText(p.texts.txtSayLessonList));
  for (int n = 1; n <= LessonCount; ++n) p.ui.appendRow(LessonChoiceWindow, LessonList, p.LessonTitles[n]);
  p.ui.showWindow(LessonChoiceWindow);
  // The window still opens with the focus on the cancel button, as it always has: Enter and
  // Space at once cancel, and the list is one Tab away.
  p.ui.setFocus(LessonChoiceWindow, CancelButton);
  p.ui.setFont(LessonChoiceWindow, LessonList, ui::FontId::Ui);
  p.ui.setFont(LessonChoiceWindow, CancelButton, ui::FontId::Ui);
}

namespace {

void backToStartPanel(program::Program& p) {
  p.CommandWord = program::CmdStartPanel;
  p.open.startPanel(p);
}

void chooseLesson(program::Program& p) {
  p.LessonLine = p.ui.selectedListText(LessonChoiceWindow, LessonList);
  p.LessonStem = p.LessonLine.substr(0, 3);
  p.ui.closeWindow(LessonChoiceWindow);
  loadLesson(p);
  p.PageStart = 1;
  // A blank row, or no row at all, names no lesson.
  if (core::toNumber(p.LessonStem) <= 0) return backToStartPanel(p);
  const bool learn = p.CommandWord == program::CmdChooseForLearn;
  if (!learn && p.CommandWord != program::CmdChooseForQuiz) return;  // the lesson file was missing
  const program::Opener mode = learn ? p.open.learnMode : p.open.quizMode;
  // Until the trainer windows are part of the program, a choice only loads the lesson.
  if (!mode) return backToStartPanel(p);
  p.CommandWord = learn ? program::CmdLearn : program::CmdQuiz;
  mode(p);
}

}  // namespace

void handleLessonChoiceEvent(program::Program& p, const ui::Event& e) {
  // The close box does what the cancel button does: a window that ignores it looks hung.
  if (e.isCommand(CancelButton) || (e.kind == ui::EventKind::Close && e.window == LessonChoiceWindow)) {
    p.CommandWord = program::CmdStartPanel;
    p.ui.closeWindow(LessonChoiceWindow);
    p.open.startPanel(p);
  } else if (e.isCommand(LessonList)) {
    chooseLesson(p);
  }
}

}  // namespace lessons
