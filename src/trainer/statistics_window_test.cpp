/*
 * Checks the counts behind the statistics window, then the window itself. Four tests feed known
 * records or answers to dueForecast, boxesPerLesson, answersPerDay and recordAnswer and compare
 * the results. Two more open the window on the test program and read back its title, plots and
 * summaries. The fixture writes three lessons of six words, and the tests count their days from
 * the fixed Today, so no result depends on the clock.
 */
#include "trainer/statistics_window.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/codepage.h"
#include "lessons/lesson_file.h"
#include "testing/lesson_builder.h"
#include "testing/test_program.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "texts/interface_texts.h"

namespace trainer {
namespace {

using progress::DayAnswers;
using progress::EntryRecord;

// The window test compares day labels as text: its ninety days start at Today - 89, which must
// read 26.09., so another value here changes those labels.
const progress::Day Today = 20811;

// A lesson whose Thai scripts are "<name><n>".
std::string lessonOf(char name, const std::string& title, int entries) {
  // Only the first field of an entry differs (a1, a2 and so on for the name a). All the others are
  // "w", which lets record() match any entry with one default German word.
  std::string bytes = fixture::header(title, title + " (F)", title + " (GB)", title + " (NL)");
  for (int n = 1; n <= entries; ++n)
    for (int f = 1; f <= lessons::LessonEntry::FieldCount; ++f)
      bytes += fixture::field(f == 1 ? std::string(1, name) + std::to_string(n) : "w");
  return bytes;
}

struct Statistics : ::testing::Test {
  // Members are built in this order and destroyed in reverse: dir exists before the program and
  // outlives it, and p and trace refer into t, so t must stand before them.
  fixture::TempDir dir;
  fixture::TestProgram t{640, 480, 7};
  program::Program& p = t.p;
  fixture::CollectedTrace& trace = t.trace;

  Statistics() {
    p.Today = Today;
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    // Closing the window goes on to the start panel through this hook. A trace line in its place
    // lets the window test see the call without a real panel.
    p.open.startPanel = [](program::Program& q) { program::traceLine(q, "opened start panel"); };
    fixture::writeFile("001.DAT", lessonOf('a', "Familie", 6));
    fixture::writeFile("002.DAT", lessonOf('b', "Essen", 6));
    fixture::writeFile("003.DAT", lessonOf('c', "Zeit", 6));
  }
  // Every German word of the lessons here is "w".
  void record(const std::string& thai, int box, int dueIn, const std::string& german = "w") {
    // Script and German word form the key together, so one script with two German words makes two
    // records. A negative dueIn is overdue.
    p.LearnerProgress.records[{thai, german}] = EntryRecord{box, Today + dueIn, 1, 0};
  }
  std::string utf8(const std::string& bytes) { return core::toUtf8(bytes, core::CodePage::Western); }
};

TEST_F(Statistics, TheForecastCountsEachOfTheNextThirtyDaysWithWhatIsOverdueToday) {
  record("a1", 1, -3);
  record("a2", 1, 0);
  record("a3", 2, 1);
  record("b1", 3, 1);
  record("b2", 4, 29);
  record("b3", 5, 30);  // after the thirty days
  // a1, three days late, joins a2 on day 0, a3 and b1 share day 1, and b2 takes the last index,
  // 29. A sum of 5 from six records shows that b3 is dropped, not pushed into the last day.
  const auto due = dueForecast(p.LearnerProgress.records, Today);
  EXPECT_EQ(due[0], 2);
  EXPECT_EQ(due[1], 2);
  EXPECT_EQ(due[29], 1);
  EXPECT_EQ(std::accumulate(due.begin(), due.end(), 0), 5);
}

TEST_F(Statistics, BoxesAreCountedPerLessonPresentInLessonOrder) {
  record("c1", 5, 60);
  record("a1", 1, 1);
  record("a2", 1, 1);
  record("a3", 3, 7);
  record("gone", 2, 3);          // no longer in any lesson
  record("a1", 4, 3, "anders");  // the Thai script with another German word
  // Box n is counted at index n - 1: a1 and a2 in box 1 and a3 in box 3 give {2, 0, 1, 0, 0}.
  // Lesson 2 has no record and so no row, and lesson 1 comes first although c1 was recorded before
  // it.
  EXPECT_EQ(boxesPerLesson(p), (std::vector<LessonBoxes>{{1, {2, 0, 1, 0, 0}}, {3, {0, 0, 0, 0, 1}}}));
}

TEST_F(Statistics, AnswersAreThoseOfTheLastNinetyDaysTodayLast) {
  p.LearnerProgress.days = {{Today - 90, {5, 5}}, {Today - 89, {1, 2}}, {Today - 1, {3, 0}}, {Today, {4, 1}},
                            {Today + 1, {9, 9}}};
  // Index i stands for the day Today - 89 + i, so yesterday is 88. The entries at Today - 90 and
  // Today + 1 lie just outside either end; the total of 11 (3 + 3 + 5) proves neither was added.
  const auto days = answersPerDay(p.LearnerProgress, Today);
  EXPECT_EQ(days.front(), (DayAnswers{1, 2}));
  EXPECT_EQ(days[88], (DayAnswers{3, 0}));
  EXPECT_EQ(days.back(), (DayAnswers{4, 1}));
  int total = 0;
  for (const DayAnswers& d : days) total += d.right + d.wrong;
  EXPECT_EQ(total, 11);
}

TEST_F(Statistics, EachAnswerRecordedCountsForItsDay) {
  progress::recordAnswer(p.LearnerProgress, {"a1", "w"}, progress::Outcome::Right, Today - 1);
  progress::recordAnswer(p.LearnerProgress, {"a2", "w"}, progress::Outcome::Wrong, Today);
  progress::recordAnswer(p.LearnerProgress, {"a3", "w"}, progress::Outcome::Right, Today);
  // Each pair is right, then wrong. The two answers of Today fall into one entry although they
  // belong to different words.
  EXPECT_EQ(p.LearnerProgress.days, (std::map<progress::Day, DayAnswers>{{Today - 1, {1, 0}}, {Today, {1, 1}}}));
}

TEST_F(Statistics, TheWindowShowsThreePicturesAndSaysThemInWords) {
  record("a1", 1, 0);
  record("a2", 2, 1);
  record("b1", 5, 1);
  p.LearnerProgress.days = {{Today - 2, {2, 1}}, {Today, {1, 0}}};
  openStatisticsWindow(p);
  const ui::WindowState w = t.services.windowState(StatisticsWindow);
  EXPECT_EQ(w.title, "Vocarro212 (Statistik)");
  std::vector<int> ids;
  for (const ui::ControlState& c : w.controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 2}));

