#include "trainer/review_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codepage.h"
#include "core/files.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"
#include "testing/lesson_builder.h"
#include "testing/trace_collector.h"
#include "progress/progress_store.h"
#include "testing/trainer_test_support.h"
#include "trainer/recording.h"

namespace trainer {
namespace {

using program::ReviewItem;
using progress::EntryRecord;

const progress::Day Monday = 20811;

// A lesson whose every field names lesson, entry and field: "b3.7" is field 7 of entry 3 of
// lesson "b", so an answer shows the lesson it comes from.
std::string lessonOf(char name, const std::string& title, int entries) {
  std::string bytes = fixture::header(title, title + " (F)", title + " (GB)", title + " (NL)");
  for (int n = 1; n <= entries; ++n)
    for (int f = 1; f <= lessons::LessonEntry::FieldCount; ++f)
      bytes += fixture::field(std::string(1, name) + std::to_string(n) + "." + std::to_string(f));
  return bytes;
}

std::string thaiOf(char lesson, int entry) { return std::string(1, lesson) + std::to_string(entry) + ".1"; }
// The name of an entry's record: its Thai script and its German word.
progress::EntryKey keyOf(char lesson, int entry) {
  return {thaiOf(lesson, entry), std::string(1, lesson) + std::to_string(entry) + ".3"};
}

struct Review : ::testing::Test {
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  sound::SilentSound sound;
  fixture::CollectedTrace trace;
  program::Program p{services, sound, 7};

