// The start panel on the real widgets: the same geometry, events and captions as on the
// in-memory backend, at the screen size of this run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRadioButton>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/shell.h"
#include "app/start_panel.h"
#include "testing/temp_dir.h"
#include "ui/headless/headless_services.h"
#include "ui/qt/qt_services.h"
#include "testing/qt_test_application.h"
#include "ui/script/script_runner.h"

namespace ui {
namespace {

// A whole program started on one backend. The order of the members matters: program is built with
// references to services and sound, so it is declared last, which makes it the last to be built
// and the first to be destroyed.
template <class Services>
struct ProgramRun {
  // Passes the backend whatever its constructor needs: width and height for the headless one,
  // nothing for Qt, which has its screen from the test application.
  template <class... A>
  explicit ProgramRun(A... a) : services(a...), program(std::make_unique<program::Program>(services, sound, 7)) {
    // Set before the program starts, so that a wait with an empty queue can end from the
    // beginning.
    services.setIdleHandler([] { return false; });
    app::startUp(*program);
  }
  // Drains the queue up to the first Other event, which is not part of the result.
  std::vector<Event> events() {
    std::vector<Event> out;
    for (Event e = services.waitEvent(); e.kind != EventKind::Other; e = services.waitEvent()) out.push_back(e);
    return out;
  }
  Services services;
  sound::SilentSound sound;
  std::unique_ptr<program::Program> program;
};

// Writes every field as a number, so events of any kind can be compared, not just commands and
// close requests.
std::string describe(const Event& e) {
  return std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.window) + " " + std::to_string(e.control) +
         " " + std::to_string(static_cast<int>(e.notify));
}

// The temporary directory belongs to the fixture and so exists before a test writes its files or
// starts the program.
struct QtStartPanel : ::testing::Test {
  static void SetUpTestSuite() { testing::testApplication(); }
  fixture::TempDir dir;
  const testing::TestScreen screen = testing::testScreen();
};

TEST_F(QtStartPanel, StandsWhereTheLayoutSaysWithEveryControlInPlace) {
  struct Expected {
    int W, H;
    QRect outer;
  };
  // The panel grows with the screen and stays centred across it: 120 + 400 + 120 = 640 and 192 +
  // 640 + 192 = 1024. Fractions are cut off, as with the top edge at 800 x 600: 15 * 1.25 = 18.75
  // gives 18.
  const Expected sizes[] = {
      {640, 480, {120, 15, 400, 420}}, {800, 600, {150, 18, 500, 525}}, {1024, 768, {192, 24, 640, 672}}};
  ProgramRun<testing::ScriptedQt> qt;
  ProgramRun<HeadlessServices> headless(screen.width, screen.height);
  // Makes a screen size without an entry in the table fail, where the loop alone would pass
  // without checking anything. A new size needs its own line above.
  bool known = false;
  for (const Expected& e : sizes)
    if (e.W == screen.width && e.H == screen.height) {
      known = true;
      EXPECT_EQ(qt.services.windowWidget(1)->frameGeometry(), e.outer);
    }
  EXPECT_TRUE(known) << "no expected panel for this screen";
  // Each widget where the program put it, as the in-memory backend records it.
  const WindowState want = headless.services.windowState(1);
  // Stops here if controls are missing, since the loop below checks only those that the headless
  // backend lists.
  ASSERT_EQ(want.controls.size(), 15u);
  for (const ControlState& c : want.controls)
    EXPECT_EQ(qt.services.controlWidget(1, c.id)->geometry(), QRect(c.rect.x, c.rect.y, c.rect.w, c.rect.h)) << c.id;
  EXPECT_EQ(dumpLines(qt.services.windowState(1)), dumpLines(want));
  EXPECT_TRUE(qt.services.controlWidget(1, 101)->hasFocus());
  EXPECT_TRUE(static_cast<QRadioButton*>(qt.services.controlWidget(1, 111))->isChecked());
}

TEST_F(QtStartPanel, TheWorkedExampleOfTheSmallScreen) {
  // The rectangles below are fixed numbers for this one size; other sizes are covered by the
  // comparison with the headless backend.
  if (screen.width != 640 || screen.height != 480) GTEST_SKIP() << "for 640 x 480";
  ProgramRun<testing::ScriptedQt> qt;
  const std::pair<int, QRect> rects[] = {{100, {5, 5, 380, 123}},   {101, {15, 31, 180, 30}}, {102, {195, 31, 180, 30}},
                                         {104, {195, 61, 180, 30}}, {2, {195, 91, 180, 30}},  {110, {5, 140, 380, 120}},
                                         {111, {15, 161, 365, 23}}, {114, {15, 230, 365, 23}}, {106, {15, 270, 180, 30}},
                                         {107, {195, 270, 180, 30}}};
  for (const auto& [id, rect] : rects) EXPECT_EQ(qt.services.controlWidget(1, id)->geometry(), rect) << id;
}

// What the panel's buttons show: font and check.
std::vector<std::string> buttonLooks(const QWidget& window) {
  std::vector<std::string> looks;
  // For an unchanged window findChildren gives the same order each time, so two of these lists can
  // be compared place by place.
  for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
    looks.push_back(b->font().toString().toStdString() + (b->isChecked() ? " checked" : ""));
  return looks;
}

// Catches the start panel as its first frame is painted.
struct FirstFrame : QObject {
  // A filter on the application object sees the events of all widgets, including those that do not
  // exist yet.
  FirstFrame() { qApp->installEventFilter(this); }
  ~FirstFrame() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the first painted button counts. From then on looks is no longer empty, and later
    // frames cannot overwrite it.
    if (event->type() == QEvent::Paint && looks.empty())
      if (auto* button = qobject_cast<QAbstractButton*>(watched)) looks = buttonLooks(*button->window());
    // False lets the event go on to its widget, so watching does not disturb the painting.
    return false;
  }
  std::vector<std::string> looks;
};

