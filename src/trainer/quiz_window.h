// Quiz mode (window 3): one question of the loaded lesson with eight answers to choose from,
// counting right and wrong answers over a round of the lesson.
#pragma once

#include <string>

#include "core/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int QuizWindow = 3;
constexpr int QuestionButton = 301, FirstAnswer = 303, LastAnswer = 310, PictureField = 323;
constexpr int RightCountField = 318, WrongCountField = 320;

// How long the right-answer picture stays before the next question.
constexpr int RightAnswerPauseMs = 660;

// The largest picture file shown: a true-colour bitmap of 1,600 x 1,600 pixels, far more
// than the 180-pixel field needs.
constexpr std::int64_t MaxPictureBytes = std::int64_t{8} << 20;

// The file a picture is shown from: the name when the file is there and is a Windows bitmap
// (it begins with "BM") of at most MaxPictureBytes, else "", which shows nothing.
std::string loadPicture(const std::string& file);

void openQuizWindow(core::Program& p);
void applyQuizFonts(core::Program& p);
// Draws a new question with its answers and shows them.
void nextQuestion(core::Program& p);
// Shows the question already drawn with the current settings.
void refreshQuestion(core::Program& p);
void judgeAnswer(core::Program& p, int button);
void handleQuizEvent(core::Program& p, const ui::Event& e);

// Entering quiz mode once a lesson has been loaded: the window and its first question.
void enterQuizMode(core::Program& p);

}  // namespace trainer