  Review() {
    p.W = 640;
    p.H = 480;
    p.Today = Monday;
    services.setTrace(&trace);
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    p.open.startPanel = [](program::Program& q) { program::traceLine(q, "opened start panel"); };
    fixture::writeFile("001.DAT", lessonOf('a', "Familie", 10));
    fixture::writeFile("002.DAT", lessonOf('b', "Essen", 12));
    for (const char* name : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"})
      fixture::writeFile(name, "BM" + std::string(60, '\0'));
    lessons::buildLessonTitles(p);
  }

  void due(const progress::EntryKey& key, int box, progress::Day day) {
    p.LearnerProgress.records[key] = EntryRecord{box, day, 1, 1};
  }
  void due(char lesson, int entry, int box, progress::Day day) { due(keyOf(lesson, entry), box, day); }
  // The start panel's review button.
  void enter() {
    p.ReviewQueue = dueEntries(p);
    p.CommandWord = program::CmdReview;
    enterReview(p);
  }
  // Clicks a control; an answer field losing the focus tells so first.
  void click(int id) {
    services.click(id);
    while (services.hasEvent()) handleReviewEvent(p, services.waitEvent());
  }
  std::string text(int id) const { return services.text(ReviewWindow, id); }
  int focused() const {
    for (const ui::ControlState& c : services.windowState(ReviewWindow).controls)
      if (c.focused) return c.id;
    return 0;
  }
  int wrongButton() const {
    for (int id = review::FirstAnswer; id <= review::LastAnswer; ++id)
      if (id != p.CorrectButton && p.AnswerSlots[id - 702] != 0) return id;
    return 0;
  }
  const EntryRecord& record(char lesson, int entry) { return p.LearnerProgress.records.at(keyOf(lesson, entry)); }
};

// A word without transcription is asked by its Thai script in the default display, as the
// quiz asks it.
TEST_F(Review, AWordWithoutTranscriptionIsAskedByItsThaiScript) {
  std::string bytes = lessonOf('a', "Familie", 10);
  bytes.replace(2 * lessons::RecordLength + lessons::FieldWidth, lessons::FieldWidth, fixture::field(""));
  fixture::writeFile("001.DAT", bytes);
  due('a', 2, 1, Monday);
  enter();
  EXPECT_EQ(text(review::QuestionButton), thaiOf('a', 2));
  ui::FontId font = ui::FontId::Ui;
  for (const ui::ControlState& c : services.windowState(ReviewWindow).controls)
    if (c.id == review::QuestionButton) font = c.font;
  EXPECT_EQ(font, ui::FontId::Thai);
  click(review::FirstAnswer);
  click(p.CorrectButton);
  EXPECT_EQ(record('a', 2).right + record('a', 2).wrong, 3) << "its answer is recorded";
}

TEST_F(Review, AsksWhatIsDueFromAllLessonsOldestFirst) {
  due('a', 2, 1, Monday - 1);
  due('b', 5, 2, Monday - 3);
  due('a', 7, 3, Monday);
  due('b', 1, 1, Monday + 1);      // due tomorrow
  due({"gone", "a4.3"}, 1, Monday - 5);             // no longer in any lesson
  due({thaiOf('a', 3), "a9.3"}, 1, Monday - 5);     // another word with that Thai script
  due('d', 1, 1, Monday - 9);                       // after the gap at 003
  fixture::writeFile("004.DAT", lessonOf('d', "Lektion 004", 10));
  EXPECT_EQ(dueEntries(p), (std::vector<ReviewItem>{{Monday - 3, 2, 5}, {Monday - 1, 1, 2}, {Monday, 1, 7}}));
}

// A word listed twice, in its lesson or in another one (a list imported again under another
// number, say), has one record and is asked once.
TEST_F(Review, AWordRepeatedInItsLessonOrAnotherIsAskedOnce) {
  std::string bytes = lessonOf('a', "Familie", 10);
  // Entry 9 becomes entry 2 again.
  bytes.replace(9 * lessons::RecordLength, lessons::RecordLength, bytes.substr(2 * lessons::RecordLength, lessons::RecordLength));
  fixture::writeFile("001.DAT", bytes);
  fixture::writeFile("003.DAT", lessonOf('a', "Familie (2/2)", 4));
  due('a', 2, 1, Monday);
  due('a', 3, 1, Monday - 1);
  EXPECT_EQ(dueEntries(p), (std::vector<ReviewItem>{{Monday - 1, 1, 3}, {Monday, 1, 2}}));
}

TEST_F(Review, TheWindowIsTheQuizWindowWithCountsOfDueAndLearned) {
  due('b', 5, 2, Monday - 3);
  due('a', 2, 1, Monday - 1);
  due('a', 8, 5, Monday + 20);
  enter();
  const ui::WindowState w = services.windowState(ReviewWindow);
  EXPECT_EQ(w.title, "Vocarro212 (Wiederholen)");
  EXPECT_EQ(w.outer, (ui::Rect{8, 30, 624, 420}));
  using K = ui::ControlKind;
  const struct {
    int id;
    K kind;
    ui::Rect rect;
    const char* text;
  } expected[] = {
      {700, K::Group, {5, 5, 400, 60}, " Frage :  "},       {701, K::Button, {15, 30, 380, 30}, "b5.2"},
      {702, K::Group, {5, 70, 400, 272}, " Antwort : "},    {703, K::Button, {15, 96, 380, 30}, nullptr},
      {704, K::Button, {15, 126, 380, 30}, nullptr},        {705, K::Button, {15, 156, 380, 30}, nullptr},
      {706, K::Button, {15, 186, 380, 30}, nullptr},        {707, K::Button, {15, 216, 380, 30}, nullptr},
      {708, K::Button, {15, 246, 380, 30}, nullptr},        {709, K::Button, {15, 276, 380, 30}, nullptr},
      {710, K::Button, {15, 306, 380, 30}, nullptr},        {711, K::Button, {15, 365, 41, 30}, " &> "},
      {712, K::Button, {56, 365, 124, 30}, "Thaischrift"},  {713, K::Button, {180, 365, 124, 30}, "Deutsch/Thai"},
      {714, K::Button, {304, 365, 96, 30}, "L\xF6sung"},    {2, K::Button, {400, 365, 96, 30}, "Ende"},
      {717, K::Group, {410, 5, 97, 60}, " f\xE4llig : "},   {718, K::Static, {420, 32, 67, 28}, "2"},
      {719, K::Group, {512, 5, 97, 60}, " gelernt : "},     {720, K::Static, {522, 32, 67, 28}, "1"},
      {721, K::Group, {410, 70, 199, 77}, " Lektion : "},   {722, K::Static, {420, 93, 184, 38}, "002 : Essen"},
      {723, K::Picture, {420, 157, 180, 180}, ""},       {728, K::Button, {513, 365, 96, 30}, "Eintippen"},
  };
  ASSERT_EQ(w.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const ui::ControlState& c = w.controls[i];
    EXPECT_EQ(c.id, expected[i].id) << i;
    EXPECT_EQ(c.kind, expected[i].kind) << c.id;
    EXPECT_EQ(c.rect, expected[i].rect) << c.id;
    if (expected[i].text) {
      EXPECT_EQ(c.text, expected[i].text) << c.id;
    }
  }
  EXPECT_EQ(services.picture(ReviewWindow, review::PictureField), "LEER.BMP");
  EXPECT_EQ(focused(), review::QuestionButton);
  // The answers are German words of the question's own lesson, one of them its own.
  int own = 0;
  for (int id = review::FirstAnswer; id <= review::LastAnswer; ++id) {
    const std::string answer = text(id);
    EXPECT_EQ(answer.substr(0, 1), "b") << answer;
    EXPECT_EQ(answer.substr(answer.size() - 2), ".3") << answer;
    own += answer == "b5.3";
  }
  EXPECT_EQ(own, 1);
  EXPECT_EQ(text(p.CorrectButton), "b5.3");
}

// Right, wrong, the solution: each first answer is recorded and takes its entry out of what
// is due today; one answered wrong comes again until it is answered right, which moves
// nothing more; the last one ends the review with its summary, and it is saved.
TEST_F(Review, AnswersLeadThroughTheDueEntriesToTheEnd) {
  due('b', 5, 2, Monday - 3);
  due('a', 2, 1, Monday - 1);
  due('a', 7, 4, Monday);
  enter();
  trace.take();
  EXPECT_EQ(text(review::DueCountField), "3");

  click(p.CorrectButton);
  EXPECT_EQ(record('b', 5), (EntryRecord{3, Monday + 7, 2, 1}));
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"picture 723 RICHTIG.BMP", "pause 660", "picture 723 LEER.BMP",
                                                    "announce \"richtig. fällig: 2, gelernt: 0\""}));
  EXPECT_EQ(p.LessonStem, "001") << "the next question is of lesson 001, loaded for it";
  EXPECT_EQ(text(review::QuestionButton), "a2.2");
  EXPECT_EQ(text(review::LessonField), "001 : Familie");
  EXPECT_EQ(text(review::DueCountField), "2");

