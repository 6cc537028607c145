/*
 * Plays the quiz through its window events and compares the quiz state in the program, the
 * controls as the services hold them and the lines the trace collected. A test builds a Trainer,
 * often with a lesson size and a seed, opens the quiz with enter and hands its clicks to
 * handleQuizEvent. Taking the whole trace empties it, so a test takes it once before the step it
 * watches and then sees what that step alone added. Answer buttons 303 to 310 belong to slots 1 to
 * 8 of AnswerSlots, so a button's slot is its id less 302.
 */
#include "trainer/quiz_window.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/hostile_files.h"
#include "testing/trainer_test_support.h"
#include "testing/temp_dir.h"

namespace trainer {
namespace {

using namespace quiz;

using testing::Trainer;
using testing::entryText;
using ui::FontId;

// The language index given to entryText for the native word and the transcription. The Thai script
// is asked for with -1 instead.
constexpr int German = 0;

// A few bytes that make a Windows bitmap as far as the quiz looks at one.
void writePictures(const std::vector<std::string>& names) {
  for (const std::string& n : names) fixture::writeFile(n, "BM" + std::string(60, '\0'));
}

// The picture files have to exist before enterQuizMode, because the opening decides which of them
// can be shown. With pictures false the directory stays as the test prepared it, which is how
// missing files are tried.
void enter(Trainer& t, bool pictures = true) {
  if (pictures) writePictures({"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"});
  t.p.CommandWord = program::CmdQuiz;
  enterQuizMode(t.p);
}

std::string text(Trainer& t, int id) { return t.services.text(QuizWindow, id); }

// Gives the first answer button that is neither the right one nor empty; slot 0 marks a button
// without an entry. With the right answer on 303 it gives 304, otherwise 303. A lesson of one
// entry has no wrong button, and the result is then 0.
int wrongButton(const Trainer& t) {
  for (int id = FirstAnswer; id <= LastAnswer; ++id)
    if (id != t.p.CorrectButton && t.p.AnswerSlots[id - 302] != 0) return id;
  return 0;
}

// The controls are compared by position, so the table also fixes the order in which the window
// creates them. The buttons of the lower row adjoin without gaps: 15 + 41 = 56, 56 + 124 = 180,
// and so on to 513 + 96 = 609. The leave button, id 2, stands between 315 and 317.
TEST(QuizWindow, LayoutAt640x480) {
  Trainer t;
  enter(t);
  const ui::WindowState w = t.services.windowState(QuizWindow);
  EXPECT_EQ(w.title, "Vocarro212 (Vokabel abfragen)");
  EXPECT_EQ(w.outer, (ui::Rect{8, 30, 624, 420}));
  using K = ui::ControlKind;
  const struct {
    int id;
    K kind;
    ui::Rect rect;
    FontId font;
    const char* text;  // nullptr: an entry's text, checked elsewhere
  } expected[] = {
      {300, K::Group, {5, 5, 400, 60}, FontId::Ui, " Frage :  "},
      {301, K::Button, {15, 30, 380, 30}, FontId::Ui, nullptr},
      {302, K::Group, {5, 70, 400, 272}, FontId::Ui, " Antwort : "},
      {303, K::Button, {15, 96, 380, 30}, FontId::Ui, nullptr},
      {304, K::Button, {15, 126, 380, 30}, FontId::Ui, nullptr},
      {305, K::Button, {15, 156, 380, 30}, FontId::Ui, nullptr},
      {306, K::Button, {15, 186, 380, 30}, FontId::Ui, nullptr},
      {307, K::Button, {15, 216, 380, 30}, FontId::Ui, nullptr},
      {308, K::Button, {15, 246, 380, 30}, FontId::Ui, nullptr},
      {309, K::Button, {15, 276, 380, 30}, FontId::Ui, nullptr},
      {310, K::Button, {15, 306, 380, 30}, FontId::Ui, nullptr},
      {311, K::Button, {15, 365, 41, 30}, FontId::Ui, " &> "},
      {312, K::Button, {56, 365, 124, 30}, FontId::Ui, "Thaischrift"},
      {313, K::Button, {180, 365, 124, 30}, FontId::Ui, "Deutsch/Thai"},
      {314, K::Button, {304, 365, 96, 30}, FontId::Ui, "L\xF6sung"},
      {315, K::Button, {400, 365, 113, 30}, FontId::Ui, "Lektion Laden"},
      {2, K::Button, {513, 365, 96, 30}, FontId::Ui, "Ende"},
      {317, K::Group, {410, 5, 97, 60}, FontId::Ui, " Richtig : "},
      {318, K::Static, {420, 32, 67, 28}, FontId::Ui, "0"},
      {319, K::Group, {512, 5, 97, 60}, FontId::Ui, " Falsch : "},
      {320, K::Static, {522, 32, 67, 28}, FontId::Ui, "0"},
      {321, K::Group, {410, 70, 199, 77}, FontId::Ui, " Lektion : "},
      {322, K::Static, {420, 93, 184, 38}, FontId::Ui, "001 : Test "},
      {323, K::Picture, {420, 157, 180, 180}, FontId::System, ""},
  };
  ASSERT_EQ(w.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const ui::ControlState& c = w.controls[i];
    EXPECT_EQ(c.id, expected[i].id) << i;
    EXPECT_EQ(c.kind, expected[i].kind) << c.id;
    EXPECT_EQ(c.rect, expected[i].rect) << c.id;
    EXPECT_EQ(c.font, expected[i].font) << c.id;
    if (expected[i].text) {
      EXPECT_EQ(c.text, expected[i].text) << c.id;
    }
    // The focus starts on the question button and nowhere else.
    EXPECT_EQ(c.focused, c.id == 301) << c.id;
    EXPECT_FALSE(c.disabled) << c.id;
  }
  EXPECT_EQ(t.services.picture(QuizWindow, PictureField), "LEER.BMP");
}

TEST(QuizWindow, PicturesAreShownOnlyFromBitmapFiles) {
  fixture::TempDir dir;
  // The first two bytes decide: one byte is too short, "MB" has them the wrong way round, and "BM"
  // with nothing behind it is already enough.
  const struct {
    const char* bytes;  // nullptr: no file
    bool shown;
  } cases[] = {{nullptr, false}, {"", false}, {"B", false}, {"MB....", false}, {"BM", true}, {"BM\x36\x00\x00", true}};
  for (const auto& c : cases) {
    // Clears away the file of the case before, so that a case without bytes finds none, wherever
    // it stands in the table.
    std::remove("P.BMP");
    if (c.bytes) fixture::writeFile("P.BMP", c.bytes);
    EXPECT_EQ(loadPicture("P.BMP"), c.shown ? "P.BMP" : "") << (c.bytes ? c.bytes : "(missing)");
  }
}

// A picture that is no regular file, or larger than a bitmap for a 180-pixel field can
// sensibly be, shows nothing, as a missing one does, and never stops the program.
TEST(QuizWindow, HostilePicturesShowNothing) {
  using namespace fixture;
  TempDir dir;
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"a FIFO", [] { makeFifo("LEER.BMP"); }},
      {"a link to /dev/zero", [] { linkToZeros("LEER.BMP"); }},
      {"a sparse GiB that begins like a bitmap", [] { makeSparse("LEER.BMP", std::int64_t{1} << 30, "BM"); }},
  };
  for (const auto& c : cases) {
    c.make();
    // The prefix tells the expected empty picture name, which gives "shown: ", from a run that
    // came back with no text at all.
    EXPECT_EQ(boundedRun([] { return "shown: " + loadPicture("LEER.BMP"); }), "shown: ") << c.what;
  }
  // The limit is inclusive: a file of exactly MaxPictureBytes still counts as a picture.
  makeSparse("LEER.BMP", MaxPictureBytes, "BM");
  EXPECT_EQ(loadPicture("LEER.BMP"), "LEER.BMP");
}