// A person never sees the panel in the system font or without its language checked first.
TEST_F(QtStartPanel, TheFirstFrameIsThePanelAsItStays) {
  // Must be there before the program, whose constructor call already shows the panel.
  FirstFrame first;
  ProgramRun<testing::ScriptedQt> qt;
  // Draining the queue lets everything left over from start-up happen before the lasting look is
  // taken.
  qt.events();
  const std::vector<std::string> stays = buttonLooks(*qt.services.windowWidget(1));
  // Of the panel's 15 controls 13 are buttons. The exact count also keeps two empty lists from
  // passing as equal.
  ASSERT_EQ(stays.size(), 13u);
  EXPECT_EQ(first.looks, stays);
  EXPECT_EQ(qt.services.text(1, 106), qt.program->texts.txtReviewButton + " (0)");
}

// The review button tells how many words are due once the progress file is read, which
// waits until the panel is on the screen.
TEST_F(QtStartPanel, TheReviewCountComesAfterTheFirstFrame) {
  // Both records are 1088 bytes long. The lesson's title starts at byte 64 and is 7 long, which
  // leaves 1088 - 71 blanks behind it; the entry has its key at byte 0 and its word at byte 128.
  std::string lesson = std::string(64, ' ') + "Familie" + std::string(1088 - 71, ' ');
  std::string entry(1088, ' ');
  entry.replace(0, 2, "a1");
  entry.replace(128, 4, "Wort");
  std::FILE* f = std::fopen("001.DAT", "wb");
  ASSERT_TRUE(f);
  std::fwrite((lesson + entry).data(), 1, lesson.size() + entry.size(), f);
  std::fclose(f);
  // Both files must be complete before ProgramRun is made, because start-up reads them. The key
  // and word in this one repeat those of the entry above.
  f = std::fopen("PROGRESS.TXT", "wb");
  ASSERT_TRUE(f);
  // Due on the first day there is, which the program here counts as today (none given).
  std::fputs("Vocarro progress 2\r\n1\t1970-01-01\t0\t1\ta1\tWort\r\n", f);
  std::fclose(f);
  struct Captions : QObject {
    Captions() { qApp->installEventFilter(this); }
    ~Captions() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
      // Takes the captions of all buttons in the window at the first paint of any one of them, and
      // never again.
      if (event->type() == QEvent::Paint && first.empty())
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
          for (const QAbstractButton* b : button->window()->findChildren<QAbstractButton*>())
            first.push_back(b->text().toStdString());
      return false;
    }
    std::vector<std::string> first;
  } captions;
  ProgramRun<testing::ScriptedQt> qt;
  const std::string review = qt.program->texts.txtReviewButton;
  // The count is already there when start-up returns; the captions caught on the way show that the
  // first frame came without it.
  EXPECT_EQ(qt.services.text(1, 106), review + " (1)");
  ASSERT_FALSE(captions.first.empty()) << "no frame was painted at start-up";
  EXPECT_NE(std::find(captions.first.begin(), captions.first.end(), review), captions.first.end());
  EXPECT_EQ(std::find(captions.first.begin(), captions.first.end(), review + " (1)"), captions.first.end());
}