  click(wrongButton());
  EXPECT_EQ(record('a', 2), (EntryRecord{1, Monday + 1, 1, 2}));
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"beep", "picture 723 FALSCH.BMP", "announce \"falsch. fällig: 2, gelernt: 0\""}));
  EXPECT_EQ(text(review::DueCountField), "2") << "it comes again";
  click(wrongButton());
  click(p.CorrectButton);
  EXPECT_EQ(record('a', 2), (EntryRecord{1, Monday + 1, 1, 2})) << "only the first try counts";
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"beep", "picture 723 FALSCH.BMP", "announce \"falsch. fällig: 2, gelernt: 0\"",
                                                    "picture 723 RICHTIG.BMP", "pause 660", "picture 723 LEER.BMP",
                                                    "announce \"richtig. fällig: 2, gelernt: 0\""}));
  EXPECT_EQ(text(review::QuestionButton), "a7.2");

  click(review::SolutionButton);
  EXPECT_EQ(focused(), p.CorrectButton);
  EXPECT_EQ(record('a', 7), (EntryRecord{1, Monday + 1, 1, 2}));
  EXPECT_EQ(text(review::DueCountField), "2");
  click(p.CorrectButton);
  // The two missed come again, in the order they were missed; right now, they are done.
  EXPECT_EQ(text(review::QuestionButton), "a2.2");
  click(p.CorrectButton);
  EXPECT_EQ(text(review::QuestionButton), "a7.2");
  EXPECT_EQ(text(review::DueCountField), "1");
  trace.take();
  click(p.CorrectButton);
  const std::string saved = fixture::readFile(progress::ProgressFile);
  EXPECT_EQ(trace.take(),
            (std::vector<std::string>{
                "picture 723 RICHTIG.BMP", "pause 660", "picture 723 LEER.BMP",
                "alert 4 \"Wörter wiederholt: 3, sofort richtig: 1, nach Wiederholung richtig: 2. Nächste "
                "Wiederholung: 25.12.2026, fällige Wörter: 2.\"",
                "close 7", "wrote PROGRESS.TXT " + std::to_string(saved.size()), "opened start panel"}));
  EXPECT_EQ(record('a', 2), (EntryRecord{1, Monday + 1, 1, 2})) << "a repeat records nothing";
  EXPECT_EQ(record('a', 7), (EntryRecord{1, Monday + 1, 1, 2}));
  EXPECT_EQ(p.CommandWord, program::CmdStartPanel);
  EXPECT_EQ(progress::parseProgress(saved).records, p.LearnerProgress.records);
  EXPECT_TRUE(dueEntries(p).empty());
}

