// Loading a lesson into the program's entry tables, and what the program tells the user of
// a lesson file it cannot use. The records themselves are read by lessonfile/.
#pragma once

#include <optional>
#include <string>

#include "lessonfile/lesson_records.h"
#include "program/program.h"

namespace lessons {

// Tells the user that a lesson file is damaged or cannot be read (error: the errno of the
// failed open or read) and that the list of lessons ends before it; once per run and file,
// as the list is built again at every change of language.
void reportDamagedLesson(program::Program& p, const std::string& name, int error);

// Reads LessonStem's lesson into the entry tables, sets entryCount and LessonTitleGerman,
// resets the quiz counts and marks and loads the lesson's sound index. The slots of the
// lesson loaded before are blanked first. A missing lesson file empties CommandWord and
// opens the start panel, and so does a damaged one, after saying so; a lesson file that exists
// but cannot be read is a fatal file error. The file is closed again before returning.
void loadLesson(program::Program& p);

}  // namespace lessons
