#include "trainer/review_window.h"

#include <algorithm>
#include <memory>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "lessons/lesson_sound.h"
#include "trainer/asking.h"
#include "trainer/entry_sides.h"
#include "trainer/recording.h"

namespace trainer {

using ui::ControlKind;

using namespace review;

namespace {

constexpr AskingWindow Review{ReviewWindow, QuestionButton, FirstAnswer, LastAnswer,
                              DisplayToggle, DirectionToggle, LessonField, PictureField, SkipButton};

std::string stemOf(int lesson) { return core::zeroPadded(lesson, 3); }

const progress::EntryRecord* recordOf(const program::Program& p, const lessons::LessonEntry& entry) {
  const auto found =
      p.LearnerProgress.records.find(progress::EntryKeyView{entry.thaiScript(), entry.nativeWord(lessons::German)});
  return found == p.LearnerProgress.records.end() ? nullptr : &found->second;
}

// The entries due still to answer: those in the queue and the question on screen until its
// first answer.
void showCounts(program::Program& p) {
  const int due = static_cast<int>(p.ReviewQueue.size()) + (p.FirstTryTaken ? 0 : 1);
  p.ui.setText(ReviewWindow, DueCountField, std::to_string(due));
  p.ui.setText(ReviewWindow, LearnedCountField, std::to_string(learnedCount(p)));
}

// Loads the item's lesson when another one is loaded; false when the entry cannot be asked
// any more (its lesson has gone, or no longer holds it, since the queue was made).
bool loadItem(program::Program& p, const program::ReviewItem& item) {
  const std::string stem = stemOf(item.lesson);
  if (!core::fileExists(lessons::lessonFileName(stem))) return false;
  if (p.LessonStem != stem) {
    p.LessonStem = stem;
    lessons::loadLesson(p);
  }
  p.LessonLine = p.LessonTitles[item.lesson];
  if (item.entry > p.entryCount) return false;
  const progress::EntryRecord* record = recordOf(p, p.LessonEntries[item.entry]);
  return record && progress::isDue(*record, p.Today);
}

void leaveReview(program::Program& p) { leaveFor(p, ReviewWindow, program::CmdStartPanel, p.open.startPanel); }

}  // namespace

void refreshReviewLessons(program::Program& p) {
  std::vector<program::ReviewLesson>& lessons = p.ReviewLessons;
  std::unique_ptr<std::array<lessons::LessonEntry, lessons::MaxEntries + 1>> entries;
  bool changed = false;
  int n = 1;
  for (; n <= 255; ++n) {
    const std::string stem = stemOf(n);
    const core::FileStamp stamp = core::fileStamp(lessons::lessonFileName(stem));
    if (stamp.size < 0) break;
    if (lessons.size() < static_cast<std::size_t>(n)) lessons.emplace_back();
    program::ReviewLesson& lesson = lessons[n - 1];
    if (lesson.stamp == stamp) continue;
    changed = true;
    lesson = {stamp, {}};
    // A lesson that cannot be read has nothing to review; choosing it says why.
    auto file = lessons::openLessonFile(stem, lessons::MaxEntries + 1);
    if (!file) continue;
    // The Thai script and the German word name the record and end the lesson.
    if (!entries) entries = std::make_unique<std::array<lessons::LessonEntry, lessons::MaxEntries + 1>>();
    const int count = lessons::readEntries(*file, *entries, 3);
    for (int i = 1; i <= count; ++i) lesson.entries.emplace_back(i, progressKey((*entries)[i]));
  }
  if (lessons.size() >= static_cast<std::size_t>(n)) {
    lessons.resize(n - 1);
    changed = true;
  }
  if (!changed) return;
  // The words of all lessons by name, each where it first appears: a word in two lessons has
  // one record and is asked once.
  p.ReviewWords.clear();
  for (std::size_t k = 0; k < lessons.size(); ++k)
    for (const auto& [i, key] : lessons[k].entries) p.ReviewWords.push_back({&key, static_cast<int>(k + 1), i});
  std::stable_sort(p.ReviewWords.begin(), p.ReviewWords.end(),
                   [](const program::ReviewWord& a, const program::ReviewWord& b) { return *a.key < *b.key; });
  p.ReviewWords.erase(std::unique(p.ReviewWords.begin(), p.ReviewWords.end(),
                                  [](const program::ReviewWord& a, const program::ReviewWord& b) { return *a.key == *b.key; }),
                      p.ReviewWords.end());
  p.DueCount = -1;
}

namespace {

// Calls f(word, record) for each word of the lessons that has a record: the records and the
// words, both in key order, walked side by side.
template <typename F>
void forEachRecord(const program::Program& p, F f) {
  const progress::Records& records = p.LearnerProgress.records;
  auto at = records.begin();
  for (const program::ReviewWord& word : p.ReviewWords) {
    while (at != records.end() && at->first < *word.key) ++at;
    if (at == records.end()) return;
    if (at->first == *word.key) f(word, at->second);
  }
}

}  // namespace

std::vector<program::ReviewItem> dueEntries(program::Program& p) {
  refreshReviewLessons(p);
  std::vector<program::ReviewItem> due;
  forEachRecord(p, [&](const program::ReviewWord& word, const progress::EntryRecord& record) {
    if (progress::isDue(record, p.Today)) due.push_back({record.due, word.lesson, word.entry});
  });
  std::sort(due.begin(), due.end(), [](const program::ReviewItem& a, const program::ReviewItem& b) {
    return std::tie(a.due, a.lesson, a.entry) < std::tie(b.due, b.lesson, b.entry);
  });
  p.DueCount = static_cast<int>(due.size());
  p.DueCountDay = p.Today;
  return due;
}

int dueCount(program::Program& p) {
  refreshReviewLessons(p);
  if (p.DueCount >= 0 && p.DueCountDay == p.Today) return p.DueCount;
  int due = 0;
  forEachRecord(p, [&](const program::ReviewWord&, const progress::EntryRecord& record) {
    due += progress::isDue(record, p.Today);
  });
  p.DueCount = due;
  p.DueCountDay = p.Today;
  return due;
}

void followAnswer(program::Program& p, const progress::EntryKey& key, bool wasDue, bool nowDue) {
  if (p.DueCount < 0 || wasDue == nowDue || p.DueCountDay != p.Today) return;
  const auto at = std::lower_bound(p.ReviewWords.begin(), p.ReviewWords.end(), key,
                                   [](const program::ReviewWord& word, const progress::EntryKey& k) { return *word.key < k; });
  if (at != p.ReviewWords.end() && *at->key == key) p.DueCount += nowDue ? 1 : -1;
}

int learnedCount(const program::Program& p) {
  return static_cast<int>(std::count_if(p.LearnerProgress.records.begin(), p.LearnerProgress.records.end(),
                                        [](const auto& r) { return r.second.box == progress::TopBox; }));
}

void openReviewWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const AskingLayout l = askingLayout(p.W, p.H);
  std::vector<ui::ControlRow> rows = {
      {QuestionGroup, ControlKind::Group, t.txtQuestionLabel, l.questionGroup},
      {QuestionButton, ControlKind::Button, "", l.question},
      {AnswerGroup, ControlKind::Group, t.txtAnswerLabel, l.answerGroup},
  };
  for (int k = 1; k <= 8; ++k) rows.push_back({FirstAnswer - 1 + k, ControlKind::Button, "", l.answers[k - 1]});
  // No lesson to load: the leave button moves up to its place.
  const ui::Rect leave = {l.bottom[4].x, l.bottom[5].y, l.bottom[5].w, l.bottom[5].h};
  const ui::ControlRow rest[] = {
      {SkipButton, ControlKind::Button, " &> ", l.bottom[0]},
      {DisplayToggle, ControlKind::Button, displayToggleCaption(p), l.bottom[1]},
      {DirectionToggle, ControlKind::Button, directionCaption(p), l.bottom[2]},
      {SolutionButton, ControlKind::Button, t.txtSolution, l.bottom[3]},
      {Leave, ControlKind::Button, t.txtExitButton, leave},
      {DueGroup, ControlKind::Group, t.txtDueLabel, l.leftCountGroup},
      {DueCountField, ControlKind::Static, "", l.leftCount},
      {LearnedGroup, ControlKind::Group, t.txtLearnedLabel, l.rightCountGroup},
      {LearnedCountField, ControlKind::Static, "", l.rightCount},
      {LessonGroup, ControlKind::Group, t.txtQuizLessonLabel, l.lessonGroup},
      {LessonField, ControlKind::Static, "", l.lessonField},
      {PictureField, ControlKind::Picture, "", l.picture},
  };
  for (const ui::ControlRow& r : rest) rows.push_back(r);
  openAskingWindow(p, Review, t.txtReviewTitle, rows);
}

