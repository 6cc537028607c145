// When an entry is asked again: the days of the calendar, the five boxes an entry moves
// through, and the rule that moves it.
//
// Every answered entry sits in one of five boxes. A wrong answer puts it into box 1, due the
// next day; a right answer to an entry that is due moves it up one box, due after that box's
// interval. The intervals grow (1, 3, 7, 21 and 60 days), so what is known well is asked
// rarely and what is not known comes back soon. A right answer to an entry that is not due
// yet (the quiz asks every entry of a lesson, due or not) is counted but moves nothing:
// otherwise a few rounds of the quiz on one evening would put a word into the top box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace progress {

// A calendar day: the number of days since 1970-01-01.
using Day = std::int32_t;

// "YYYY-MM-DD", four, two and two digits, a real date from year 1970 on; nullopt otherwise.
std::optional<Day> parseDay(std::string_view text);
std::string dayText(Day day);
// Today in the local time zone.
Day localToday();

constexpr int TopBox = 5;
// The days until an entry of box b is asked again, for b = 1 to 5.
constexpr std::array<int, TopBox + 1> BoxIntervalDays = {0, 1, 3, 7, 21, 60};

// What is known of one entry.
struct EntryRecord {
  int box = 1;
  Day due = 0;  // the first day it is asked again
  int right = 0, wrong = 0;
  bool operator==(const EntryRecord&) const = default;
};

enum class Outcome { Right, Wrong };

// The first answers given on one day.
struct DayAnswers {
  int right = 0, wrong = 0;
  bool operator==(const DayAnswers&) const = default;
};

// The record after an answer given on day today; record is nullopt for an entry never
// answered before, which counts as due in box 1.
EntryRecord afterAnswer(const std::optional<EntryRecord>& record, Outcome outcome, Day today);

inline bool isDue(const EntryRecord& record, Day today) { return record.due <= today; }

}  // namespace progress