TEST(QuizWindow, MissingPicturesShowNothing) {
  Trainer t;
  writePictures({"RICHTIG.BMP"});
  enter(t, false);
  // A picture that can be shown keeps its file name here, and one that cannot is held as an empty
  // name. Each of the three is decided separately, so one missing file does not hide the others.
  EXPECT_EQ(t.p.RightPicture, "RICHTIG.BMP");
  EXPECT_EQ(t.p.WrongPicture, "");
  EXPECT_EQ(t.p.EmptyPicture, "");
  EXPECT_EQ(t.trace.take("picture"), (std::vector<std::string>{"picture 323 none"}));
  // The wrong answer still sets the field, now to no picture, so nothing from an earlier state
  // stays in it.
  t.click(handleQuizEvent, wrongButton(t));
  EXPECT_EQ(t.trace.take("picture"), (std::vector<std::string>{"picture 323 none"}));
  // Two changes: the picture for the right answer, then the field of the next question, which is
  // empty because LEER.BMP is missing.
  t.click(handleQuizEvent, t.p.CorrectButton);
  EXPECT_EQ(t.trace.take("picture"), (std::vector<std::string>{"picture 323 RICHTIG.BMP", "picture 323 none"}));
  // A later opening looks at the files anew.
  writePictures({"FALSCH.BMP", "LEER.BMP"});
  // Turns the situation round, so that a name kept from the first opening would show up in the
  // checks below.
  std::remove("RICHTIG.BMP");
  enter(t, false);
  EXPECT_EQ(t.p.RightPicture, "");
  EXPECT_EQ(t.p.WrongPicture, "FALSCH.BMP");
  EXPECT_EQ(t.p.EmptyPicture, "LEER.BMP");
}