// One scenario on the start panel. Where dispatch is false the events are only compared, and the
// program does not act on them.
struct PanelCase {
  const char* name;
  std::function<void(UserInput&)> act;
  bool dispatch;  // hand the events to the program, as its main loop does
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// The names are used as test names unchanged, so they must be distinct and consist of letters,
// digits or underscores.
const PanelCase panelCases[] = {
    {"learn", [](UserInput& in) { in.click(101); }, false},
    {"quiz", [](UserInput& in) { in.click(102); }, false},
    {"numbers", [](UserInput& in) { in.click(103); }, false},
    {"time", [](UserInput& in) { in.click(104); }, false},
    {"dictionary", [](UserInput& in) { in.click(105); }, false},
    // Nothing is due without progress: a message, and the panel stays.
    {"review", [](UserInput& in) { in.click(106); }, true},
    {"exit", [](UserInput& in) { in.click(2); }, true},
    {"escape", [](UserInput& in) { in.key("Escape"); }, true},
    {"closebox", [](UserInput& in) { in.close(); }, true},
    {"french", [](UserInput& in) { in.click(112); }, true},
    {"english", [](UserInput& in) { in.click(113); }, true},
    {"dutch", [](UserInput& in) { in.click(114); }, true},
    {"germanagain",
     [](UserInput& in) {
       // Both clicks are made before the program handles the first of them, so it works through
       // two language changes in a row.
       in.click(114);
       in.click(111);
     },
     true},
    {"tabround",
     [](UserInput& in) {
       for (int i = 0; i < 11; ++i) in.key("Tab");
       in.key("Backtab");
     },
     false},
    {"arrowsamongoptions",
     [](UserInput& in) {
       // From 113 the first Down leads to 114, the last option, and the second tries the edge
       // behind it.
       in.click(113);
       in.key("Down");
       in.key("Down");
       in.key("Up");
     },
     true},
    {"enteronbutton",
     [](UserInput& in) {
       in.key("Tab");
       in.key("Enter");
     },
     false},
};

class QtStartPanelInput : public ::testing::TestWithParam<PanelCase> {
 protected:
  static void SetUpTestSuite() { testing::testApplication(); }
  fixture::TempDir dir;
};

// Plays one case and returns everything observable as lines: the events, the panel's state if it
// is still open, and the program's exit flag and language.
template <class R>
std::vector<std::string> playPanel(R& run, const PanelCase& c) {
  c.act(run.services);
  std::vector<std::string> seen;
  // All events are collected before the first is dispatched. Those that arise from the dispatching
  // are therefore not in the list; their effect shows in the state below.
  for (const Event& e : run.events()) {
    seen.push_back(describe(e));
    if (c.dispatch) app::dispatchEvent(*run.program, e);
  }
  // A case that leaves the program may have closed the panel, and then there is no state to read.
  if (run.services.isOpen(1))
    for (const std::string& line : dumpLines(run.services.windowState(1))) seen.push_back(line);
  seen.push_back("exit flag " + std::to_string(run.program->ExitFlag) + ", language " + run.program->UiLanguage);
  return seen;
}

TEST_P(QtStartPanelInput, BehavesAsOnTheHeadlessBackend) {
  // The panel's layout depends on the screen, so the headless backend gets the size of the Qt one.
  const testing::TestScreen screen = testing::testScreen();
  ProgramRun<HeadlessServices> headless(screen.width, screen.height);
  ProgramRun<testing::ScriptedQt> qt;
  const std::vector<std::string> expected = playPanel(headless, GetParam());
  // The line with flag and language is always present, so a second line proves that the run
  // produced an event or a state to compare.
  ASSERT_GT(expected.size(), 1u);
  EXPECT_EQ(playPanel(qt, GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, QtStartPanelInput, ::testing::ValuesIn(panelCases),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
