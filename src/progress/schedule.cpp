#include "progress/schedule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

namespace progress {

namespace {

using namespace std::chrono;

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

int digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

Day dayOf(int y, unsigned m, unsigned d) {
  return static_cast<Day>(sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count());
}

// The last day a date of four-digit year can name: a later due date could not be read back.
Day lastDay() { return dayOf(9999, 12, 31); }

// Counts stop short of overflowing a signed 32-bit number.
int countedOnce(int count) { return count < std::numeric_limits<int>::max() ? count + 1 : count; }

}  // namespace

std::optional<Day> parseDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return std::nullopt;
  const year_month_day date{year(digits(y)), month(static_cast<unsigned>(digits(m))),
                            day(static_cast<unsigned>(digits(d)))};
  if (!date.ok() || date.year() < year(1970)) return std::nullopt;
  return static_cast<Day>(sys_days(date).time_since_epoch().count());
}

std::string dayText(Day value) {
  const year_month_day date{sys_days(days(value))};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

Day localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return dayOf(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

EntryRecord afterAnswer(const std::optional<EntryRecord>& record, Outcome outcome, Day today) {
  EntryRecord next = record.value_or(EntryRecord{1, today, 0, 0});
  if (outcome == Outcome::Wrong) {
    next.wrong = countedOnce(next.wrong);
    next.box = 1;
    next.due = std::min(today + BoxIntervalDays[1], lastDay());
    return next;
  }
  next.right = countedOnce(next.right);
  if (isDue(next, today)) {
    if (next.box < TopBox) ++next.box;
    next.due = std::min(today + BoxIntervalDays[next.box], lastDay());
  }
  return next;
}

}  // namespace progress