// The question's entry on one of the first seven buttons, the eight answers distinct, every
// caption the lower side of its entry.
TEST(QuizWindow, AnswersOverManySeeds) {
  // With nine or more entries all eight buttons are filled and at least one entry is left out, so
  // the choice of wrong answers matters here.
  for (int entries : {9, 10, 40, 100}) {
    std::set<int> correctButtons;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
      Trainer t(entries, seed);
      enter(t);
      for (int question = 0; question < 4; ++question) {
        const int q = t.p.QuestionEntry;
        ASSERT_GE(q, 1);
        ASSERT_LE(q, entries);
        EXPECT_EQ(text(t, QuestionButton), entryText("ph", German, q));
        // The range ends at 309, not at LastAnswer: the eighth button, 310, never carries the
        // right answer.
        ASSERT_GE(t.p.CorrectButton, 303);
        ASSERT_LE(t.p.CorrectButton, 309);
        correctButtons.insert(t.p.CorrectButton);
        std::set<int> answers;
        int carriers = 0;
        for (int k = 1; k <= 8; ++k) {
          const int a = t.p.AnswerSlots[k];
          ASSERT_GE(a, 1);
          ASSERT_LE(a, entries);
          answers.insert(a);
          if (a == q) {
            ++carriers;
            // The slot that holds the question's entry and CorrectButton must name the same
            // button; for slot 3 that is 302 + 3 = 305.
            EXPECT_EQ(302 + k, t.p.CorrectButton);
          }
          EXPECT_EQ(text(t, 302 + k), entryText("w", German, a));
          EXPECT_FALSE(t.control(QuizWindow, 302 + k).disabled);
        }
        EXPECT_EQ(answers.size(), 8u) << "seed " << seed;
        EXPECT_EQ(carriers, 1) << "seed " << seed;
        // Skipping draws the next question without judging, so one Trainer gives four draws.
        t.click(handleQuizEvent, 311);
      }
    }
    // 80 seeds with 4 questions make 320 draws for each lesson size, enough for every one of the
    // seven places to turn up. The seeds are fixed, so the outcome is the same on every run.
    EXPECT_EQ(correctButtons, (std::set<int>{303, 304, 305, 306, 307, 308, 309})) << entries;
  }
}

