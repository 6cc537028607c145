#include "lessons/lesson_choice.h"

#include <gtest/gtest.h>

#include "testing/hostile_files.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"
#include "ui/script/script_runner.h"

namespace lessons {
namespace {

using fixture::writeFile;
using fixture::header;
using fixture::lesson;

void writeLessons(std::initializer_list<int> numbers) {
  for (int n : numbers) writeFile(core::zeroPadded(n, 3) + ".DAT", lesson(core::zeroPadded(n, 3), n));
}

TEST(LessonChoiceLayout, FollowsTheScreen) {
  const struct {
    int W, H;
    ui::Rect window, list, cancel;
  } cases[] = {
      {640, 480, {78, 40, 484, 400}, {5, 5, 464, 333}, {5, 340, 464, 30}},
      {800, 600, {97, 50, 606, 500}, {5, 5, 586, 416}, {5, 435, 586, 35}},
      {1024, 768, {124, 64, 775, 640}, {5, 5, 755, 533}, {5, 568, 755, 42}},
  };
  for (const auto& c : cases) {
    const LessonChoiceLayout l = lessonChoiceLayout(c.W, c.H);
    EXPECT_EQ(l.window, c.window) << c.W;
    EXPECT_EQ(l.list, c.list) << c.W;
    EXPECT_EQ(l.cancel, c.cancel) << c.W;
  }
}

struct Titles : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  program::Program& p = t.p;
  int filled() const {
    int n = 0;
    for (int k = 1; k <= LessonCount; ++k) n += !p.LessonTitles[k].empty();
    return n;
  }
};

TEST_F(Titles, StopAtTheFirstMissingLesson) {
  writeLessons({1, 2, 10});
  p.UiLanguage = "F";
  buildLessonTitles(p);
  EXPECT_EQ(p.LessonTitles[1], "001 : Le\xE7on 001");
  EXPECT_EQ(p.LessonTitles[2], "002 : Le\xE7on 002");
  EXPECT_EQ(p.LessonTitles[10], "");
  EXPECT_EQ(filled(), 2);
  EXPECT_EQ(p.LessonStem, "003");
}

TEST_F(Titles, InEachLanguage) {
  writeLessons({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const struct {
    const char* language;
    const char* title12;
  } cases[] = {{"D", "012 : Lektion 012"}, {"F", "012 : Le\xE7on 012"}, {"GB", "012 : Lesson 012"}, {"NL", "012 : Les 012"}};
  for (const auto& c : cases) {
    p.UiLanguage = c.language;
    buildLessonTitles(p);
    EXPECT_EQ(p.LessonTitles[12], c.title12) << c.language;
    EXPECT_EQ(filled(), 12) << c.language;
    EXPECT_EQ(p.LessonStem, "013");
  }
  // With no known language the titles stay as they were.
  p.UiLanguage = "XX";
  buildLessonTitles(p);
  EXPECT_EQ(p.LessonTitles[12], "012 : Les 012");
}

TEST_F(Titles, BlankTitleAndTrimming) {
  writeFile("001.DAT", header("", "", "", ""));
  writeFile("002.DAT", header("   Farben  ", "x", "x", "x"));
  buildLessonTitles(p);
  EXPECT_EQ(p.LessonTitles[1], "001 : ");
  EXPECT_EQ(p.LessonTitles[2], "002 : Farben");
}

TEST_F(Titles, AllLessonsPresent) {
  const std::string bytes = header("T", "T", "T", "T");
  for (int n = 1; n <= LessonCount; ++n) writeFile(core::zeroPadded(n, 3) + ".DAT", bytes);
  writeFile("256.DAT", bytes);
  buildLessonTitles(p);
  EXPECT_EQ(filled(), 255);
  EXPECT_EQ(p.LessonTitles[255], "255 : T");
  EXPECT_EQ(p.LessonTitles[256], "");
  EXPECT_EQ(p.LessonStem, "255");
}

// A lesson whose title record cannot be read is damaged: the list ends there, as at a
// missing lesson, with one message that names the file and says so, also when the list is
// built again for another language; the lessons before it stay listed and usable. The list
// is built before the texts of the language are loaded, and the message is in that language
// all the same.
TEST_F(Titles, ADamagedLessonEndsTheListWithOneMessage) {
  using namespace fixture;
  const struct {
    const char* what;
    void (*make)();
    const char* language;
    const char* says;
  } cases[] = {
      {"500 bytes", [] { writeFile("002.DAT", std::string(500, ' ')); }, "GB",
       "The lesson file \\\"002.DAT\\\" is damaged: it is shorter than its title record. Vocarro lists only the "
       "lessons before it."},
      {"no bytes", [] { writeFile("002.DAT", ""); }, "D",
       "Die Lektionsdatei \\\"002.DAT\\\" ist beschädigt: sie ist kürzer als ihr Titelsatz. Vocarro zeigt nur die "
       "Lektionen davor an."},
      {"a FIFO", [] { makeFifo("002.DAT"); }, "F",
       "Le fichier de leçon \\\"002.DAT\\\" est endommagé : ce n'est pas un fichier ordinaire. Vocarro n'affiche que "
       "les leçons qui le précèdent."},
      {"a link to /dev/zero", [] { linkToZeros("002.DAT"); }, "NL",
       "Het lesbestand \\\"002.DAT\\\" is beschadigd: het is geen gewoon bestand. Vocarro toont alleen de lessen "
       "ervoor."},
  };
  for (const auto& c : cases) {
    writeLessons({1, 3});
    c.make();
    const std::string result = boundedRun([&] {
      fixture::TestProgram fresh;
      CollectedTrace trace;
      fresh.services.setTrace(&trace);
      fresh.p.UiLanguage = c.language;
      buildLessonTitles(fresh.p);
      fresh.p.UiLanguage = "GB";
      buildLessonTitles(fresh.p);
      std::string seen;
      for (const std::string& line : trace.take("alert")) seen += line + "\n";
      return seen + fresh.p.LessonTitles[1] + "|" + fresh.p.LessonTitles[2] + "|" + fresh.p.LessonTitles[3];
    });
    EXPECT_EQ(result, std::string("alert 1 \"") + c.says + "\"\n001 : Lesson 001||") << c.what;
    std::remove("002.DAT");
  }
}

// A lesson file of more than 256 records (a long collection, a sparse giant) is listed like
// any other and ends nothing: the lessons after it are listed too.
TEST_F(Titles, ALessonOfMoreThan256RecordsIsListed) {
  using namespace fixture;
  writeLessons({1, 3});
  writeFile("002.DAT", lesson("002", 300));
  makeSparse("003.DAT", std::int64_t{1} << 30, lesson("003", 2));
  fixture::TestProgram fresh;
  CollectedTrace trace;
  fresh.services.setTrace(&trace);
  fresh.p.UiLanguage = "GB";
  buildLessonTitles(fresh.p);
  EXPECT_TRUE(trace.take("alert").empty());
  EXPECT_EQ(fresh.p.LessonTitles[2], "002 : Lesson 002");
  EXPECT_EQ(fresh.p.LessonTitles[3], "003 : Lesson 003");
}

struct Choice : Titles {
  static inline std::vector<std::string> entered;
  void SetUp() override {
    entered.clear();
    writeLessons({1, 2, 3});
    writeFile("002.INX", "100\n200\n300\n");
    buildLessonTitles(p);
    p.open.learnMode = [](program::Program& q) { entered.push_back("learn " + q.CommandWord); };
    p.open.quizMode = [](program::Program& q) { entered.push_back("quiz " + q.CommandWord); };
  }
  void open(const std::string& command) {
    p.CommandWord = command;
    openLessonChoice(p);
  }
  void handleAll() {
    while (t.services.hasEvent()) handleLessonChoiceEvent(p, t.services.waitEvent());
  }
};

TEST_F(Choice, WindowHoldsAllRows) {
  open(program::CmdChooseForLearn);
  const ui::WindowState w = t.services.windowState(LessonChoiceWindow);
  EXPECT_EQ(w.title, p.texts.txtLessonChoiceTitle);
  EXPECT_EQ(w.outer, (ui::Rect{78, 40, 484, 400}));
  ASSERT_EQ(w.controls.size(), 2u);
  const ui::ControlState& list = w.controls[0];
  EXPECT_EQ(list.id, LessonList);
  EXPECT_EQ(list.kind, ui::ControlKind::List);
  EXPECT_EQ(list.font, ui::FontId::Ui);
  EXPECT_FALSE(list.focused);
  ASSERT_EQ(list.rows.size(), 255u);
  EXPECT_EQ(list.rows[0], "001 : Lektion 001");
  EXPECT_EQ(list.rows[2], "003 : Lektion 003");
  EXPECT_EQ(list.rows[3], "");
  EXPECT_EQ(list.rows[254], "");
  const ui::ControlState& cancel = w.controls[1];
  EXPECT_EQ(cancel.id, CancelButton);
  EXPECT_EQ(cancel.text, p.texts.txtCancel);
  EXPECT_EQ(cancel.rect, (ui::Rect{5, 340, 464, 30}));
  EXPECT_TRUE(cancel.focused);
  EXPECT_EQ(cancel.font, ui::FontId::Ui);
}

TEST_F(Choice, AClickOnARowEntersTheModeThatLedHere) {
  const struct {
    const std::string& command;
    const char* entered;
  } cases[] = {{program::CmdChooseForLearn, "learn lernen"}, {program::CmdChooseForQuiz, "quiz abfragen"}};
  for (const auto& c : cases) {
    entered.clear();
    p.PageStart = 8;
    open(c.command);
    t.services.select(LessonList, 2);
    handleAll();
    EXPECT_FALSE(t.services.isOpen(LessonChoiceWindow));
    ASSERT_EQ(entered, std::vector<std::string>{c.entered});
    EXPECT_EQ(p.LessonLine, "002 : Lektion 002");
    EXPECT_EQ(p.LessonStem, "002");
    EXPECT_EQ(p.entryCount, 2);
    EXPECT_EQ(p.ClipOffsetTable[2], 300);
    EXPECT_EQ(p.PageStart, 1);
    EXPECT_FALSE(t.services.isOpen(1));
  }
}

TEST_F(Choice, EnterChoosesTheSelectedRowAndArrowsOnlySelect) {
  open(program::CmdChooseForQuiz);
  t.services.click(LessonList);
  t.services.key("Down");
  t.services.key("Down");
  t.services.key("Down");
  t.services.key("Up");
  EXPECT_FALSE(t.services.hasEvent());
  t.services.key("Enter");
  handleAll();
  EXPECT_EQ(entered, std::vector<std::string>{"quiz abfragen"});
  EXPECT_EQ(p.LessonStem, "002");
}

// Without a mouse: the window opens on the cancel button, Tab reaches the list, End goes to
// the last lesson (not the blank rows after it), Up and Home move, Enter chooses; Space and
// Enter on the button at once still cancel.
TEST_F(Choice, TheKeyboardAloneChoosesALesson) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string stem;  // "" for back to the start panel
  } cases[] = {
      {"Tab, End, Enter: the last lesson", {"Tab", "End", "Enter"}, "003"},
      {"Backtab, End, Up, Enter", {"Backtab", "End", "Up", "Enter"}, "002"},
      {"Tab, Down, Enter: the first lesson", {"Tab", "Down", "Enter"}, "001"},
      {"Tab, End, Home, Enter", {"Tab", "End", "Home", "Enter"}, "001"},
      {"Tab, End, Down, Enter: the keys stop at the last lesson", {"Tab", "End", "Down", "Enter"}, "003"},
      {"Tab, Enter: no row yet, nothing happens; Tab, Enter cancels", {"Tab", "Enter", "Tab", "Enter"}, ""},
      {"Enter at once cancels", {"Enter"}, ""},
  };
  for (const auto& c : cases) {
    entered.clear();
    open(program::CmdChooseForLearn);
    for (const std::string& key : c.keys) ASSERT_TRUE(t.services.key(key)) << key;
    handleAll();
    EXPECT_FALSE(t.services.isOpen(LessonChoiceWindow)) << c.what;
    if (c.stem.empty()) {
      EXPECT_TRUE(entered.empty()) << c.what;
      EXPECT_EQ(p.CommandWord, "") << c.what;
      EXPECT_TRUE(t.services.isOpen(1)) << c.what;
    } else {
      EXPECT_EQ(entered, std::vector<std::string>{"learn lernen"}) << c.what;
      EXPECT_EQ(p.LessonStem, c.stem) << c.what;
    }
  }
}

TEST_F(Choice, WithoutTheTrainerTheLessonLoadsAndTheStartPanelReturns) {
  p.open.learnMode = nullptr;
  open(program::CmdChooseForLearn);
  t.services.select(LessonList, 3);
  handleAll();
  EXPECT_EQ(p.CommandWord, "");
  EXPECT_EQ(p.entryCount, 3);
  EXPECT_TRUE(t.services.isOpen(1));
}

TEST_F(Choice, BlankRowsAndMissingFilesLeadBackToTheStartPanel) {
  const struct {
    const char* what;
    int row;
    bool removeFile;
  } cases[] = {{"blank row", 200, false}, {"no row selected", 0, false}, {"file gone since the list was built", 1, true}};
  for (const auto& c : cases) {
    entered.clear();
    p.entryCount = 0;
    if (c.removeFile) std::remove("001.DAT");
    open(program::CmdChooseForLearn);
    if (c.row > 0) {
      t.services.select(LessonList, c.row);
    } else {
      t.services.click(LessonList);
      handleLessonChoiceEvent(p, ui::Event{ui::EventKind::Command, LessonChoiceWindow, LessonList});
    }
    handleAll();
    EXPECT_EQ(p.CommandWord, "") << c.what;
    EXPECT_TRUE(t.services.isOpen(1)) << c.what;
    EXPECT_FALSE(t.services.isOpen(LessonChoiceWindow)) << c.what;
    EXPECT_TRUE(entered.empty()) << c.what;
    EXPECT_EQ(p.entryCount, 0) << c.what;
    t.services.closeWindow(1);
  }
}

TEST_F(Choice, ABlankTitleRowLoadsItsLesson) {
  writeFile("004.DAT", header("", "", "", "") + fixture::entry(1));
  buildLessonTitles(p);
  open(program::CmdChooseForLearn);
  t.services.select(LessonList, 4);
  handleAll();
  EXPECT_EQ(p.LessonLine, "004 : ");
  EXPECT_EQ(p.entryCount, 1);
  EXPECT_EQ(entered, std::vector<std::string>{"learn lernen"});
}

TEST_F(Choice, EscapeCancelAndCloseBoxGoBack) {
  for (const char* how : {"Escape", "cancel", "close box"}) {
    open(program::CmdChooseForQuiz);
    const std::string h = how;
    if (h == "Escape") t.services.key("Escape");
    if (h == "cancel") t.services.click(CancelButton);
    if (h == "close box") t.services.close();
    handleAll();
    EXPECT_EQ(p.CommandWord, "") << how;
    EXPECT_FALSE(t.services.isOpen(LessonChoiceWindow)) << how;
    EXPECT_TRUE(t.services.isOpen(1)) << how;
    EXPECT_TRUE(entered.empty()) << how;
    t.services.closeWindow(1);
  }
}

TEST_F(Choice, TheEventThatOpenedTheWindowChangesNothing) {
  open(program::CmdChooseForLearn);
  for (int id : {101, 102, 216, 315}) handleLessonChoiceEvent(p, ui::Event{ui::EventKind::Command, 1, id});
  EXPECT_TRUE(t.services.isOpen(LessonChoiceWindow));
  EXPECT_EQ(p.CommandWord, program::CmdChooseForLearn);
}

}  // namespace
}  // namespace lessons
