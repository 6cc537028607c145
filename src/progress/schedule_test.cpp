#include "progress/schedule.h"

#include <gtest/gtest.h>

namespace progress {
namespace {

TEST(Days, ReadOnlyRealDatesInTheirOneForm) {
  const struct {
    const char* text;
    std::optional<Day> day;
  } cases[] = {
      {"1970-01-01", 0},          {"1970-01-02", 1},           {"2000-03-01", 11017},
      {"2024-02-29", 19782},      {"2026-12-24", 20811},       {"9999-12-31", 2932896},
      {"2023-02-29", std::nullopt}, {"2026-13-01", std::nullopt}, {"2026-00-10", std::nullopt},
      {"2026-04-31", std::nullopt}, {"1969-12-31", std::nullopt}, {"2026-1-01", std::nullopt},
      {"26-12-24", std::nullopt},   {"2026-12-24 ", std::nullopt}, {" 2026-12-24", std::nullopt},
      {"2026/12/24", std::nullopt}, {"+026-12-24", std::nullopt}, {"2026-12-2x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDay(c.text), c.day) << c.text;
}

TEST(Days, WriteWhatTheyRead) {
  for (Day d = 0; d < 2932897; d += 997) ASSERT_EQ(parseDay(dayText(d)), d) << dayText(d);
  EXPECT_EQ(dayText(19782), "2024-02-29");
  EXPECT_EQ(dayText(0), "1970-01-01");
}

TEST(Boxes, MoveByTheRule) {
  const Day today = 20811;
  const auto in = [](int box, Day due, int right = 4, int wrong = 2) { return EntryRecord{box, due, right, wrong}; };
  const struct {
    const char* what;
    std::optional<EntryRecord> before;
    Outcome outcome;
    EntryRecord after;
  } cases[] = {
      {"new, right", std::nullopt, Outcome::Right, {2, today + 3, 1, 0}},
      {"new, wrong", std::nullopt, Outcome::Wrong, {1, today + 1, 0, 1}},
      {"box 1 due, right", in(1, today), Outcome::Right, in(2, today + 3, 5)},
      {"box 2 overdue, right", in(2, today - 10), Outcome::Right, in(3, today + 7, 5)},
      {"box 3 due, right", in(3, today), Outcome::Right, in(4, today + 21, 5)},
      {"box 4 due, right", in(4, today), Outcome::Right, in(5, today + 60, 5)},
      {"top box due, right", in(5, today), Outcome::Right, in(5, today + 60, 5)},
      {"box 3 not due, right", in(3, today + 1), Outcome::Right, in(3, today + 1, 5)},
      {"top box not due, wrong", in(5, today + 30), Outcome::Wrong, in(1, today + 1, 4, 3)},
      {"box 2 due, wrong", in(2, today), Outcome::Wrong, in(1, today + 1, 4, 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(afterAnswer(c.before, c.outcome, today), c.after) << c.what;
}

TEST(Boxes, CountsAndDatesStayWithinWhatTheFileCanHold) {
  const Day last = *parseDay("9999-12-31");
  const EntryRecord full{4, last - 2, 2147483647, 2147483647};
  EXPECT_EQ(afterAnswer(full, Outcome::Right, last - 2), (EntryRecord{5, last, 2147483647, 2147483647}));
  EXPECT_EQ(afterAnswer(full, Outcome::Wrong, last), (EntryRecord{1, last, 2147483647, 2147483647}));
}

// A word known at every asking reaches the top box on the days the intervals give, and is
// due on none of the days between.
TEST(Boxes, AWordKnownEveryTimeClimbsToTheTopBox) {
  std::optional<EntryRecord> word;
  std::vector<Day> asked;
  for (Day day = 0; day <= 200; ++day) {
    if (word && !isDue(*word, day)) continue;
    asked.push_back(day);
    word = afterAnswer(word, Outcome::Right, day);
  }
  EXPECT_EQ(asked, (std::vector<Day>{0, 3, 10, 31, 91, 151}));
  EXPECT_EQ(word->box, TopBox);
}

TEST(Days, TodayIsTheLocalDate) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  // Midnight may pass between the two readings of the clock.
  const Day today = localToday();
  EXPECT_TRUE(dayText(today) == text || dayText(today - 1) == text) << text;
}

}  // namespace
}  // namespace progress
