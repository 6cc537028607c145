// What the quiz and the review share: a window that asks one entry of the loaded lesson
// with eight answers drawn from the same lesson, shows the answer pictures, and switches the
// display and the direction. The review window has the quiz window's geometry.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

// How long the right-answer picture stays before the next question.
constexpr int RightAnswerPauseMs = 660;

// The controls of an asking window that the shared code writes.
struct AskingWindow {
  int number;
  int question, firstAnswer, lastAnswer;  // the question button and the eight answer buttons
  int displayToggle, directionToggle;
  int lessonField, pictureField;
  int skipButton;  // the next-question button, whose caption a screen reader cannot say
};

// Where the controls of the quiz window stand; the review window uses the same places.
struct AskingLayout {
  ui::Rect window;
  ui::Rect questionGroup, question, answerGroup;
  std::array<ui::Rect, 8> answers;
  // Along the bottom: next question, display, direction, solution, load lesson, leave.
  std::array<ui::Rect, 6> bottom;
  // On the right: the two counters, the lesson and the picture.
  ui::Rect leftCountGroup, leftCount, rightCountGroup, rightCount, lessonGroup, lessonField, picture;
};
AskingLayout askingLayout(int W, int H);

// The largest picture file shown: a true-colour bitmap of 1,600 x 1,600 pixels, far more
// than the 180-pixel field needs.
constexpr std::int64_t MaxPictureBytes = std::int64_t{8} << 20;

// The file a picture is shown from: the name when the file is there and is a Windows bitmap
// (it begins with "BM") of at most MaxPictureBytes, else "", which shows nothing.
std::string loadPicture(const std::string& file);

// Builds and shows the window from its rows, loads the three answer pictures anew, shows the
// open-question picture and gives every control but the question, the answers and the
// picture the interface font.
void openAskingWindow(program::Program& p, const AskingWindow& w, const std::string& title,
                      const std::vector<ui::ControlRow>& rows);
// Shows picture in the picture field; a screen reader says the question's state in words.
void showAskingPicture(program::Program& p, const AskingWindow& w, const std::string& picture,
                       const std::string& state);
// What a screen reader is told of an answer: the verdict with the window's counters as they
// now stand, each the caption of its group box and the count shown in its field, given as
// {group, field} ("richtig. Richtig: 3, Falsch: 1"). The handler announces it once the
// focus has moved on, since a screen reader cuts short what it is saying when the focus
// moves.
std::string verdictSaid(const program::Program& p, int window, const std::string& verdict,
                        std::initializer_list<std::pair<int, int>> counters);
// The fonts of the question and the answers for the display mode and direction.
void applyAskingFonts(program::Program& p, const AskingWindow& w);
// Draws the answers to entry q (0: nothing to ask) of the loaded lesson into AnswerSlots and
// CorrectButton: other entries of the lesson, all distinct, with q's own on one of the first
// seven buttons. A lesson of fewer than nine entries offers what it has: with n entries the
// question and its n - 1 others fill the first n slots and the rest stay 0. The new question
// has had no answer yet. Writes no control.
void drawAnswers(program::Program& p, const AskingWindow& w, int q);
// Asks entry q: draws its answers and shows the question and them; empty answer buttons are
// disabled, and with q = 0 the question is disabled too.
void composeQuestion(program::Program& p, const AskingWindow& w, int q);
// Shows the question already drawn with the current settings.
void refreshAsking(program::Program& p, const AskingWindow& w);
// The display and direction buttons: switch the setting, re-caption the button and show the
// same question and answers in the new way.
void toggleDisplay(program::Program& p, const AskingWindow& w);
void toggleDirection(program::Program& p, const AskingWindow& w);

}  // namespace trainer
