/*
 * Keeps the learner's progress in step with the answers given in a window. The first answer to a
 * question goes into the records in memory under its entry's key; leaving a window closes it,
 * saves those records and opens the next one. Separately, the lesson files can be read through to
 * collect the keys found under each German title and Thai script.
 */
#include "trainer/recording.h"

#include <algorithm>
#include <memory>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "progress/progress_store.h"
#include "trainer/review_window.h"

namespace trainer {

progress::EntryKey progressKey(const lessons::LessonEntry& entry) { return progress::entryKey(entry); }

progress::OldKeyPlaces oldProgressKeyPlaces() {
  progress::OldKeyPlaces places;
  auto entries = std::make_unique<std::array<lessons::LessonEntry, 101>>();
  for (int n = 1; n <= 255; ++n) {
    const std::string stem = core::zeroPadded(n, 3);
    // The first missing number ends the search: with 001, 002 and 004 present, 004 is not read. A
    // file that exists but cannot be read is merely passed over.
    if (!core::fileExists(lessons::lessonFileName(stem))) break;
    auto file = lessons::openLessonFile(stem, lessons::MaxEntries + 1);
    if (!file) continue;
    const auto title = lessons::readGermanTitle(*file);
    const int count = lessons::readEntries(*file, *entries, 3);
    if (!title || count < 0) continue;
    for (int i = 1; i <= count; ++i) {
      const lessons::LessonEntry& entry = (*entries)[i];
      if (entry.thaiScript().empty()) continue;
      auto& keys = places[{*title, entry.thaiScript()}];
      const progress::EntryKey key = progressKey(entry);
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  }
  return places;
}

void recordFirstTry(program::Program& p, progress::Outcome outcome) {
  if (p.FirstTryTaken) return;
  // Stays set for further tries, so a wrong answer followed by the right one is recorded as wrong
  // only.
  p.FirstTryTaken = true;
  // Every entry a lesson asks has its German word, so every one has a name.
  if (p.QuestionEntry == 0) return;
  const progress::EntryKey key = progressKey(p.LessonEntries[p.QuestionEntry]);
  const auto dueNow = [&p, &key] {
    const auto found = p.LearnerProgress.records.find(key);
    return found != p.LearnerProgress.records.end() && progress::isDue(found->second, p.Today);
  };
  // Has to be taken before recordAnswer changes the record; followAnswer gets the state before and
  // after.
  const bool wasDue = dueNow();
  progress::recordAnswer(p.LearnerProgress, key, outcome, p.Today);
  followAnswer(p, key, wasDue, dueNow());
}

void saveLearnerProgress(program::Program& p) {
  const progress::SaveResult saved = progress::saveProgress(p.LearnerProgress, *p.fileWriter);
  // Another session's answers came in with the save: the count is taken again from memory.
  if (saved.othersAnswers) p.DueCount = -1;
  if (saved.wrote) program::traceLine(p, "wrote " + progress::ProgressFile + " " + std::to_string(saved.bytes));
  program::tellProgressNotice(p, saved.notice);
}

void leaveFor(program::Program& p, int window, const std::string& command, program::Opener next) {
  p.CommandWord = command;
  p.ui.closeWindow(window);
  saveLearnerProgress(p);
  next(p);
}

}  // namespace trainer
