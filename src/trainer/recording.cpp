#include "trainer/recording.h"

#include "progress/progress_store.h"

namespace trainer {

void recordFirstTry(program::Program& p, progress::Outcome outcome) {
  if (p.FirstTryTaken) return;
  p.FirstTryTaken = true;
  const std::string& thai = p.LessonEntries[p.QuestionEntry].thaiScript();
  if (p.QuestionEntry == 0 || thai.empty()) return;
  progress::recordAnswer(p.LearnerProgress, {p.LessonTitleGerman, thai}, outcome, p.Today);
}

void saveLearnerProgress(program::Program& p) {
  const progress::SaveResult saved = progress::saveProgress(p.LearnerProgress, *p.fileWriter);
  if (saved.wrote) program::traceLine(p, "wrote " + progress::ProgressFile + " " + std::to_string(saved.bytes));
  if (!saved.message.empty()) p.ui.alert(ui::Exclamation, saved.message);
}

}  // namespace trainer
