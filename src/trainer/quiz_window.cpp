#include "trainer/quiz_window.h"

#include "lessons/lesson_sound.h"
#include "trainer/entry_sides.h"
#include "trainer/recording.h"

namespace trainer {

using ui::ControlKind;

using namespace quiz;

namespace {

constexpr AskingWindow Quiz{QuizWindow,    QuestionButton, FirstAnswer, LastAnswer,  DisplayToggle,
                            DirectionToggle, LessonField, PictureField, SkipButton};

void showCount(program::Program& p, int field, int count) { p.ui.setText(QuizWindow, field, std::to_string(count)); }

std::string said(const program::Program& p, const std::string& verdict) {
  return verdictSaid(p, QuizWindow, verdict, {{RightGroup, RightCountField}, {WrongGroup, WrongCountField}});
}

}  // namespace

void openQuizWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const AskingLayout l = askingLayout(p.W, p.H);
  std::vector<ui::ControlRow> rows = {
      {QuestionGroup, ControlKind::Group, t.txtQuestionLabel, l.questionGroup},
      {QuestionButton, ControlKind::Button, "", l.question},
      {AnswerGroup, ControlKind::Group, t.txtAnswerLabel, l.answerGroup},
  };
  for (int k = 1; k <= 8; ++k) rows.push_back({FirstAnswer - 1 + k, ControlKind::Button, "", l.answers[k - 1]});
  const ui::ControlRow rest[] = {
      {SkipButton, ControlKind::Button, " &> ", l.bottom[0]},
      {DisplayToggle, ControlKind::Button, displayToggleCaption(p), l.bottom[1]},
      {DirectionToggle, ControlKind::Button, directionCaption(p), l.bottom[2]},
      {SolutionButton, ControlKind::Button, t.txtSolution, l.bottom[3]},
      {LoadLesson, ControlKind::Button, t.txtQuizLoadLesson, l.bottom[4]},
      {Leave, ControlKind::Button, t.txtExitButton, l.bottom[5]},
      {RightGroup, ControlKind::Group, t.txtCorrectLabel, l.leftCountGroup},
      {RightCountField, ControlKind::Static, "", l.leftCount},
      {WrongGroup, ControlKind::Group, t.txtWrongLabel, l.rightCountGroup},
      {WrongCountField, ControlKind::Static, "", l.rightCount},
      {LessonGroup, ControlKind::Group, t.txtQuizLessonLabel, l.lessonGroup},
      {LessonField, ControlKind::Static, "", l.lessonField},
      {PictureField, ControlKind::Picture, "", l.picture},
  };
  for (const ui::ControlRow& r : rest) rows.push_back(r);
  openAskingWindow(p, Quiz, t.txtQuizTitle, rows);
  p.ui.setText(QuizWindow, RightCountField, "0");
  p.ui.setText(QuizWindow, WrongCountField, "0");
}

void applyQuizFonts(program::Program& p) { applyAskingFonts(p, Quiz); }

// The question is an entry not yet done in this round.
void nextQuestion(program::Program& p) {
  const int n = p.entryCount;
  int q = 0;
  if (n > 0) {
    do q = p.random(n + 1);
    while (q == 0 || p.DoneMarks[q]);
    p.DoneMarks[q] = true;
  }
  composeQuestion(p, Quiz, q);
}

void refreshQuestion(program::Program& p) { refreshAsking(p, Quiz); }

std::string judgeAnswer(program::Program& p, int button) {
  const bool counted = button == p.CorrectButton && p.SolutionShownEntry != p.QuestionEntry;
  recordFirstTry(p, counted ? progress::Outcome::Right : progress::Outcome::Wrong);
  if (button != p.CorrectButton) {
    // The question stays open and goes back into the pool of the round.
    p.ui.beep();
    ++p.WrongCount;
    p.DoneMarks[p.QuestionEntry] = false;
    showCount(p, WrongCountField, p.WrongCount);
    showAskingPicture(p, Quiz, p.WrongPicture, p.texts.txtSayWrong);
    return said(p, p.texts.txtSayWrong);
  }
  std::string verdict;
  if (!counted) {
    // Answered after the solution was pointed out: not counted, asked again later.
    p.DoneMarks[p.QuestionEntry] = false;
    p.SolutionShownEntry = 0;
  } else {
    ++p.RightCount;
    showCount(p, RightCountField, p.RightCount);
    showAskingPicture(p, Quiz, p.RightPicture, p.texts.txtSayRight);
    verdict = said(p, p.texts.txtSayRight);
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
  showAskingPicture(p, Quiz, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  nextQuestion(p);
  return verdict;
}

void handleQuizEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveFor(p, QuizWindow, program::CmdStartPanel, p.open.startPanel);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstAnswer && id <= LastAnswer) {
    const std::string verdict = judgeAnswer(p, id);
    p.ui.setFocus(QuizWindow, QuestionButton);
    if (!verdict.empty()) p.ui.announce(QuizWindow, verdict);
    return;
  }
  switch (id) {
    case Leave: leaveFor(p, QuizWindow, program::CmdStartPanel, p.open.startPanel); break;
    case QuestionButton: lessons::playClip(p, p.QuestionEntry); break;
    case SkipButton:
      // A skipped question stays in the pool.
      p.DoneMarks[p.QuestionEntry] = false;
      showAskingPicture(p, Quiz, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      nextQuestion(p);
      p.ui.setFocus(QuizWindow, QuestionButton);
      break;
    case DisplayToggle: toggleDisplay(p, Quiz); break;
    case DirectionToggle: toggleDirection(p, Quiz); break;
    case SolutionButton:
      // The focus frame marks the right answer. Needing it counts as not knowing the entry.
      recordFirstTry(p, progress::Outcome::Wrong);
      p.SolutionShownEntry = p.QuestionEntry;
      showAskingPicture(p, Quiz, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      p.ui.setFocus(QuizWindow, p.CorrectButton);
      break;
    case LoadLesson: leaveFor(p, QuizWindow, program::CmdChooseForQuiz, p.open.lessonChoice); break;
    default: break;
  }
}

void enterQuizMode(program::Program& p) {
  openQuizWindow(p);
  applyQuizFonts(p);
  nextQuestion(p);
}

}  // namespace trainer