TEST_F(Review, AWrongWordComesAgainAfterAFewOthersUntilItIsRight) {
  for (int e = 1; e <= 6; ++e) due('a', e, 1, Monday - 10 + e);
  enter();
  std::vector<std::string> asked;
  auto answer = [&](bool right) {
    asked.push_back(text(review::QuestionButton));
    click(right ? p.CorrectButton : wrongButton());
    if (!right) click(p.CorrectButton);
  };
  answer(false);  // a1: again after three others
  answer(true);
  answer(true);
  answer(true);
  answer(false);  // a1 again, wrong again: once more after three others
  answer(true);
  answer(true);
  answer(true);  // a1, right at last
  EXPECT_EQ(asked, (std::vector<std::string>{"a1.2", "a2.2", "a3.2", "a4.2", "a1.2", "a5.2", "a6.2", "a1.2"}))
      << "the queue ran out before the third gap";
  EXPECT_EQ(p.ReviewAsked, 6);
  EXPECT_EQ(p.ReviewRightAtOnce, 5);
  EXPECT_EQ(p.ReviewRightAgain, 1);
  EXPECT_EQ(record('a', 1), (EntryRecord{1, Monday + 1, 1, 2}));
}

TEST_F(Review, ASkippedQuestionComesAgainAfterTheOthers) {
  due('a', 1, 1, Monday - 2);
  due('a', 2, 1, Monday - 1);
  due('b', 3, 1, Monday);
  enter();
  std::vector<std::string> asked = {text(review::QuestionButton)};
  click(review::SkipButton);
  asked.push_back(text(review::QuestionButton));
  click(wrongButton());
  EXPECT_EQ(text(review::DueCountField), "3");
  click(review::SkipButton);  // answered wrong: comes again after two others
  asked.push_back(text(review::QuestionButton));
  click(p.CorrectButton);
  asked.push_back(text(review::QuestionButton));
  click(p.CorrectButton);
  asked.push_back(text(review::QuestionButton));
  EXPECT_EQ(asked, (std::vector<std::string>{"a1.2", "a2.2", "b3.2", "a1.2", "a2.2"}));
  EXPECT_EQ(text(review::DueCountField), "1");
  EXPECT_EQ(record('a', 2), (EntryRecord{1, Monday + 1, 1, 2}));
}

