#include "trainer/recording.h"

#include "progress/progress_store.h"
#include "trainer/review_window.h"

namespace trainer {

void recordFirstTry(program::Program& p, progress::Outcome outcome) {
  if (p.FirstTryTaken) return;
  p.FirstTryTaken = true;
  const std::string& thai = p.LessonEntries[p.QuestionEntry].thaiScript();
  if (p.QuestionEntry == 0 || thai.empty()) return;
  const progress::EntryKey key{p.LessonTitleGerman, thai};
  const auto dueNow = [&p, &key] {
    const auto found = p.LearnerProgress.records.find(key);
    return found != p.LearnerProgress.records.end() && progress::isDue(found->second, p.Today);
  };
  const bool wasDue = dueNow();
  progress::recordAnswer(p.LearnerProgress, key, outcome, p.Today);
  followAnswer(p, key, wasDue, dueNow());
}

void saveLearnerProgress(program::Program& p) {
  const progress::SaveResult saved = progress::saveProgress(p.LearnerProgress, *p.fileWriter);
  // Another session's answers came in with the save: the count is taken again from memory.
  if (saved.othersAnswers) p.DueCount = -1;
  if (saved.wrote) program::traceLine(p, "wrote " + progress::ProgressFile + " " + std::to_string(saved.bytes));
  if (!saved.message.empty()) p.ui.alert(ui::Exclamation, saved.message);
}

}  // namespace trainer
