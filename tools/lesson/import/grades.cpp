/*
 * Turns a trainer's grade for a word into a progress record and back. An import picks one grade of
 * a row with gradeOfRow and hands it to recordOfGrade, which may find nothing worth recording;
 * gradeOfRecord is the reverse. Both directions use the same table of box intervals, so a day
 * shifted forward by one is shifted back by the other.
 */
#include "import/grades.h"

#include <algorithm>

namespace lessontool {

const ListGrade* gradeOfRow(const ListRow& row, const std::string& thai, const std::string& german) {
  for (const auto& [translation, from] : {std::pair{thai, german}, std::pair{german, thai}}) {
    if (translation.empty()) continue;
    const ListGrade* any = nullptr;
    for (const ListGrade& grade : row.grades) {
      if (grade.translation != translation) continue;
      if (grade.from == from) return &grade;
      // Without a grade for the wanted direction, the first one listed for this translation
      // counts.
      if (!any) any = &grade;
    }
    if (any) return any;
  }
  return nullptr;
}

std::optional<progress::EntryRecord> recordOfGrade(const ListGrade& grade, progress::Day today) {
  if (grade.grade <= 0 && grade.count <= 0 && grade.errors <= 0) return std::nullopt;
  progress::EntryRecord record;
  record.box = std::clamp(grade.grade, 1, progress::TopBox);
  // KVTML writes the day with the time of day after it ("2026-12-20T18:41:08").
  const std::optional<progress::Day> practised = progress::parseDay(std::string_view(grade.date).substr(0, 10));
  // Not past the last day the progress file can write.
  static const progress::Day last = *progress::parseDay("9999-12-31");
  record.due = practised ? std::min(*practised + progress::BoxIntervalDays[record.box], last) : today;
  record.wrong = grade.errors;
  // More errors than questions would give a negative count, so right stops at 0.
  record.right = std::max(grade.count - grade.errors, 0);
  return record;
}

ListGrade gradeOfRecord(const progress::EntryRecord& record) {
  ListGrade grade;
  grade.grade = record.box;
  grade.count = record.right + record.wrong;
  grade.errors = record.wrong;
  grade.date = progress::dayText(std::max(record.due - progress::BoxIntervalDays[record.box], 0)) + "T00:00:00";
  return grade;
}

}  // namespace lessontool