TEST(QuizWindow, ShortLessonsOfferWhatTheyHave) {
  // Up to eight entries the whole lesson fits on the buttons. The two sizes at the end differ in
  // one point: with 8 entries button 310 is filled as well, yet it is still not a place for the
  // right answer.
  for (int entries : {0, 1, 2, 5, 7, 8}) {
    std::set<int> positions;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      Trainer t(entries, seed);
      enter(t);
      // A full round and more, so that every question of the lesson gets drawn.
      for (int answer = 0; answer < 2 * entries + 2; ++answer) {
        const int q = t.p.QuestionEntry;
        EXPECT_EQ(t.control(QuizWindow, QuestionButton).disabled, entries == 0);
        std::set<int> offered;
        for (int k = 1; k <= 8; ++k) {
          const int a = t.p.AnswerSlots[k];
          const ui::ControlState c = t.control(QuizWindow, 302 + k);
          // The filled buttons come first without a gap: with 5 entries slots 1 to 5 hold entries,
          // while 6 to 8 hold 0 and are disabled with no caption.
          if (k <= entries) {
            offered.insert(a);
            EXPECT_FALSE(c.disabled);
            EXPECT_EQ(c.text, entryText("w", German, a));
          } else {
            EXPECT_EQ(a, 0);
            EXPECT_TRUE(c.disabled);
            EXPECT_EQ(c.text, "");
          }
        }
        std::set<int> all;
        for (int e = 1; e <= entries; ++e) all.insert(e);
        EXPECT_EQ(offered, all) << entries << " seed " << seed;
        // An empty lesson still opens the window, with question 0 and no caption. There is no
        // right button to click, so the loop ends here.
        if (entries == 0) {
          EXPECT_EQ(q, 0);
          EXPECT_EQ(text(t, QuestionButton), "");
          break;
        }
        const int position = t.p.CorrectButton - 302;
        ASSERT_GE(position, 1);
        // The right answer can stand on as many places as there are entries, but on no more than
        // seven: 5 entries give places 1 to 5, and 8 entries give 1 to 7.
        ASSERT_LE(position, std::min(entries, 7));
        EXPECT_EQ(t.p.AnswerSlots[position], q);
        positions.insert(position);
        t.click(handleQuizEvent, t.p.CorrectButton);
      }
    }
    std::set<int> allPositions;
    // For an empty lesson this adds nothing, which matches the positions set that the early break
    // left empty.
    for (int k = 1; k <= std::min(entries, 7); ++k) allPositions.insert(k);
    EXPECT_EQ(positions, allPositions) << entries;
  }
}

// What a screen reader is told: the question's Thai side as script and transcription, the
// picture field's state in words, the skip button's purpose; answers on the native side say
// their caption. After the direction toggle the answers carry the Thai names instead.
// A lesson without transcription in the default display: every question and every answer
// shows the Thai script in the Thai font, none is blank, in both directions.
TEST(QuizWindow, WithoutTranscriptionTheThaiScriptIsShown) {
  Trainer t(20);
  // Empties fields 1, 5, 9 and 13 of every entry, the transcriptions. It has to happen before
  // enter, which draws the first question and writes the captions.
  for (int e = 1; e <= 20; ++e)
    for (int g = 0; g < 4; ++g) t.p.LessonEntries[e].field[1 + 4 * g].clear();
  // The display mode still asks for transcription, so the script seen below comes from the missing
  // transcription and not from the toggle.
  ASSERT_EQ(t.p.ThaiDisplayMode, "ThaiLautschrift");
  enter(t);
  EXPECT_EQ(t.services.text(QuizWindow, QuestionButton), entryText("thai", -1, t.p.QuestionEntry));
  EXPECT_EQ(t.control(QuizWindow, QuestionButton).font, FontId::Thai);
  t.click(handleQuizEvent, DirectionToggle);
  for (int k = 1; k <= 8; ++k) {
    const int id = FirstAnswer - 1 + k;
    EXPECT_EQ(t.services.text(QuizWindow, id), entryText("thai", -1, t.p.AnswerSlots[k])) << k;
    EXPECT_EQ(t.control(QuizWindow, id).font, FontId::Thai) << k;
  }
  // The font follows what a button shows, so the question button gives up the Thai font once it
  // carries the German word.
  EXPECT_EQ(t.control(QuizWindow, QuestionButton).font, FontId::Ui) << "the German question";
}

