// The learner's progress as the quiz and the review keep it: the first answer to each
// question is recorded for its entry, and the records are saved when a window that asks is
// left and when the program ends.
#pragma once

#include "lessonfile/lesson_entry.h"
#include "program/program.h"
#include "progress/progress_file.h"
#include "progress/schedule.h"

namespace trainer {

// The name of an entry's record: its Thai script and its German word, wherever the entry is.
progress::EntryKey progressKey(const lessons::LessonEntry& entry);

// The words of the lessons in the current folder by their lesson's German title and Thai
// script, as an old progress file named them.
progress::OldKeyPlaces oldProgressKeyPlaces();

// Records the first answer to the question on screen for its entry of the loaded lesson,
// whichever of its fields are empty; a later answer to the same question records nothing.
void recordFirstTry(program::Program& p, progress::Outcome outcome);

// Saves what was recorded, writing the trace line of the file, and tells the user what went
// wrong, if anything.
void saveLearnerProgress(program::Program& p);

// Leaves a trainer window for the next one: sets the command word, closes the window, saves
// what was recorded (nothing is left unsaved when learning follows a quiz whose save failed)
// and opens the next window. loadLesson has closed the lesson file already, so there is no
// file left to close.
void leaveFor(program::Program& p, int window, const std::string& command, program::Opener next);

}  // namespace trainer