TEST_F(Review, TheSummaryNamesTheNextDueDayInTheInterfaceLanguage) {
  due('a', 1, 1, Monday);
  due('a', 2, 2, Monday + 4);
  due('b', 2, 2, Monday + 4);
  due('b', 3, 3, Monday + 9);
  const struct {
    const char* language;
    const char* summary;
  } cases[] = {
      {"D", "Wörter wiederholt: 1, sofort richtig: 1, nach Wiederholung richtig: 0. Nächste Wiederholung: 28.12.2026, "
            "fällige Wörter: 3."},
      {"F", "mots révisés : 1, justes du premier coup : 1, justes après répétition : 0. prochaine révision : "
            "28/12/2026, mots à revoir : 3."},
      {"GB", "words reviewed: 1, right at once: 1, right after a repeat: 0. next review: 28/12/2026, words due: 3."},
      {"NL", "woorden herhaald: 1, meteen juist: 1, juist na herhaling: 0. volgende herhaling: 28-12-2026, te "
             "herhalen woorden: 3."},
  };
  for (const auto& c : cases) {
    p.UiLanguage = c.language;
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    p.ReviewAsked = p.ReviewRightAtOnce = 1;
    p.ReviewRightAgain = 0;
    p.LearnerProgress.records[keyOf('a', 1)] = EntryRecord{2, Monday + 4, 2, 1};
    EXPECT_EQ(core::toUtf8(reviewSummary(p), core::CodePage::Western), c.summary) << c.language;
  }
  p.LearnerProgress.records.clear();
  EXPECT_EQ(core::toUtf8(reviewSummary(p), core::CodePage::Western),
            "woorden herhaald: 1, meteen juist: 1, juist na herhaling: 0. er zijn later geen woorden te herhalen.");
}

// Typed answers: the native word for a Thai question, the Thai side for a native one.
// Entries 2 and 3 of lesson a are "die Katze" and "der Hund" in German.
struct TypedReview : Review {
  TypedReview() {
    std::string bytes = lessonOf('a', "Familie", 10);
    bytes.replace(2 * lessons::RecordLength + 2 * lessons::FieldWidth, lessons::FieldWidth, fixture::field("die Katze"));
    bytes.replace(3 * lessons::RecordLength + 2 * lessons::FieldWidth, lessons::FieldWidth, fixture::field("der Hund"));
    fixture::writeFile("001.DAT", bytes);
    p.ReviewTyped = true;
    due(cat, 1, Monday - 1);
    due(dog, 1, Monday);
  }
  const progress::EntryKey cat{thaiOf('a', 2), "die Katze"}, dog{thaiOf('a', 3), "der Hund"};
  void typeAnswer(const std::string& bytes) {
    services.paste(review::AnswerField, bytes);
    services.click(review::CheckButton);
    // The field's changes and its loss of the focus come first.
    while (services.hasEvent()) handleReviewEvent(p, services.waitEvent());
  }
};

TEST_F(TypedReview, AFieldTakesThePlaceOfTheEightAnswers) {
  enter();
  const ui::WindowState w = services.windowState(ReviewWindow);
  std::vector<int> ids;
  for (const ui::ControlState& c : w.controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{700, 701, 702, 724, 725, 726, 727, 711, 712, 713, 714, 2, 717, 718, 719, 720, 721,
                                   722, 723, 728}));
  EXPECT_EQ(text(review::CheckButton), "Pr\xFC" "fen");
  EXPECT_EQ(text(review::AnswerModeToggle), "Ausw\xE4hlen");
  EXPECT_EQ(text(review::QuestionButton), "a2.2");
  EXPECT_EQ(p.CorrectButton, 0);
}

