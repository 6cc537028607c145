// The quiz records the first answer to each question in the learner's progress, and saves it
// when it is left; what it shows and counts stays as it was.
#include <gtest/gtest.h>

#include "core/files.h"
#include "progress/progress_store.h"
#include "trainer/recording.h"
#include "trainer/quiz_window.h"
#include "testing/trainer_test_support.h"

namespace trainer {
namespace {

using namespace quiz;
using progress::EntryRecord;
using testing::Trainer;

const progress::Day Monday = 20811;

void enter(Trainer& t) {
  t.p.LessonTitleGerman = "Familie";
  t.p.Today = Monday;
  t.p.CommandWord = program::CmdQuiz;
  enterQuizMode(t.p);
}

int wrongButton(const Trainer& t) {
  for (int id = FirstAnswer; id <= LastAnswer; ++id)
    if (id != t.p.CorrectButton && t.p.AnswerSlots[id - 302] != 0) return id;
  return 0;
}

// Plays answers to the question on screen: r right, w wrong, s solution, n next question.
void play(Trainer& t, const std::string& answers) {
  for (char a : answers)
    t.click(handleQuizEvent, a == 'r' ? t.p.CorrectButton : a == 'w' ? wrongButton(t) : a == 's' ? SolutionButton : SkipButton);
}

std::optional<EntryRecord> recordOf(const Trainer& t, int entry) {
  const auto found = t.p.LearnerProgress.records.find(
      {testing::entryText("thai", -1, entry), testing::entryText("w", lessons::German, entry)});
  if (found == t.p.LearnerProgress.records.end()) return std::nullopt;
  return found->second;
}

TEST(QuizProgress, TheFirstAnswerToAQuestionIsRecorded) {
  const struct {
    const char* answers;
    std::optional<EntryRecord> record;
    int right, wrong;  // the quiz's own counters afterwards
  } cases[] = {
      {"r", EntryRecord{2, Monday + 3, 1, 0}, 1, 0},
      {"wr", EntryRecord{1, Monday + 1, 0, 1}, 1, 1},
      {"wwr", EntryRecord{1, Monday + 1, 0, 1}, 1, 2},
      {"sr", EntryRecord{1, Monday + 1, 0, 1}, 0, 0},
      {"wsr", EntryRecord{1, Monday + 1, 0, 1}, 0, 1},
      {"wn", EntryRecord{1, Monday + 1, 0, 1}, 0, 1},
      {"n", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    Trainer t;
    enter(t);
    const int asked = t.p.QuestionEntry;
    play(t, c.answers);
    EXPECT_EQ(recordOf(t, asked), c.record) << c.answers;
    EXPECT_EQ(t.p.LearnerProgress.records.size(), c.record ? 1u : 0u) << c.answers;
    EXPECT_EQ(t.p.RightCount, c.right) << c.answers;
    EXPECT_EQ(t.p.WrongCount, c.wrong) << c.answers;
  }
}

// Each new question has its own first try, also when its entry was answered before: the
// second right answer of a day moves nothing, the entry is not due again yet.
TEST(QuizProgress, EveryQuestionHasItsOwnFirstTry) {
  Trainer t(9);
  enter(t);
  std::map<int, int> asked;
  for (int round = 0; round < 30; ++round) {
    ++asked[t.p.QuestionEntry];
    play(t, "r");
  }
  for (const auto& [entry, times] : asked) EXPECT_EQ(recordOf(t, entry), (EntryRecord{2, Monday + 3, times, 0}));
  EXPECT_EQ(t.p.LearnerProgress.records.size(), asked.size());
}

// Word lists from elsewhere often lack the Thai script or the transcription: the first answer
// is recorded all the same, under the fields the entry has.
TEST(QuizProgress, EveryFirstAnswerIsRecordedWhateverFieldsAreEmpty) {
  const struct {
    const char* what;
    std::vector<int> emptied;  // field indexes cleared in every entry
  } cases[] = {
      {"no Thai script", {0}},
      {"no transcription", {1, 5, 9, 13}},
      {"the German word alone", {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const auto& c : cases) {
    Trainer t;
    for (int i = 1; i <= 10; ++i)
      for (int f : c.emptied) t.p.LessonEntries[i].field[f].clear();
    enter(t);
    const int asked = t.p.QuestionEntry;
    play(t, "wr");
    const progress::EntryKey key = progressKey(t.p.LessonEntries[asked]);
    EXPECT_EQ(key.german, testing::entryText("w", lessons::German, asked)) << c.what;
    ASSERT_EQ(t.p.LearnerProgress.records.size(), 1u) << c.what;
    EXPECT_EQ(t.p.LearnerProgress.records.at(key), (EntryRecord{1, Monday + 1, 0, 1})) << c.what;
  }
}

TEST(QuizProgress, LeavingSavesWhatWasAnswered) {
  for (const char* how : {"leave", "close", "load"}) {
    Trainer t;
    enter(t);
    const int asked = t.p.QuestionEntry;
    play(t, "w");
    t.trace.take();
    const std::string h = how;
    if (h == "leave") t.services.click(2);
    if (h == "close") t.services.close();
    if (h == "load") t.services.click(LoadLesson);
    handleQuizEvent(t.p, t.services.waitEvent());
    const std::string bytes = fixture::readFile(progress::ProgressFile);
    EXPECT_EQ(bytes, "Vocarro progress 2\r\n1\t2026-12-25\t0\t1\tthai" + std::to_string(asked) + "\twD" +
                         std::to_string(asked) + "\r\nanswers\t2026-12-24\t0\t1\r\n")
        << how;
    EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"close 3", "wrote PROGRESS.TXT " + std::to_string(bytes.size()),
                                                          h == "load" ? "opened lesson choice" : "opened start panel"}))
        << how;
  }
}

TEST(QuizProgress, LeavingWithoutAnAnswerWritesNothing) {
  Trainer t;
  enter(t);
  play(t, "nn");
  t.trace.take();
  t.click(handleQuizEvent, 2);
  EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"close 3", "opened start panel"}));
  EXPECT_FALSE(core::fileExists(progress::ProgressFile));
}

}  // namespace
}  // namespace trainer