TEST(QuizWindow, WhatAScreenReaderIsTold) {
  Trainer t(20);
  enter(t);
  auto said = [&t](int id) { return t.control(QuizWindow, id).spokenName; };
  // Builds the expected name of a Thai side: the script first, then the transcription in brackets.
  auto thai = [](int e) { return entryText("thai", -1, e) + " (" + entryText("ph", 0, e) + ")"; };
  EXPECT_EQ(said(PictureField), "offene Frage");
  EXPECT_EQ(said(SkipButton), "nächste Frage");
  EXPECT_EQ(said(QuestionButton), thai(t.p.QuestionEntry));
  // An empty spoken name means that the button has nothing to add to its caption.
  for (int id = FirstAnswer; id <= LastAnswer; ++id) EXPECT_EQ(said(id), "") << id;
  t.click(handleQuizEvent, wrongButton(t));
  EXPECT_EQ(said(PictureField), "falsch");
  t.click(handleQuizEvent, t.p.CorrectButton);
  // The right answer has already brought the next question, so the field is back to its open state
  // by the time the click returns.
  EXPECT_EQ(said(PictureField), "offene Frage");
  t.click(handleQuizEvent, DirectionToggle);
  EXPECT_EQ(said(QuestionButton), "");
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(said(FirstAnswer - 1 + k), thai(t.p.AnswerSlots[k])) << k;
}

TEST(QuizWindow, WrongThenRightAnswer) {
  Trainer t(20);
  enter(t);
  const int q = t.p.QuestionEntry;
  const auto slots = t.p.AnswerSlots;
  // Drawing a question marks its entry as done at once. A wrong answer takes the mark away again,
  // which puts the entry back into the pool.
  ASSERT_TRUE(t.p.DoneMarks[q]);
  t.trace.take();
  // The second wrong try counts like the first, and question, slots and right button stay as they
  // are until the right answer comes.
  for (int wrong = 1; wrong <= 2; ++wrong) {
    t.click(handleQuizEvent, wrongButton(t));
    // A screen reader is told the verdict with both counts, once the focus is back on the question.
    EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"beep", "picture 323 FALSCH.BMP",
                                                        "announce \"falsch. Richtig: 0, Falsch: " +
                                                            std::to_string(wrong) + "\""}));
    EXPECT_EQ(t.p.WrongCount, wrong);
    EXPECT_EQ(text(t, WrongCountField), std::to_string(wrong));
    EXPECT_EQ(text(t, RightCountField), "0");
    EXPECT_EQ(t.p.QuestionEntry, q);
    EXPECT_EQ(t.p.AnswerSlots, slots);
    EXPECT_FALSE(t.p.DoneMarks[q]);
    EXPECT_TRUE(t.control(QuizWindow, QuestionButton).focused);
  }
  t.click(handleQuizEvent, t.p.CorrectButton);
  // The order matters to the learner: the picture for the right answer must stand during the
  // pause, and the empty one may replace it only afterwards. The verdict is announced last, when
  // the next question is already shown.
  EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"picture 323 RICHTIG.BMP", "pause 660", "picture 323 LEER.BMP",
                                                      "announce \"richtig. Richtig: 1, Falsch: 2\""}));
  EXPECT_EQ(t.p.RightCount, 1);
  EXPECT_EQ(text(t, RightCountField), "1");
  EXPECT_EQ(text(t, WrongCountField), "2");
  // A right answer after wrong tries counts, but its entry stays in the pool.
  EXPECT_FALSE(t.p.DoneMarks[q]);
  EXPECT_TRUE(t.p.DoneMarks[t.p.QuestionEntry]);
  EXPECT_TRUE(t.control(QuizWindow, QuestionButton).focused);
}