void enterReview(program::Program& p) {
  // The entry tables may not hold LessonStem's lesson (the dictionary speaks a hit by setting
  // the stem alone), so the first question loads its lesson in any case.
  p.LessonStem.clear();
  openReviewWindow(p);
  applyAskingFonts(p, Review);
  nextReviewQuestion(p);
}

void nextReviewQuestion(program::Program& p) {
  p.ReviewSolutionShown = false;
  while (!p.ReviewQueue.empty()) {
    const program::ReviewItem item = p.ReviewQueue.front();
    p.ReviewQueue.erase(p.ReviewQueue.begin());
    if (!loadItem(p, item)) continue;
    p.ReviewCurrent = item;
    composeQuestion(p, Review, item.entry);
    showCounts(p);
    return;
  }
  p.ui.alert(ui::Information, p.texts.txtNothingDue);
  leaveReview(p);
}

void judgeReviewAnswer(program::Program& p, int button) {
  if (button != p.CorrectButton) {
    // Due again tomorrow; the question stays for another try.
    p.ui.beep();
    recordFirstTry(p, progress::Outcome::Wrong);
    showCounts(p);
    showAskingPicture(p, Review, p.WrongPicture, p.texts.txtSayWrong);
    return;
  }
  recordFirstTry(p, progress::Outcome::Right);
  if (!p.ReviewSolutionShown) {
    showCounts(p);
    showAskingPicture(p, Review, p.RightPicture, p.texts.txtSayRight);
    p.ui.pause(RightAnswerPauseMs);
  }
  showAskingPicture(p, Review, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  nextReviewQuestion(p);
}

void handleReviewEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveReview(p);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstAnswer && id <= LastAnswer) {
    judgeReviewAnswer(p, id);
    p.ui.setFocus(ReviewWindow, QuestionButton);
    return;
  }
  switch (id) {
    case Leave: leaveReview(p); break;
    case QuestionButton: lessons::playClip(p, p.QuestionEntry); break;
    case SkipButton:
      // A question not answered yet stays due and comes again after the others.
      if (!p.FirstTryTaken) p.ReviewQueue.push_back(p.ReviewCurrent);
      showAskingPicture(p, Review, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      nextReviewQuestion(p);
      p.ui.setFocus(ReviewWindow, QuestionButton);
      break;
    case DisplayToggle: toggleDisplay(p, Review); break;
    case DirectionToggle: toggleDirection(p, Review); break;
    case SolutionButton:
      // Needing the solution counts as not knowing the entry.
      recordFirstTry(p, progress::Outcome::Wrong);
      p.ReviewSolutionShown = true;
      showCounts(p);
      showAskingPicture(p, Review, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      p.ui.setFocus(ReviewWindow, p.CorrectButton);
      break;
    default: break;
  }
}

}  // namespace trainer