  const ui::Plot* forecast = t.services.plot(StatisticsWindow, statistics::ForecastPlot);
  ASSERT_NE(forecast, nullptr);
  ASSERT_EQ(forecast->series.size(), 1u);
  // A point is {day, words due}: a1 today, a2 and b1 tomorrow. The axis ends at the highest count,
  // 2.
  EXPECT_EQ(forecast->series[0].points[0], (ui::PlotPoint{0, 1}));
  EXPECT_EQ(forecast->series[0].points[1], (ui::PlotPoint{1, 2}));
  EXPECT_EQ(forecast->yMax, 2);
  // The window's texts are in the Western code page and this source is UTF-8, so text with umlauts
  // is converted before comparing.
  EXPECT_EQ(utf8(forecast->summary), "1 Wörter heute fällig, 2 morgen, 3 in den nächsten 30 Tagen");

  const ui::Plot* boxes = t.services.plot(StatisticsWindow, statistics::BoxesPlot);
  ASSERT_NE(boxes, nullptr);
  ASSERT_EQ(boxes->series.size(), 5u) << "one stacked series per box";
  EXPECT_EQ(boxes->columnLabels, (std::vector<std::string>{"1", "2"}));
  // The x of a point is the lesson's column, not its number: column 0 is lesson 1, column 1 lesson
  // 2. A box without words still gets a point of height 0.
  EXPECT_EQ(boxes->series[0].points, (std::vector<ui::PlotPoint>{{0, 1}, {1, 0}}));
  EXPECT_EQ(boxes->series[4].points, (std::vector<ui::PlotPoint>{{0, 0}, {1, 1}}));
  EXPECT_EQ(boxes->series[0].label, "Fach 1");
  EXPECT_EQ(boxes->series[4].label, "5");
  EXPECT_EQ(utf8(boxes->summary), "3 Wörter in 2 Lektionen: Fach 1 1, Fach 2 1, Fach 3 0, Fach 4 0, Fach 5 1");

  const ui::Plot* answers = t.services.plot(StatisticsWindow, statistics::AnswersPlot);
  ASSERT_NE(answers, nullptr);
  ASSERT_EQ(answers->series.size(), 2u);
  EXPECT_EQ(answers->series[0].points.back(), (ui::PlotPoint{89, 1})) << "right, today";
  EXPECT_EQ(answers->series[1].points[87], (ui::PlotPoint{87, 1})) << "wrong, two days ago";
  EXPECT_EQ(answers->columnLabels, (std::vector<std::string>{"26.09.", "11.10.", "26.10.", "10.11.", "25.11.", "10.12."}))
      << "the first day of each fortnight";
  EXPECT_EQ(forecast->columnLabels, (std::vector<std::string>{"0-4", "5-9", "10-14", "15-19", "20-24", "25-29"}));
  EXPECT_EQ(utf8(answers->summary), "4 Antworten in 90 Tagen, 3 richtig, 1 falsch; heute 1");

  // Drops what opening the window traced, so that only the lines of closing it are compared below.
  trace.take();
  t.services.key("Escape");
  handleStatisticsEvent(p, t.services.waitEvent());
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"close 10", "opened start panel"}));
  EXPECT_EQ(p.CommandWord, program::CmdStartPanel);
}

TEST_F(Statistics, ANewLearnerSeesEmptyPicturesWithTheirAxes) {
  p.UiLanguage = "GB";
  // The fixture has already loaded the texts of the default language; changing UiLanguage alone
  // would not replace them.
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  openStatisticsWindow(p);
  const ui::Plot* boxes = t.services.plot(StatisticsWindow, statistics::BoxesPlot);
  ASSERT_NE(boxes, nullptr);
  // With no records the highest count is 0, yet the axis must still have a height, so it ends at
  // 1.
  EXPECT_EQ(boxes->yMax, 1);
  EXPECT_EQ(boxes->summary, "0 words in 0 lessons: box 1 0, box 2 0, box 3 0, box 4 0, box 5 0");
  EXPECT_EQ(t.services.plot(StatisticsWindow, statistics::ForecastPlot)->summary,
            "0 words due today, 0 tomorrow, 0 in the next 30 days");
  EXPECT_EQ(t.services.windowState(StatisticsWindow).title, "Vocarro212 (statistics)");
}

}  // namespace
}  // namespace trainer
