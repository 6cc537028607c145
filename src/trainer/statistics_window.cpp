/*
 * Turns the learner's progress records into three bar charts and shows them in one window. The
 * work runs in two stages: counting functions reduce the records to plain numbers per day or per
 * lesson, and plot functions turn those numbers into bars, axes, labels and a spoken summary.
 * Opening the window runs both stages once for each picture, so the charts show the state at that
 * moment. Nothing is kept between calls; the functions share only the program object, from which
 * they read texts, records and today's date. Leaving hands control back to the start panel.
 */
#include "trainer/statistics_window.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <string>

#include "texts/interface_texts.h"
#include "trainer/asking.h"
#include "trainer/review_window.h"

namespace trainer {

using namespace statistics;
using ui::ControlKind;

namespace {

// The top of a count axis: the largest value, at least 1, so that an empty picture still has
// an axis.
double axisTop(int largest) { return std::max(1, largest); }

// Labels for n bars in groups of `size`, each centred under its group: the plot spreads
// labels evenly, so n / size of them stand under the middle of their groups.
std::vector<std::string> groupLabels(int n, int size, const std::function<std::string(int first, int last)>& label) {
  // Assumes n is a multiple of size, as both callers have it (30 by 5, 90 by 15); otherwise the
  // last group would name positions past n - 1.
  std::vector<std::string> labels;
  for (int first = 0; first < n; first += size) labels.push_back(label(first, first + size - 1));
  return labels;
}

// Where the three pictures stand: two side by side above, the answers across below.
struct StatisticsLayout {
  ui::Rect window, forecastGroup, forecast, boxesGroup, boxes, answersGroup, answers, leave;
};

// Takes the window and the button position from the asking layout, and the group sizes as shares
// of the window. With h = 800, each group is 320 high, the lower one starts at 330, and a plot
// inside a group gets 320 - 50 - 8 = 262.
StatisticsLayout statisticsLayout(int W, int H) {
  const AskingLayout asking = askingLayout(W, H);
  const int w = asking.window.w, h = asking.window.h;
  const int groupH = static_cast<int>(h * 0.4), top = h / 16, half = w / 2;
  auto inside = [&](const ui::Rect& g) { return ui::Rect{g.x + 10, g.y + top, g.w - 20, g.h - top - 8}; };
  StatisticsLayout l;
  l.window = asking.window;
  l.forecastGroup = {5, 5, half - 10, groupH};
  l.boxesGroup = {half, 5, w - half - 15, groupH};
  l.answersGroup = {5, groupH + 10, w - 20, groupH};
  l.forecast = inside(l.forecastGroup);
  l.boxes = inside(l.boxesGroup);
  l.answers = inside(l.answersGroup);
  // The leave button where the quiz and the review have theirs.
  l.leave = {asking.bottom[4].x, asking.bottom[5].y, asking.bottom[5].w, asking.bottom[5].h};
  return l;
}

std::string count(int n) { return std::to_string(n); }

}  // namespace

std::array<int, ForecastDays> dueForecast(const progress::Records& records, progress::Day today) {
  std::array<int, ForecastDays> due{};
  for (const auto& [key, record] : records) {
    // With today = 100, an entry due on 97 gives -3 and lands in slot 0, one due on 129 fills the
    // last slot, and one due on 130 is left out.
    const int day = std::max(0, record.due - today);
    if (day < ForecastDays) ++due[static_cast<std::size_t>(day)];
  }
  return due;
}

std::vector<LessonBoxes> boxesPerLesson(program::Program& p) {
  // Runs before the records are walked, and is why this function takes a program it may change.
  refreshReviewLessons(p);
  std::map<int, std::array<int, progress::TopBox>> byLesson;
  forEachRecord(p, [&](int lesson, int, const progress::EntryRecord& record) {
    // The first record of a lesson creates its array with all counts at zero. The clamp keeps the
    // index inside the array: a box below 1 counts as box 1, one above TopBox as the top box.
    ++byLesson[lesson][static_cast<std::size_t>(std::clamp(record.box, 1, progress::TopBox) - 1)];
  });
  std::vector<LessonBoxes> lessons;
  // The map is sorted by key, which gives the ascending lesson order that the axis range in
  // boxesPlot relies on.
  for (const auto& [lesson, boxes] : byLesson) lessons.push_back({lesson, boxes});
  return lessons;
}

std::array<progress::DayAnswers, AnswerDays> answersPerDay(const progress::Progress& progress, progress::Day today) {
  std::array<progress::DayAnswers, AnswerDays> days{};
  // Starts at the first stored day inside the span and stops after today, so the index stays
  // within 0 to 89. With today = 1000 the span starts at 911, which goes to slot 0, and 1000 goes
  // to slot 89. Days without an entry keep their initial value.
  for (auto it = progress.days.lower_bound(today - (AnswerDays - 1)); it != progress.days.end() && it->first <= today;
       ++it)
    days[static_cast<std::size_t>(it->first - (today - (AnswerDays - 1)))] = it->second;
  return days;
}

ui::Plot forecastPlot(const program::Program& p, const std::array<int, ForecastDays>& due) {
  const texts::InterfaceTexts& t = p.texts;
  ui::Plot plot;
  ui::PlotSeries bars{ui::PlotStyle::Bars, ui::PlotBlue, "", {}};
  for (int d = 0; d < ForecastDays; ++d) bars.points.push_back({double(d), double(due[static_cast<std::size_t>(d)])});
  plot.series = {bars};
  // Bars are centred on whole numbers, so half a unit on either side leaves room for the first and
  // the last one.
  plot.xMin = -0.5;
  plot.xMax = ForecastDays - 0.5;
  plot.yMax = axisTop(*std::max_element(due.begin(), due.end()));
  plot.xLabel = t.txtDaysAxis;
  plot.yLabel = t.txtWordsAxis;
  // Days from today, five to a label.
  plot.columnLabels = groupLabels(ForecastDays, 5, [](int first, int last) { return count(first) + "-" + count(last); });
  // The values are, in order, what is due today, what is due tomorrow and the sum over all 30
  // days.
  plot.summary = texts::withValues(t.txtSayForecast,
                                   {count(due[0]), count(due[1]), count(std::accumulate(due.begin(), due.end(), 0))});
  return plot;
}

ui::Plot boxesPlot(const program::Program& p, const std::vector<LessonBoxes>& lessons) {
  const texts::InterfaceTexts& t = p.texts;
  // Box 1 (just missed) warm, the top box green.
  constexpr int colours[progress::TopBox] = {ui::PlotRed, ui::PlotOrange, ui::PlotPurple, ui::PlotBlue, ui::PlotGreen};
  ui::Plot plot;
  std::array<int, progress::TopBox> total{};
  int largest = 0;
  // One series per box, with one point per lesson in each, so the series line up by lesson index
  // rather than lesson number. The totals per box are gathered on the way for the summary.
  for (int b = 0; b < progress::TopBox; ++b) {
    // The key says "box 1 2 3 4 5", each number in its colour.
    ui::PlotSeries bars{ui::PlotStyle::Bars, colours[b], (b == 0 ? t.txtBoxName + " " : "") + count(b + 1), {}};
    for (std::size_t i = 0; i < lessons.size(); ++i) {
      bars.points.push_back({double(i), double(lessons[i].boxes[static_cast<std::size_t>(b)])});
      total[static_cast<std::size_t>(b)] += lessons[i].boxes[static_cast<std::size_t>(b)];
    }
    plot.series.push_back(bars);
  }
  // The axis must hold a lesson's boxes added together, not just its fullest box: counts of 3, 2,
  // 0, 0 and 1 need a height of 6.
  for (const LessonBoxes& l : lessons) largest = std::max(largest, std::accumulate(l.boxes.begin(), l.boxes.end(), 0));
  const int n = static_cast<int>(lessons.size());
  plot.xMin = -0.5;
  // Without any lessons the range is still -0.5 to 0.5 instead of having no width.
  plot.xMax = std::max(n, 1) - 0.5;
  plot.yMax = axisTop(largest);
  plot.xLabel = t.txtLessonsAxis;
  plot.yLabel = t.txtWordsAxis;
  // A number under each lesson while there are few; else the axis names the first and the
  // last.
  if (n <= 10) {
    for (const LessonBoxes& l : lessons) plot.columnLabels.push_back(count(l.lesson));
  } else {
    plot.xLabel += " " + count(lessons.front().lesson) + "-" + count(lessons.back().lesson);
  }
  // The order matters to the text: all words, the number of lessons, then one count per box from
  // box 1 up.
  std::vector<std::string> values = {count(std::accumulate(total.begin(), total.end(), 0)), count(n)};
  for (int b : total) values.push_back(count(b));
  plot.summary = texts::withValues(t.txtSayBoxes, values);
  return plot;
}

ui::Plot answersPlot(const program::Program& p, const std::array<progress::DayAnswers, AnswerDays>& days) {
  const texts::InterfaceTexts& t = p.texts;
  ui::Plot plot;
  ui::PlotSeries right{ui::PlotStyle::Bars, ui::PlotGreen, t.txtSayRight, {}};
  ui::PlotSeries wrong{ui::PlotStyle::Bars, ui::PlotRed, t.txtSayWrong, {}};
  int largest = 0, rights = 0, wrongs = 0;
  for (int d = 0; d < AnswerDays; ++d) {
    const progress::DayAnswers& a = days[static_cast<std::size_t>(d)];
    right.points.push_back({double(d), double(a.right)});
    wrong.points.push_back({double(d), double(a.wrong)});
    // The height is the day's right and wrong answers together, so 12 right and 5 wrong need 17.
    largest = std::max(largest, a.right + a.wrong);
    rights += a.right;
    wrongs += a.wrong;
  }
  plot.series = {right, wrong};
  plot.xMin = -0.5;
  plot.xMax = AnswerDays - 0.5;
  plot.yMax = axisTop(largest);
  plot.xLabel = t.txtDaysAxis;
  // The first day of each fortnight, as the interface language writes a date.
  plot.columnLabels = groupLabels(AnswerDays, 15, [&](int first, int) {
    // Slot 0 is 89 days ago, so the labels run from today - 89 to today - 14 in steps of 15.
    return shortDateText(p.Today - (AnswerDays - 1) + first, p.UiLanguage);
  });
  // Relies on answersPerDay putting today in the last slot.
  const progress::DayAnswers& today = days.back();
  plot.summary = texts::withValues(t.txtSayAnswers,
                                   {count(rights + wrongs), count(rights), count(wrongs), count(today.right + today.wrong)});
  return plot;
}

void openStatisticsWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const StatisticsLayout l = statisticsLayout(p.W, p.H);
  p.ui.fillBackdrop();
  p.ui.createWindow(StatisticsWindow, t.txtStatisticsTitle, l.window);
  const std::vector<ui::ControlRow> rows = {
      {ForecastGroup, ControlKind::Group, t.txtForecastLabel, l.forecastGroup},
      {ForecastPlot, ControlKind::Plot, "", l.forecast},
      {BoxesGroup, ControlKind::Group, t.txtBoxesLabel, l.boxesGroup},
      {BoxesPlot, ControlKind::Plot, "", l.boxes},
      {AnswersGroup, ControlKind::Group, t.txtAnswersLabel, l.answersGroup},
      {AnswersPlot, ControlKind::Plot, "", l.answers},
      {Leave, ControlKind::Button, t.txtExitButton, l.leave},
  };
  // The controls are added before the fonts and plots, which address them by id.
  p.ui.addControls(StatisticsWindow, rows);
  for (const ui::ControlRow& r : rows) p.ui.setFont(StatisticsWindow, r.id, ui::FontId::Ui);
  p.ui.showWindow(StatisticsWindow);
  p.ui.showPlot(StatisticsWindow, ForecastPlot, forecastPlot(p, dueForecast(p.LearnerProgress.records, p.Today)));
  p.ui.showPlot(StatisticsWindow, BoxesPlot, boxesPlot(p, boxesPerLesson(p)));
  p.ui.showPlot(StatisticsWindow, AnswersPlot, answersPlot(p, answersPerDay(p.LearnerProgress, p.Today)));
}

void handleStatisticsEvent(program::Program& p, const ui::Event& e) {
  // Closing the window and pressing the leave button take the same path; other events change
  // nothing.
  if (e.kind != ui::EventKind::Close && !e.isCommand(Leave)) return;
  p.CommandWord = program::CmdStartPanel;
  p.ui.closeWindow(StatisticsWindow);
  p.open.startPanel(p);
}

}  // namespace trainer
