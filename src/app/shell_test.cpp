#include "app/shell.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/start_panel.h"
#include "core/files.h"
#include "progress/progress_store.h"
#include "testing/test_program.h"
#include "testing/temp_dir.h"

namespace app {
namespace {

TEST(FontTable, RowFromTheSmallerOfWidthAndFourThirdsOfHeightWeightFromWidth) {
  const struct {
    int W, H;
    FontSizes sizes;
  } cases[] = {
      // 4:3 screens: the row of their width.
      {320, 240, {26, 10, 400, 16, 0, 500}},
      {640, 480, {26, 10, 400, 16, 0, 500}},
      {800, 600, {33, 13, 400, 18, 0, 600}},
      {1024, 768, {44, 16, 400, 26, 0, 400}},
      {1152, 864, {44, 16, 400, 26, 0, 400}},
      {1280, 960, {63, 20, 400, 35, 0, 400}},
      {2560, 1920, {63, 20, 400, 35, 0, 400}},
      // Wide screens: the sizes of the row their height holds (4 x 768 / 3 = 1024,
      // 4 x 900 / 3 = 1200, 4 x 1080 / 3 = 1440), the weight of their width's row.
      {1366, 768, {44, 16, 400, 26, 0, 400}},
      {1280, 720, {33, 13, 400, 18, 0, 400}},
      {1920, 1080, {63, 20, 400, 35, 0, 400}},
      {1600, 900, {44, 16, 400, 26, 0, 400}},
      {1024, 600, {33, 13, 400, 18, 0, 400}},
      {960, 540, {26, 10, 400, 16, 0, 600}},
      {799, 600, {26, 10, 400, 16, 0, 500}},
      // Taller than 4:3: the width decides, as it always did.
      {1280, 1024, {63, 20, 400, 35, 0, 400}},
      {800, 1280, {33, 13, 400, 18, 0, 600}},
      // One pixel short of a row in either direction.
      {1024, 767, {33, 13, 400, 18, 0, 400}},
      {1023, 768, {33, 13, 400, 18, 0, 600}},
  };
  for (const auto& c : cases) {
    const FontSizes s = fontSizesFor(c.W, c.H);
    const std::string at = std::to_string(c.W) + "x" + std::to_string(c.H);
    EXPECT_EQ(s.thaiHeight, c.sizes.thaiHeight) << at;
    EXPECT_EQ(s.thaiWidth, c.sizes.thaiWidth) << at;
    EXPECT_EQ(s.thaiWeight, c.sizes.thaiWeight) << at;
    EXPECT_EQ(s.uiHeight, c.sizes.uiHeight) << at;
    EXPECT_EQ(s.uiWeight, c.sizes.uiWeight) << at;
  }
}

TEST(CreateFonts, DescriptionsAt640) {
  fixture::TestProgram t;
  t.p.W = 640;
  t.p.H = 480;
  createFonts(t.p);
  EXPECT_EQ(t.services.font(ui::FontId::Ui), (ui::FontDesc{16, 0, 500, "arial", 0, true, true}));
  EXPECT_EQ(t.services.font(ui::FontId::Thai), (ui::FontDesc{26, 10, 400, "VOCA212", 2, true, false}));
}

TEST(StartPanel, LayoutOfTheWorkedExamples) {
  const struct {
    int W, H;
    ui::Rect window;
  } cases[] = {{640, 480, {120, 15, 400, 420}}, {800, 600, {150, 18, 500, 525}}, {1024, 768, {192, 24, 640, 672}}};
  for (const auto& c : cases) EXPECT_EQ(startPanelLayout(c.W, c.H).window, c.window) << c.W;
  const StartPanelLayout l = startPanelLayout(640, 480);
  EXPECT_EQ(l.bw, 180);
  EXPECT_EQ(l.bh, 30);
  EXPECT_EQ(l.y1, 31);
  EXPECT_EQ(l.yg, 140);
  EXPECT_EQ(l.yl, 161);
  EXPECT_EQ(l.lh, 23);
}

TEST(Dispatch, LanguageOptionRecaptionsInPlace) {
  fixture::TempDir dir;
  fixture::TestProgram t;
  startUp(t.p);
  ASSERT_TRUE(t.services.isOpen(1));
  t.services.click(113);
  dispatchEvent(t.p, t.services.waitEvent());
  EXPECT_EQ(t.p.UiLanguage, "GB");
  EXPECT_TRUE(t.services.isOpen(1));
  EXPECT_EQ(t.services.text(1, 101), "to learn");
  EXPECT_EQ(t.services.text(1, 103), "learning the numbers");
  EXPECT_EQ(t.p.ExitFlag, 0);
}

TEST(Dispatch, ExitEscapeAndCloseEndTheLoop) {
  for (const char* how : {"exit", "escape", "close"}) {
    fixture::TempDir dir;
    fixture::TestProgram t;
    startUp(t.p);
    if (std::string(how) == "exit") t.services.click(2);
    if (std::string(how) == "escape") t.services.key("Escape");
    if (std::string(how) == "close") t.services.close();
    dispatchEvent(t.p, t.services.waitEvent());
    EXPECT_EQ(t.p.ExitFlag, 2) << how;
    EXPECT_FALSE(t.services.isOpen(1)) << how;
  }
}

// Leaving waits for the sound output to finish what it was given, after the settings are
// saved and before the program ends.
TEST(Shutdown, SavesThenFinishesTheSoundThenEnds) {
  struct FinishingSound : sound::SoundOutput {
    void playFile(const std::string&) override {}
    void finish() override {
      std::fprintf(stderr, "finish with settings %s\n", core::fileExists(SettingsFile) ? "saved" : "missing");
      std::fflush(stderr);
    }
  };
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  FinishingSound sound;
  program::Program p{services, sound, 7};
  EXPECT_EXIT(shutdown(p), ::testing::ExitedWithCode(0), "finish with settings saved");
}

TEST(Dispatch, LearnAndQuizButtonsOpenTheLessonChoice) {
  const struct {
    int button;
    const std::string& command;
    int rightCountAfter;
  } cases[] = {{101, program::CmdChooseForLearn, 5}, {102, program::CmdChooseForQuiz, 0}};
  for (const auto& c : cases) {
    fixture::TempDir dir;
    fixture::writeFile("001.DAT", std::string(1088, ' '));
    fixture::TestProgram t;
    startUp(t.p);
    t.p.RightCount = 5;
    t.p.WrongCount = 5;
    t.services.click(c.button);
    // The same event reaches the lesson choice in the same pass and changes nothing there.
    dispatchEvent(t.p, t.services.waitEvent());
    EXPECT_FALSE(t.services.isOpen(1)) << c.button;
    EXPECT_TRUE(t.services.isOpen(5)) << c.button;
    EXPECT_EQ(t.p.CommandWord, c.command) << c.button;
    EXPECT_EQ(t.p.RightCount, c.rightCountAfter) << c.button;
    EXPECT_EQ(t.p.WrongCount, c.rightCountAfter) << c.button;
    EXPECT_EQ(t.services.windowState(5).controls[0].rows[0], "001 : ") << c.button;
  }
}

TEST(Dispatch, ALanguageOptionRebuildsTheLessonTitles) {
  fixture::TempDir dir;
  std::string header(1088, ' ');
  header.replace(64, 5, "Tiere");
  header.replace(832, 6, "Dieren");
  fixture::writeFile("001.DAT", header);
  fixture::TestProgram t;
  startUp(t.p);
  EXPECT_EQ(t.p.LessonTitles[1], "001 : Tiere");
  t.services.click(114);
  dispatchEvent(t.p, t.services.waitEvent());
  EXPECT_EQ(t.p.LessonTitles[1], "001 : Dieren");
}

TEST(InterfaceLanguage, ResetsTheDirection) {
  fixture::TestProgram t;
  t.p.UiLanguage = "F";
  loadInterfaceTexts(t.p);
  t.p.TranslationDirection = program::Direction::NativeToThai;
  t.p.UiLanguage = "D";
  loadInterfaceTexts(t.p);
  EXPECT_EQ(t.p.texts.txtDirNativeThai, "Deutsch/Thai");
  EXPECT_EQ(t.p.TranslationDirection, program::Direction::ThaiToNative);
}

TEST(InterfaceLanguage, RecaptionsAnOpenStartPanelOnly) {
  fixture::TestProgram t;
  t.services.createWindow(1, "", {0, 0, 10, 10});
  for (int id : {100, 101, 102, 103, 104, 105, 2, 110})
    t.services.addControl(1, id, ui::ControlKind::Button, "old", {}, true);
  t.p.UiLanguage = "GB";
  loadInterfaceTexts(t.p);
  EXPECT_EQ(t.services.text(1, 100), " program functions : ");
  EXPECT_EQ(t.services.text(1, 101), "to learn");
  EXPECT_EQ(t.services.text(1, 105), "dictionary");
  EXPECT_EQ(t.services.text(1, 2), "Exit");
  EXPECT_EQ(t.services.text(1, 110), "old");
}

// The review button: its caption counts what is due, in the interface language; with
// nothing due it says so and the panel stays.
struct StartPanelReview : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  fixture::CollectedTrace& trace = t.trace;