TEST_F(TypedReview, RightNearlyRightAndWrongAreJudgedAndRecorded) {
  enter();
  trace.take();
  typeAnswer("Katse");
  EXPECT_EQ(text(review::VerdictField), "fast richtig");
  EXPECT_EQ(text(review::ExpectedField), "die Kat[z]e");
  EXPECT_EQ(p.LearnerProgress.records.at(cat), (EntryRecord{2, Monday + 3, 2, 1})) << "nearly right counts as right";
  EXPECT_EQ(text(review::QuestionButton), "a2.2") << "stays until the learner goes on";
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"picture 723 RICHTIG.BMP", "announce \"fast richtig. fällig: 1, gelernt: 0\""}));
  click(review::CheckButton);
  EXPECT_EQ(text(review::QuestionButton), "a3.2");
  EXPECT_EQ(text(review::AnswerField), "");
  EXPECT_EQ(text(review::ExpectedField), "");
  EXPECT_EQ(focused(), review::AnswerField);

  trace.take();
  typeAnswer("Hand");
  EXPECT_EQ(text(review::VerdictField), "falsch");
  EXPECT_EQ(text(review::ExpectedField), "der Hund");
  EXPECT_EQ(p.LearnerProgress.records.at(dog), (EntryRecord{1, Monday + 1, 1, 2}));
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"beep", "picture 723 FALSCH.BMP", "announce \"falsch. fällig: 1, gelernt: 0\""}));
  typeAnswer("  HUND ");
  EXPECT_EQ(p.LearnerProgress.records.at(dog), (EntryRecord{1, Monday + 1, 1, 2})) << "only the first try counts";
  // Missed: it comes again at once, the queue being empty.
  EXPECT_EQ(text(review::QuestionButton), "a3.2");
  typeAnswer("hund");
  EXPECT_EQ(p.CommandWord, program::CmdStartPanel);
  EXPECT_EQ(p.ReviewAsked, 2);
  EXPECT_EQ(p.ReviewRightAtOnce, 1);
  EXPECT_EQ(p.ReviewRightAgain, 1);
}

TEST_F(TypedReview, EnterInTheFieldChecksTheAnswerAndKeepsTheFocusThere) {
  enter();
  services.type(review::AnswerField, "Katze");
  EXPECT_EQ(focused(), review::AnswerField);
  ASSERT_TRUE(services.key("Enter"));
  while (services.hasEvent()) handleReviewEvent(p, services.waitEvent());
  EXPECT_EQ(p.LearnerProgress.records.at(cat), (EntryRecord{2, Monday + 3, 2, 1})) << "checked as the button does";
  EXPECT_EQ(text(review::QuestionButton), "a3.2");
  EXPECT_EQ(focused(), review::AnswerField);
  EXPECT_EQ(services.announcements().back().second, "richtig. f\xE4llig: 1, gelernt: 0");
}

TEST_F(TypedReview, ANativeQuestionIsAnsweredInTheThaiSideTheDisplayShows) {
  enter();
  click(review::DirectionToggle);
  EXPECT_EQ(text(review::QuestionButton), "die Katze");
  typeAnswer("a2.2");  // the transcription
  EXPECT_EQ(p.LearnerProgress.records.at(cat), (EntryRecord{2, Monday + 3, 2, 1}));
  EXPECT_EQ(text(review::QuestionButton), "der Hund");
  click(review::DisplayToggle);
  EXPECT_EQ(services.windowState(ReviewWindow).controls[3].font, ui::FontId::Thai) << "the field takes Thai";
  typeAnswer("a3.2");
  EXPECT_EQ(text(review::ExpectedField), "a3.1") << "the Thai script was asked";
}

TEST_F(TypedReview, TheToggleKeepsTheQuestionAndItsFirstAnswer) {
  enter();
  typeAnswer("nothing like it");
  click(review::AnswerModeToggle);
  EXPECT_FALSE(p.ReviewTyped);
  EXPECT_EQ(text(review::QuestionButton), "a2.2");
  EXPECT_EQ(text(p.CorrectButton), "die Katze");
  EXPECT_EQ(focused(), review::AnswerModeToggle);
  EXPECT_EQ(text(review::AnswerModeToggle), "Eintippen");
  click(p.CorrectButton);
  EXPECT_EQ(p.LearnerProgress.records.at(cat), (EntryRecord{1, Monday + 1, 1, 2})) << "the typed answer was the first";
  click(review::AnswerModeToggle);
  EXPECT_TRUE(p.ReviewTyped);
  EXPECT_EQ(text(review::QuestionButton), "a3.2");
  EXPECT_EQ(text(review::AnswerField), "");
}