TEST(QuizWindow, EachVerdictIsAnnouncedWithTheCountsInTheInterfaceLanguage) {
  const struct {
    const char* language;
    const char *wrong, *right;
  } cases[] = {
      {"D", "falsch. Richtig: 0, Falsch: 1", "richtig. Richtig: 1, Falsch: 1"},
      {"F", "faux. correct: 0, faux: 1", "correct. correct: 1, faux: 1"},
      {"GB", "wrong. correct: 0, wrong: 1", "correct. correct: 1, wrong: 1"},
      {"NL", "fout. juist: 0, fout: 1", "juist. juist: 1, fout: 1"},
  };
  for (const auto& c : cases) {
    Trainer t(20);
    // The language and its texts are set before the window opens, so that the whole session runs
    // in one language.
    t.p.UiLanguage = c.language;
    texts::loadInterfaceTexts(t.p.texts, t.p.UiLanguage);
    enter(t);
    t.click(handleQuizEvent, wrongButton(t));
    t.click(handleQuizEvent, t.p.CorrectButton);
    // Skipping, the solution and an answer after it judge nothing and announce nothing.
    t.click(handleQuizEvent, SkipButton);
    t.click(handleQuizEvent, SolutionButton);
    t.click(handleQuizEvent, t.p.CorrectButton);
    // The list covers the whole session, so exactly two entries also prove that the three later
    // clicks announced nothing.
    EXPECT_EQ(t.services.announcements(),
              (std::vector<std::pair<int, std::string>>{{QuizWindow, c.wrong}, {QuizWindow, c.right}}))
        << c.language;
  }
}

TEST(QuizWindow, RightAnswerAtTheFirstTryKeepsItsEntryOutOfTheRound) {
  Trainer t(12, 4);
  enter(t);
  std::set<int> asked;
  // Eleven of the twelve entries are answered. The twelfth right answer would end the round and
  // set RightCount back to 0, and the count could not be checked below.
  for (int i = 0; i < 11; ++i) {
    const int q = t.p.QuestionEntry;
    // insert reports false in second when the entry was asked before, which is how a repeat within
    // the round is noticed.
    EXPECT_TRUE(asked.insert(q).second) << "entry " << q << " asked twice";
    t.click(handleQuizEvent, t.p.CorrectButton);
    EXPECT_TRUE(t.p.DoneMarks[q]);
  }
  EXPECT_EQ(t.p.RightCount, 11);
}

TEST(QuizWindow, SolutionThenRightAnswerCountsNothing) {
  Trainer t(20, 9);
  enter(t);
  const int q = t.p.QuestionEntry;
  t.trace.take();
  t.click(handleQuizEvent, 314);
  EXPECT_EQ(t.p.SolutionShownEntry, q);
  EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"picture 323 LEER.BMP"}));
  // The solution is shown by moving the focus to the right button; the question stays open until
  // that button is clicked.
  EXPECT_TRUE(t.control(QuizWindow, t.p.CorrectButton).focused);
  t.click(handleQuizEvent, t.p.CorrectButton);
  // The only line is the empty picture of the next question: no picture for a right answer, no
  // pause and no announcement.
  EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"picture 323 LEER.BMP"}));
  EXPECT_EQ(t.p.RightCount, 0);
  EXPECT_EQ(t.p.WrongCount, 0);
  EXPECT_EQ(text(t, RightCountField), "0");
  EXPECT_EQ(t.p.SolutionShownEntry, 0);
  // An entry whose solution was shown goes back into the pool, as after a wrong answer, and can be
  // asked again in this round.
  EXPECT_FALSE(t.p.DoneMarks[q]);
  EXPECT_TRUE(t.p.DoneMarks[t.p.QuestionEntry]);
}

TEST(QuizWindow, ShownSolutionBelongsToTheEntryUntilItIsAnswered) {
  Trainer t(9, 2);
  enter(t);
  const int q = t.p.QuestionEntry;
  // The question on screen is still q at this point, so the loop after it has to skip once before
  // it first compares.
  t.click(handleQuizEvent, 314);
  // Skipped and drawn again later: the right answer still counts nothing.
  do t.click(handleQuizEvent, 311);
  while (t.p.QuestionEntry != q);
  EXPECT_EQ(t.p.SolutionShownEntry, q);
  t.click(handleQuizEvent, t.p.CorrectButton);
  EXPECT_EQ(t.p.RightCount, 0);
  EXPECT_EQ(t.p.SolutionShownEntry, 0);
  // The entry went back into the pool with the answer above, so skipping meets it again.
  // SolutionShownEntry is 0 by now, and the same right answer counts.
  do t.click(handleQuizEvent, 311);
  while (t.p.QuestionEntry != q);
  t.click(handleQuizEvent, t.p.CorrectButton);
  EXPECT_EQ(t.p.RightCount, 1);
}

