// Another trainer's own progress (KVTML's grades: a Leitner box per translation, the times
// asked and answered wrongly, the last day practised) as Vocarro's records of the words, and
// Vocarro's records as grades again, so that a lesson's progress goes out and comes back.
#pragma once

#include <optional>
#include <string>

#include "import/word_list.h"
#include "progress/schedule.h"

namespace lessontool {

// The grade that says how well the learner knows a row's word: the Thai translation's (the
// one asked from the German translation when the file grades it from several), else the German
// translation's (from the Thai one, likewise); nullptr when neither has one. thai and german
// are the ids of the translations that give the Thai script and the German word.
const ListGrade* gradeOfRow(const ListRow& row, const std::string& thai, const std::string& german);

// The record of a grade: the box from the grade (1 to 5; the grades above 5 of a trainer with
// seven boxes are the top box), due that box's interval after the day last practised (today
// when the grade has no readable day), the right and wrong answers from the counts. nullopt
// for a word never practised (grade 0, never asked).
std::optional<progress::EntryRecord> recordOfGrade(const ListGrade& grade, progress::Day today);

// The grade of a record, as recordOfGrade reads it back: grade the box, the day practised that
// box's interval before the day due, counted right plus wrong times, wrong among them.
ListGrade gradeOfRecord(const progress::EntryRecord& record);

}  // namespace lessontool