TEST_F(Review, AnEntryGoneSinceTheQueueWasMadeIsPassedOver) {
  due('b', 5, 1, Monday - 1);
  due('a', 2, 1, Monday);
  p.ReviewQueue = dueEntries(p);
  fixture::writeFile("002.DAT", lessonOf('c', "Essen", 12));
  p.CommandWord = program::CmdReview;
  enterReview(p);
  EXPECT_EQ(text(review::QuestionButton), "a2.2");
  EXPECT_EQ(text(review::DueCountField), "1");
}

// After the dictionary has spoken a hit of lesson 002, the stem names 002 while the tables
// hold another lesson.
TEST_F(Review, LoadsTheLessonOfTheFirstQuestionWhateverTheStemSays) {
  due('b', 5, 1, Monday);
  p.LessonStem = "001";
  lessons::loadLesson(p);
  p.LessonStem = "002";
  enter();
  EXPECT_EQ(text(review::QuestionButton), "b5.2");
  EXPECT_EQ(p.LessonTitleGerman, "Essen");
}

TEST_F(Review, TogglesShowTheSameQuestionFromTheOtherSide) {
  due('a', 2, 1, Monday);
  enter();
  const int correct = p.CorrectButton;
  click(review::DirectionToggle);
  EXPECT_EQ(text(review::QuestionButton), "a2.3");
  EXPECT_EQ(text(correct), "a2.2");
  EXPECT_EQ(text(review::DirectionToggle), "Thai/Deutsch");
  click(review::DisplayToggle);
  EXPECT_EQ(text(correct), "a2.1") << "the Thai script";
  EXPECT_EQ(services.windowState(ReviewWindow).controls[3].font, ui::FontId::Thai);
  EXPECT_EQ(p.ThaiDisplayMode, "Thaischrift");
  EXPECT_EQ(p.CorrectButton, correct);
}

TEST_F(Review, LeavingSavesAndReturnsToTheStartPanel) {
  for (const char* how : {"leave", "escape", "close"}) {
    due('a', 2, 1, Monday);
    due('a', 3, 1, Monday);
    enter();
    click(wrongButton());
    trace.take();
    const std::string h = how;
    if (h == "leave") services.click(2);
    if (h == "escape") services.key("Escape");
    if (h == "close") services.close();
    handleReviewEvent(p, services.waitEvent());
    const std::string saved = fixture::readFile(progress::ProgressFile);
    EXPECT_EQ(trace.take(), (std::vector<std::string>{"close 7", "wrote PROGRESS.TXT " + std::to_string(saved.size()),
                                                      "opened start panel"}))
        << how;
    EXPECT_EQ(p.CommandWord, program::CmdStartPanel) << how;
    EXPECT_EQ(dueEntries(p).size(), 1u) << how;
    std::remove(progress::ProgressFile.c_str());
  }
}

