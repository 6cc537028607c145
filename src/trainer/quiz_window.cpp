#include "trainer/quiz_window.h"

#include <algorithm>

#include "core/files.h"
#include "lessons/lesson_sound.h"
#include "trainer/entry_sides.h"

namespace trainer {

using ui::ControlKind;

using namespace quiz;

namespace {

struct Size {
  int w, h;
};

Size quizWindowSize(int W, int H) { return {static_cast<int>(W / 4.0 * 3.9), static_cast<int>(H / 4.0 * 3.5)}; }

void writeAnswers(program::Program& p) {
  for (int k = 1; k <= 8; ++k) writeSide(p, QuizWindow, FirstAnswer - 1 + k, lowerSide(p), p.AnswerSlots[k]);
}

// The picture field shows the state of the question; a screen reader says it in words.
void showPicture(program::Program& p, const std::string& picture, const std::string& state) {
  p.ui.setSpokenName(QuizWindow, PictureField, texts::spokenText(state));
  p.ui.showPicture(QuizWindow, PictureField, picture);
}

void showCount(program::Program& p, int field, int count) { p.ui.setText(QuizWindow, field, std::to_string(count)); }

void leaveFor(program::Program& p, const std::string& command, program::Opener next) {
  p.CommandWord = command;
  p.ui.closeWindow(QuizWindow);
  // loadLesson has closed the lesson file already; there is nothing left to close here.
  next(p);
}

ui::Rect quizWindowRect(int W, int H) {
  const Size s = quizWindowSize(W, H);
  return {(W - s.w) / 2, (H - s.h) / 2, s.w, s.h};
}

}  // namespace

std::string loadPicture(const std::string& file) {
  const auto bytes = core::readWholeFile(file);
  return bytes && bytes->starts_with("BM") ? file : std::string();
}

void openQuizWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const auto [w, h] = quizWindowSize(p.W, p.H);
  const int wide = static_cast<int>(w / 1.6 + 10), answer = static_cast<int>(w / 1.6 - 10), bh = h / 14;
  const int by = static_cast<int>(h / 1.15);
  const int b1 = 15, b2 = b1 + w / 15, b3 = b2 + w / 5, b4 = b3 + w / 5, b5 = b4 + static_cast<int>(w / 6.5),
            b6 = b5 + static_cast<int>(w / 5.5);
  const int rx = static_cast<int>(w / 1.6 + 20), c = static_cast<int>((w - w / 1.6) * 0.5 - 50);
  const int countBox = static_cast<int>((w - w / 1.6) * 0.5 - 20), wx = static_cast<int>(w / 1.6 + c + 55);
  const int lessonY = static_cast<int>(h / 4.5);
  std::vector<ui::ControlRow> rows = {
      {QuestionGroup, ControlKind::Group, t.txtQuestionLabel, {5, 5, wide, h / 7}},
      {QuestionButton, ControlKind::Button, "", {15, h / 14, answer, bh}},
      {AnswerGroup, ControlKind::Group, t.txtAnswerLabel, {5, h / 6, wide, static_cast<int>(h / 1.54)}},
  };
  for (int k = 1; k <= 8; ++k)
    rows.push_back({FirstAnswer - 1 + k, ControlKind::Button, "", {15, h / 6 + h / 16 + (k - 1) * bh, answer, bh}});
  const ui::ControlRow rest[] = {
      {SkipButton, ControlKind::Button, " &> ", {b1, by, w / 15, bh}},
      {DisplayToggle, ControlKind::Button, displayToggleCaption(p), {b2, by, w / 5, bh}},
      {DirectionToggle, ControlKind::Button, directionCaption(p), {b3, by, w / 5, bh}},
      {SolutionButton, ControlKind::Button, t.txtSolution, {b4, by, static_cast<int>(w / 6.5), bh}},
      {LoadLesson, ControlKind::Button, t.txtQuizLoadLesson, {b5, by, static_cast<int>(w / 5.5), bh}},
      {Leave, ControlKind::Button, t.txtExitButton, {b6, by, static_cast<int>(w / 6.5), bh}},
      {RightGroup, ControlKind::Group, t.txtCorrectLabel, {rx, 5, countBox, h / 7}},
      {RightCountField, ControlKind::Static, "", {rx + 10, h / 13, c, h / 15}},
      {WrongGroup, ControlKind::Group, t.txtWrongLabel, {wx, 5, countBox, h / 7}},
      {WrongCountField, ControlKind::Static, "", {wx + 10, h / 13, c, h / 15}},
      {LessonGroup, ControlKind::Group, t.txtQuizLessonLabel,
       {rx, h / 6, static_cast<int>(w - w / 1.6 - 35), static_cast<int>(h / 8.0 + 25)}},
      {LessonField, ControlKind::Static, "", {rx + 10, lessonY, static_cast<int>(w - w / 1.6 - 50), h / 11}},
      {PictureField, ControlKind::Picture, "",
       {static_cast<int>(w / 1.6 + 30), lessonY + static_cast<int>(h / 8.0 + 12), 180, 180}},
  };
  for (const ui::ControlRow& r : rest) rows.push_back(r);

