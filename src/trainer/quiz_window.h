// Quiz mode (window 3): one question of the loaded lesson with eight answers to choose from,
// counting right and wrong answers over a round of the lesson.
#pragma once

#include <string>

#include "program/program.h"
#include "trainer/asking.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int QuizWindow = 3;
// The quiz window's control ids.
namespace quiz {
constexpr int QuestionGroup = 300, QuestionButton = 301, AnswerGroup = 302, FirstAnswer = 303, LastAnswer = 310;
constexpr int SkipButton = 311, DisplayToggle = 312, DirectionToggle = 313, SolutionButton = 314, LoadLesson = 315,
              Leave = ui::LeaveButton;
constexpr int RightGroup = 317, RightCountField = 318, WrongGroup = 319, WrongCountField = 320, LessonGroup = 321,
              LessonField = 322, PictureField = 323;
}  // namespace quiz

void openQuizWindow(program::Program& p);
void applyQuizFonts(program::Program& p);
// Draws a new question with its answers and shows them.
void nextQuestion(program::Program& p);
// Shows the question already drawn with the current settings.
void refreshQuestion(program::Program& p);
// Judges and counts an answer; the first answer to each question is recorded in the
// learner's progress (one given after the solution was shown as a wrong one). Gives what a
// screen reader is to be told of it, or "" when it shows no verdict.
std::string judgeAnswer(program::Program& p, int button);
// Leaving the window saves what was recorded.
void handleQuizEvent(program::Program& p, const ui::Event& e);

// Entering quiz mode once a lesson has been loaded: the window and its first question.
void enterQuizMode(program::Program& p);

}  // namespace trainer
