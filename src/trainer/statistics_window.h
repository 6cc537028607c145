// The statistics (window 10): how the learner stands, drawn. What is due on each of the next
// 30 days, how many words of each lesson sit in each box, and the first answers of each of the
// last 90 days, right and wrong; each picture is said in words for a screen reader.
#pragma once

#include <array>
#include <vector>

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int StatisticsWindow = 10;
namespace statistics {
constexpr int ForecastGroup = 1000, ForecastPlot = 1001, BoxesGroup = 1002, BoxesPlot = 1003, AnswersGroup = 1004,
              AnswersPlot = 1005, Leave = ui::LeaveButton;
constexpr int ForecastDays = 30, AnswerDays = 90;
}  // namespace statistics

// The entries due on each of the next 30 days, today first; what is overdue counts for today.
std::array<int, statistics::ForecastDays> dueForecast(const progress::Records& records, progress::Day today);

// How many answered entries of one lesson sit in each box (box 1 first).
struct LessonBoxes {
  int lesson = 0;
  std::array<int, progress::TopBox> boxes{};
  bool operator==(const LessonBoxes&) const = default;
};
// Every lesson present with answered entries, in lesson order.
std::vector<LessonBoxes> boxesPerLesson(program::Program& p);

// The first answers of each of the last 90 days, the oldest first and today last.
std::array<progress::DayAnswers, statistics::AnswerDays> answersPerDay(const progress::Progress& progress,
                                                                       progress::Day today);

// The three pictures as the window shows them.
ui::Plot forecastPlot(const program::Program& p, const std::array<int, statistics::ForecastDays>& due);
ui::Plot boxesPlot(const program::Program& p, const std::vector<LessonBoxes>& lessons);
ui::Plot answersPlot(const program::Program& p, const std::array<progress::DayAnswers, statistics::AnswerDays>& days);

void openStatisticsWindow(program::Program& p);
// Leaving returns to the start panel.
void handleStatisticsEvent(program::Program& p, const ui::Event& e);

}  // namespace trainer