TEST(QuizWindow, SkipCountsNothingAndTheEntryComesAgain) {
  Trainer t(9, 11);
  enter(t);
  const int q = t.p.QuestionEntry;
  t.trace.take();
  t.click(handleQuizEvent, 311);
  EXPECT_EQ(t.trace.take("picture"), (std::vector<std::string>{"picture 323 LEER.BMP"}));
  EXPECT_FALSE(t.p.DoneMarks[q]);
  // Neither count falls below 0, so a sum of 0 means that both are 0.
  EXPECT_EQ(t.p.RightCount + t.p.WrongCount, 0);
  EXPECT_TRUE(t.control(QuizWindow, QuestionButton).focused);
  bool again = false;
  // The draw is random, so the entry may take a while to return; the limit of 100 skips lets the
  // test fail instead of running on for ever.
  for (int i = 0; i < 100 && !again; ++i) {
    t.click(handleQuizEvent, 311);
    again = t.p.QuestionEntry == q;
  }
  EXPECT_TRUE(again);
  EXPECT_EQ(text(t, RightCountField), "0");
  EXPECT_EQ(text(t, WrongCountField), "0");
}

TEST(QuizWindow, TenthRightAnswerEndsTheRound) {
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    Trainer t(10, seed);
    enter(t);
    // The entry missed here stays in the pool even when it is answered rightly afterwards. The ten
    // right answers therefore need not be ten different entries: the round ends when RightCount
    // reaches the size of the lesson, not when all entries are marked.
    t.click(handleQuizEvent, wrongButton(t));
    for (int right = 1; right <= 9; ++right) t.click(handleQuizEvent, t.p.CorrectButton);
    EXPECT_EQ(t.p.RightCount, 9);
    // Nine right answers and one wrong make ten judged answers, yet the round goes on, since wrong
    // answers do not bring its end nearer.
    EXPECT_TRUE(t.trace.take("alert").empty());
    t.trace.take();
    t.click(handleQuizEvent, t.p.CorrectButton);
    const std::vector<std::string> expected = {
        "picture 323 RICHTIG.BMP", "pause 660",
        "alert 4 \"Sie haben soeben alle Fragen der Lektion beantwortet\"", "picture 323 LEER.BMP",
        // The counts as they stood at the answer, not as the new round sets them.
        "announce \"richtig. Richtig: 10, Falsch: 1\""};
    EXPECT_EQ(t.trace.take(), expected) << seed;
    EXPECT_EQ(t.p.RightCount, 0);
    EXPECT_EQ(t.p.WrongCount, 0);
    EXPECT_EQ(text(t, RightCountField), "0");
    EXPECT_EQ(text(t, WrongCountField), "0");
    // Only the new question is out of the pool.
    for (int e = 1; e <= 10; ++e) EXPECT_EQ(t.p.DoneMarks[e], e == t.p.QuestionEntry) << e;
  }
}