// The count the start panel shows, against a count made afresh from the files.
TEST_F(Review, TheDueCountFollowsAnswersChangedLessonsAndOtherSessions) {
  due('a', 2, 1, Monday - 1);
  due('a', 7, 3, Monday);
  due('b', 5, 2, Monday - 3);
  due('b', 1, 1, Monday + 1);
  fixture::writeFile(progress::ProgressFile, progress::formatProgress(p.LearnerProgress.records));
  const auto afresh = [this] {
    program::Program q{services, sound, 7};
    q.Today = p.Today;
    q.LearnerProgress.records = p.LearnerProgress.records;
    return static_cast<int>(dueEntries(q).size());
  };
  ASSERT_EQ(dueCount(p), 3);

  // A right answer to a due entry: one fewer, followed by the answer itself.
  p.LessonStem = "001";
  lessons::loadLesson(p);
  p.QuestionEntry = 2;
  p.FirstTryTaken = false;
  recordFirstTry(p, progress::Outcome::Right);
  EXPECT_EQ(p.DueCount, 2);
  EXPECT_EQ(dueCount(p), afresh());

  // A lesson file replaced: lesson 2 no longer holds entry 5's word.
  std::string bytes = lessonOf('b', "Essen", 12);
  bytes.replace(5 * lessons::RecordLength, lessons::FieldWidth, fixture::field("new word"));
  fixture::writeFile("002.new", bytes);
  std::filesystem::rename("002.new", "002.DAT");
  EXPECT_EQ(dueCount(p), 1);
  EXPECT_EQ(dueCount(p), afresh());

  // A lesson added at the end, which also holds lesson 1's due word a7: that word counts once.
  due('c', 4, 1, Monday - 2);
  bytes = lessonOf('c', "Zahlen", 6);
  bytes.replace(2 * lessons::RecordLength, lessons::RecordLength, lessonOf('a', "Familie", 7).substr(7 * lessons::RecordLength));
  fixture::writeFile("003.DAT", bytes);
  EXPECT_EQ(dueCount(p), 2);
  EXPECT_EQ(dueCount(p), afresh());
  // Then lesson 2 taken away, which ends the list before lesson 3.
  std::filesystem::remove("002.DAT");
  EXPECT_EQ(dueCount(p), 1);
  EXPECT_EQ(dueCount(p), afresh());

  // Another session saved an answer that makes an entry of lesson 1 due; this session's next
  // save brings it in, and the count with it.
  progress::Progress other;
  progress::loadProgress(other);
  progress::recordAnswer(other, keyOf('a', 9), progress::Outcome::Wrong, Monday - 5);
  progress::saveProgress(other);
  p.QuestionEntry = 3;
  p.FirstTryTaken = false;
  recordFirstTry(p, progress::Outcome::Right);
  saveLearnerProgress(p);
  EXPECT_EQ(dueCount(p), 2);
  EXPECT_EQ(dueCount(p), afresh());

  // The next day, the count is taken again.
  p.Today = Monday + 1;
  EXPECT_EQ(dueCount(p), afresh());
}

TEST_F(Review, AnAnswerToALessonReplacedSinceTheCountIsCountedAgain) {
  due('a', 2, 1, Monday - 1);
  due('a', 4, 1, Monday - 1);
  ASSERT_EQ(dueCount(p), 2);
  // Lesson 1 replaced by one whose entry 4 is another word, due as well, and loaded for a quiz
  // before any panel opening has looked at it: the count knows the old entry 4, not this one.
  std::string bytes = lessonOf('a', "Familie", 10);
  bytes.replace(4 * lessons::RecordLength + 2 * lessons::FieldWidth, lessons::FieldWidth, fixture::field("neu"));
  fixture::writeFile("001.new", bytes);
  std::filesystem::rename("001.new", "001.DAT");
  due({thaiOf('a', 4), "neu"}, 1, Monday - 2);
  p.LessonStem = "001";
  lessons::loadLesson(p);
  const auto answer = [this](int entry) {
    p.QuestionEntry = static_cast<std::uint8_t>(entry);
    p.FirstTryTaken = false;
    recordFirstTry(p, progress::Outcome::Right);
  };
  // An answer to a word the count knows follows it; one to a word it does not know leaves the
  // count to be taken again.
  answer(2);
  EXPECT_EQ(p.DueCount, 1);
  answer(4);
  EXPECT_EQ(p.DueCount, -1);
  // What is due now: the old entry 4's record, whose word no lesson holds any more, is not,
  // as a count made afresh says.
  EXPECT_EQ(dueCount(p), 0);
  program::Program q{services, sound, 7};
  q.Today = p.Today;
  q.LearnerProgress.records = p.LearnerProgress.records;
  EXPECT_EQ(static_cast<int>(dueEntries(q).size()), 0);
  EXPECT_EQ(p.LearnerProgress.records.count(keyOf('a', 4)), 1u);
}

}  // namespace
}  // namespace trainer