  p.ui.fillBackdrop();
  p.ui.createWindow(QuizWindow, t.txtQuizTitle, quizWindowRect(p.W, p.H));
  p.ui.addControls(QuizWindow, rows);
  p.ui.setSpokenName(QuizWindow, SkipButton, texts::spokenText(p.texts.txtSayNextQuestion));
  p.ui.showWindow(QuizWindow);
  // Pictures from an earlier opening are let go; the files are looked at anew.
  p.WrongPicture = loadPicture("FALSCH.BMP");
  p.RightPicture = loadPicture("RICHTIG.BMP");
  p.EmptyPicture = loadPicture("LEER.BMP");
  p.ui.setText(QuizWindow, RightCountField, "0");
  p.ui.setText(QuizWindow, WrongCountField, "0");
  showPicture(p, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  // The question and the answers get their fonts from applyQuizFonts; the picture field none.
  for (const ui::ControlRow& r : rows) {
    const bool byQuizFonts = r.id == QuestionButton || (r.id >= FirstAnswer && r.id <= LastAnswer);
    if (!byQuizFonts && r.id != PictureField) p.ui.setFont(QuizWindow, r.id, ui::FontId::Ui);
  }
}

void applyQuizFonts(program::Program& p) {
  p.ui.setFont(QuizWindow, QuestionButton, sideFont(p, upperSide(p)));
  for (int id = FirstAnswer; id <= LastAnswer; ++id) p.ui.setFont(QuizWindow, id, sideFont(p, lowerSide(p)));
}

// The question is an entry not yet done in this round; its answers are other entries, all
// distinct, with the question's own entry on one of the first seven buttons. A lesson of
// fewer than nine entries offers what it has: with n entries the question and its n - 1
// others fill the first n buttons and the rest stay empty and disabled; with none, nothing
// can be asked and the question is disabled too.
void nextQuestion(program::Program& p) {
  const int n = p.entryCount;
  int q = 0;
  if (n > 0) {
    do q = p.random(n + 1);
    while (q == 0 || p.DoneMarks[q]);
    p.DoneMarks[q] = true;
  }
  p.QuestionEntry = static_cast<std::uint8_t>(q);
  writeSide(p, QuizWindow, QuestionButton, upperSide(p), q);
  p.ui.setEnabled(QuizWindow, QuestionButton, q != 0);

  p.ChoiceMarks.fill(false);
  p.AnswerSlots.fill(0);
  const int others = std::clamp(n - 1, 0, 8);
  for (int k = 1; k <= others; ++k) {
    int c;
    do c = p.random(n + 1);
    while (c == 0 || c == q || p.ChoiceMarks[c]);
    p.ChoiceMarks[c] = true;
    p.AnswerSlots[k] = static_cast<std::uint8_t>(c);
  }
  p.CorrectButton = 0;
  if (q != 0) {
    const int position = 1 + p.random(std::min(n, 7));
    // With a short lesson the first free button takes the entry the question displaces.
    if (others < 8) p.AnswerSlots[others + 1] = p.AnswerSlots[position];
    p.AnswerSlots[position] = static_cast<std::uint8_t>(q);
    p.CorrectButton = static_cast<std::int16_t>(FirstAnswer - 1 + position);
  }
  writeAnswers(p);
  for (int k = 1; k <= 8; ++k) p.ui.setEnabled(QuizWindow, FirstAnswer - 1 + k, p.AnswerSlots[k] != 0);
  p.ui.setText(QuizWindow, LessonField, p.LessonLine);
}

void refreshQuestion(program::Program& p) {
  writeSide(p, QuizWindow, QuestionButton, upperSide(p), p.QuestionEntry);
  writeAnswers(p);
  if (p.CorrectButton != 0) writeSide(p, QuizWindow, p.CorrectButton, lowerSide(p), p.QuestionEntry);
  p.ui.setText(QuizWindow, LessonField, p.LessonLine);
}

void judgeAnswer(program::Program& p, int button) {
  if (button != p.CorrectButton) {
    // The question stays open and goes back into the pool of the round.
    p.ui.beep();
    ++p.WrongCount;
    p.DoneMarks[p.QuestionEntry] = false;
    showCount(p, WrongCountField, p.WrongCount);
    showPicture(p, p.WrongPicture, p.texts.txtSayWrong);
    return;
  }
  if (p.SolutionShownEntry == p.QuestionEntry) {
    // Answered after the solution was pointed out: not counted, asked again later.
    p.DoneMarks[p.QuestionEntry] = false;
    p.SolutionShownEntry = 0;
  } else {
    ++p.RightCount;
    showCount(p, RightCountField, p.RightCount);
    showPicture(p, p.RightPicture, p.texts.txtSayRight);
    p.ui.pause(RightAnswerPauseMs);
  }
  if (p.RightCount == p.entryCount) {
    p.ui.alert(ui::Information, p.texts.txtLessonComplete);
    p.RightCount = 0;
    p.WrongCount = 0;
    p.ui.setText(QuizWindow, RightCountField, "0");
    p.ui.setText(QuizWindow, WrongCountField, "0");
    p.DoneMarks.fill(false);
  }
  showPicture(p, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  nextQuestion(p);
}

void handleQuizEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveFor(p, program::CmdStartPanel, p.open.startPanel);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstAnswer && id <= LastAnswer) {
    judgeAnswer(p, id);
    p.ui.setFocus(QuizWindow, QuestionButton);
    return;
  }
  switch (id) {
    case Leave: leaveFor(p, program::CmdStartPanel, p.open.startPanel); break;
    case QuestionButton: lessons::playClip(p, p.QuestionEntry); break;
    case SkipButton:
      // A skipped question stays in the pool.
      p.DoneMarks[p.QuestionEntry] = false;
      showPicture(p, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      nextQuestion(p);
      p.ui.setFocus(QuizWindow, QuestionButton);
      break;
    case DisplayToggle:
      switchDisplayMode(p);
      p.ui.setText(QuizWindow, DisplayToggle, displayToggleCaption(p));
      applyQuizFonts(p);
      refreshQuestion(p);
      p.ui.setFocus(QuizWindow, QuestionButton);
      break;
    case DirectionToggle:
      switchDirection(p);
      p.ui.setText(QuizWindow, DirectionToggle, directionCaption(p));
      applyQuizFonts(p);
      refreshQuestion(p);
      p.ui.setFocus(QuizWindow, QuestionButton);
      break;
    case SolutionButton:
      // The focus frame marks the right answer.
      p.SolutionShownEntry = p.QuestionEntry;
      showPicture(p, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      p.ui.setFocus(QuizWindow, p.CorrectButton);
      break;
    case LoadLesson: leaveFor(p, program::CmdChooseForQuiz, p.open.lessonChoice); break;
    default: break;
  }
}

void enterQuizMode(program::Program& p) {
  openQuizWindow(p);
  applyQuizFonts(p);
  nextQuestion(p);
}

}  // namespace trainer