TEST(QuizWindow, TogglesKeepTheSameEntries) {
  // Each toggle flips one setting, and a second press flips it back. After 312 and 313 the
  // question is the German word and the answers are Thai script. Both captions name what the next
  // press would give: while transcription is shown, the display button reads "Thaischrift".
  const struct {
    std::vector<int> presses;
    const char* question;  // entry q
    FontId questionFont;
    const char* answer;  // the right answer
    FontId answerFont;
    const char* displayCaption;
    const char* directionCaption;
  } cases[] = {
      {{}, "ph", FontId::Ui, "w", FontId::Ui, "Thaischrift", "Deutsch/Thai"},
      {{312}, "thai", FontId::Thai, "w", FontId::Ui, "Thai-Lautschrift", "Deutsch/Thai"},
      {{313}, "w", FontId::Ui, "ph", FontId::Ui, "Thaischrift", "Thai/Deutsch"},
      {{312, 313}, "w", FontId::Ui, "thai", FontId::Thai, "Thai-Lautschrift", "Thai/Deutsch"},
      {{312, 313, 313}, "thai", FontId::Thai, "w", FontId::Ui, "Thai-Lautschrift", "Deutsch/Thai"},
      {{312, 312}, "ph", FontId::Ui, "w", FontId::Ui, "Thaischrift", "Deutsch/Thai"},
  };
  for (const auto& c : cases) {
    Trainer t(15, 6);
    enter(t);
    // Gives the window a count of 1 and the FALSCH picture first, so that a toggle which reset
    // either would be noticed.
    t.click(handleQuizEvent, wrongButton(t));
    const int q = t.p.QuestionEntry, correct = t.p.CorrectButton;
    const auto slots = t.p.AnswerSlots;
    for (int press : c.presses) t.click(handleQuizEvent, press);
    const std::string what = std::to_string(c.presses.size()) + " presses";
    EXPECT_EQ(t.p.QuestionEntry, q) << what;
    EXPECT_EQ(t.p.CorrectButton, correct) << what;
    EXPECT_EQ(t.p.AnswerSlots, slots) << what;
    // The script has no language index, so only the other two sides are looked up with German.
    auto sideText = [](const char* side, int e) { return entryText(side, std::string(side) == "thai" ? -1 : German, e); };
    EXPECT_EQ(text(t, QuestionButton), sideText(c.question, q)) << what;
    EXPECT_EQ(t.control(QuizWindow, QuestionButton).font, c.questionFont) << what;
    EXPECT_EQ(text(t, correct), sideText(c.answer, q)) << what;
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(text(t, 302 + k), sideText(c.answer, slots[k])) << what;
      EXPECT_EQ(t.control(QuizWindow, 302 + k).font, c.answerFont) << what;
    }
    EXPECT_EQ(text(t, 312), c.displayCaption) << what;
    EXPECT_EQ(text(t, 313), c.directionCaption) << what;
    EXPECT_TRUE(t.control(QuizWindow, QuestionButton).focused) << what;
    // The counts and the picture stay as the wrong answer left them.
    EXPECT_EQ(text(t, WrongCountField), "1") << what;
    EXPECT_EQ(t.services.picture(QuizWindow, PictureField), "FALSCH.BMP") << what;
  }
}

TEST(QuizWindow, QuestionButtonSpeaksTheQuestion) {
  Trainer t(12, 8);
  enter(t);
  const auto before = t.services.windowState(QuizWindow);
  t.trace.take();
  t.click(handleQuizEvent, QuestionButton);
  const auto plays = t.trace.take("play");
  ASSERT_EQ(plays.size(), 1u);
  const int q = t.p.QuestionEntry;
  // The space after the number keeps entry 1 from matching a line for entry 12. The end of the
  // line is compared with the size of that entry's clip.
  EXPECT_TRUE(plays[0].starts_with("play " + std::to_string(q) + " ")) << plays[0];
  EXPECT_TRUE(plays[0].ends_with(" " + std::to_string(testing::clipBytes(q)))) << plays[0];
  const auto after = t.services.windowState(QuizWindow);
  for (std::size_t i = 0; i < after.controls.size(); ++i) EXPECT_EQ(after.controls[i].text, before.controls[i].text);
}

TEST(QuizWindow, LeavingAndLoadingALesson) {
  const struct {
    const char* how;
    const char* command;
    const char* opened;
  } cases[] = {
      {"button", "", "opened start panel"},
      {"escape", "", "opened start panel"},
      {"close", "", "opened start panel"},
      {"load", "laden+abfragen", "opened lesson choice"},
  };
  for (const auto& c : cases) {
    Trainer t;
    enter(t);
    t.trace.take();
    const std::string how = c.how;
    // The key and the closing of the window are no button clicks, so each way is queued on the
    // services here and fetched once with waitEvent below.
    if (how == "button") t.services.click(2);
    if (how == "escape") t.services.key("Escape");
    if (how == "close") t.services.close();
    if (how == "load") t.services.click(315);
    handleQuizEvent(t.p, t.services.waitEvent());
    EXPECT_EQ(t.p.CommandWord, c.command) << how;
    EXPECT_FALSE(t.services.isOpen(QuizWindow)) << how;
    // The quiz window is closed before the next one opens. No "wrote" line appears between the
    // two, since no question was answered and the save had nothing to write.
    EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"close 3", c.opened})) << how;
  }
}

}  // namespace
}  // namespace trainer