  StartPanelReview() {
    std::string lesson(1088, ' ');
    lesson.replace(64, 7, "Familie");
    for (const char* thai : {"a1", "a2", "a3"}) {
      std::string entry(1088, ' ');
      entry.replace(0, 2, thai);
      entry.replace(128, 4, "Wort");
      lesson += entry;
    }
    fixture::writeFile("001.DAT", lesson);
    t.p.Today = 20811;
  }
  void click(int id) {
    t.services.click(id);
    dispatchEvent(t.p, t.services.waitEvent());
  }
};

TEST_F(StartPanelReview, CountsWhatIsDueBelowTheLanguages) {
  fixture::writeFile(progress::ProgressFile,
                     "Vocarro progress 2\r\n1\t2026-12-23\t0\t1\ta1\tWort\r\n"
                     "2\t2026-12-24\t1\t0\ta3\tWort\r\n3\t2026-12-25\t2\t0\ta2\tWort\r\n");
  startUp(t.p);
  const ui::WindowState panel = t.services.windowState(1);
  // The review button, then the tone trainer's to its right in the same row and size, then
  // the statistics in the row below, left: the last three controls and tab stops.
  ASSERT_EQ(panel.controls.back().id, StatisticsButton) << "the last control: the last tab stop";
  const ui::ControlState& review = panel.controls[panel.controls.size() - 3];
  const ui::ControlState& tones = panel.controls[panel.controls.size() - 2];
  ASSERT_EQ(review.id, ReviewButton);
  ASSERT_EQ(tones.id, ToneButton);
  EXPECT_EQ(review.rect, (ui::Rect{15, 270, 180, 30}));
  EXPECT_EQ(review.font, ui::FontId::Ui);
  EXPECT_EQ(tones.rect, (ui::Rect{195, 270, 180, 30}));
  EXPECT_EQ(tones.font, ui::FontId::Ui);
  EXPECT_EQ(panel.controls.back().rect, (ui::Rect{15, 300, 180, 30}));
  EXPECT_EQ(panel.controls.back().font, ui::FontId::Ui);
  EXPECT_EQ(panel.controls.back().text, "Statistik");
  EXPECT_EQ(t.services.text(1, ReviewButton), "Wiederholen (2)");
  for (const auto& [option, caption] : std::vector<std::pair<int, std::string>>{
           {112, "r\xE9vision (2)"}, {113, "review (2)"}, {114, "herhalen (2)"}, {111, "Wiederholen (2)"}}) {
    click(option);
    EXPECT_EQ(t.services.text(1, ReviewButton), caption);
  }
  trace.take();
  click(ReviewButton);
  EXPECT_FALSE(t.services.isOpen(1));
  EXPECT_EQ(t.p.CommandWord, program::CmdReview);
  EXPECT_EQ(trace.take("open"), (std::vector<std::string>{"open 7 \"Vocarro212 (Wiederholen)\" 8 30 624 420"}));
}

// A progress file of the first version, by lesson title and Thai script: at start-up its
// records move to the words of the lessons here, and the old file is kept beside.
TEST_F(StartPanelReview, AnOldProgressFileIsMovedToTheWordsOfTheLessons) {
  const std::string old =
      "Vocarro progress 1\r\n1\t2026-12-23\t0\t1\tFamilie\ta1\r\n"
      "2\t2026-12-24\t1\t0\tFamilie\ta3\r\n1\t2026-12-20\t0\t1\tEssen\ta2\r\n";
  fixture::writeFile(progress::ProgressFile, old);
  startUp(t.p);
  EXPECT_EQ(trace.take("alert"), std::vector<std::string>{});
  EXPECT_EQ(t.services.text(1, ReviewButton), "Wiederholen (2)") << "a2 was in another lesson, not here";
  EXPECT_EQ(fixture::readFile(progress::ProgressFile),
            "Vocarro progress 2\r\n1\t2026-12-23\t0\t1\ta1\tWort\r\n2\t2026-12-24\t1\t0\ta3\tWort\r\n");
  EXPECT_EQ(fixture::readFile(progress::OldFormFile), old);
}

// The tone trainer's button: captioned in the interface language, switched live, and it
// opens the trainer, whose leave button comes back to the panel.
TEST_F(StartPanelReview, TheToneButtonOpensTheTrainer) {
  startUp(t.p);
  for (const auto& [option, caption] : std::vector<std::pair<int, std::string>>{
           {112, "tons"}, {113, "tones"}, {114, "tonen"}, {111, "T\xF6ne"}}) {
    click(option);
    EXPECT_EQ(t.services.text(1, ToneButton), caption);
  }
  trace.take();
  click(ToneButton);
  EXPECT_FALSE(t.services.isOpen(1));
  EXPECT_EQ(t.p.CommandWord, program::CmdTones);
  EXPECT_EQ(trace.take("open"), (std::vector<std::string>{"open 9 \"Vocarro212 (T\xC3\xB6ne)\" 8 30 624 420"}));
  click(ui::LeaveButton);
  EXPECT_TRUE(t.services.isOpen(1));
  EXPECT_EQ(t.p.CommandWord, program::CmdStartPanel);
}

TEST_F(StartPanelReview, WithNothingDueSaysSoAndStays) {
  startUp(t.p);
  EXPECT_EQ(t.services.text(1, ReviewButton), "Wiederholen (0)");
  trace.take();
  click(ReviewButton);
  EXPECT_EQ(trace.take(),
            (std::vector<std::string>{"alert 4 \"Zur Zeit ist keine Vokabel zum Wiederholen f\xC3\xA4llig\""}));
  EXPECT_TRUE(t.services.isOpen(1));
  EXPECT_EQ(t.p.CommandWord, program::CmdStartPanel);
}

TEST_F(StartPanelReview, ADamagedProgressFileIsToldOnceTheStartPanelIsOpen) {
  fixture::writeFile(progress::ProgressFile, "Vocarro progress 1\r\n1\t2026-12-23\t0\t1\tFamilie\ta1\r\nbroken");
  startUp(t.p);
  const std::vector<std::string> lines = trace.take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 7), "open 1 ");
  EXPECT_EQ(lines.back(),
            "alert 1 \"Die Fortschrittsdatei PROGRESS.TXT ist beschädigt oder stammt nicht von Vocarro (Zeile 3). Die "
            "Datei wurde als PROGRESS.BAD beiseitegelegt; die lesbaren Einträge bleiben erhalten.\"");
  EXPECT_EQ(t.services.text(1, ReviewButton), "Wiederholen (1)");
}

TEST_F(StartPanelReview, AFolderThatCannotBeWrittenNeverSetsTheFileAside) {
  const std::string damaged = "not progress\r\n";
  fixture::writeFile(progress::ProgressFile, damaged);
  t.p.DataFolderWritable = false;
  startUp(t.p);
  EXPECT_FALSE(t.p.LearnerProgress.kept);
  EXPECT_EQ(fixture::readFile(progress::ProgressFile), damaged);
  EXPECT_FALSE(core::fileExists(progress::SetAsideFile));
}

}  // namespace
}  // namespace app
