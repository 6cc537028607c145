// The tone trainer on the real Qt widgets (offscreen): a digit key answers, the contours and
// the answer's pictures are painted, and the window reads the same as on the headless
// backend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "core/codepage.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "trainer/tone_window.h"
#include "testing/trainer_test_support.h"
#include "ui/headless/headless_services.h"
#include "ui/qt/qt_script_input.h"
#include "ui/qt/qt_services.h"
#include "ui/script/script_runner.h"

namespace trainer {
namespace {

using namespace tone;

std::string lesson() {
  auto word = [](const char* thai, const char* phonetic, const char* german) {
    const std::string ph = core::fromUtf8(phonetic, core::CodePage::Western);
    return fixture::record({core::fromUtf8(thai, core::CodePage::Thai), ph, german});
  };
  return fixture::header("Eins") + word("ใกล้", "klâi", "nah") + word("ไกล", "klai", "weit") +
         word("ม้า", "máa", "Pferd") + word("หมา", "mäa", "Hund") + word("ป่า", "pàa", "Wald");
}

// How many pixels of the widget are near the colour.
int pixelsOf(QWidget* w, const QColor& colour) {
  const QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40;
    }
  return n;
}

// Runs the trainer on services: opens it, answers with the digit of a wrong tone, and gives
// the trace and the window as dumped.
template <class Services, class Input>
std::vector<std::string> play(Services& services, Input& input, int* asked = nullptr) {
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  fixture::CollectedTrace trace;
  services.setTrace(&trace);
  p.W = 640;
  p.H = 480;
  services.createFont(ui::FontId::Ui, {16, 0, 500, "arial", 0, true, true});
  services.createFont(ui::FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  p.CommandWord = program::CmdTones;
  enterToneTrainer(p);
  const int tone = p.ToneItems[p.ToneAsked].tone;
  if (asked) *asked = tone;
  input.key(std::to_string((tone + 1) % 5 + 1));
  for (ui::Event e = services.waitEvent(); e.kind != ui::EventKind::Other; e = services.waitEvent()) handleToneEvent(p, e);
  EXPECT_EQ(p.ToneWrongCount, 1);
  EXPECT_EQ(p.LearnerProgress.tones[tone][(tone + 1) % 5], 1);
  for (const std::string& line : ui::dumpLines(services.windowState(ToneWindow))) trace.lines.push_back(line);
  return trace.lines;
}

TEST(ToneWindowOnQt, ADigitAnswersAndThePicturesArePainted) {
  int argc = 1;
  char name[] = "tone_window_qt_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  fixture::TempDir dir;
  fixture::writeFile("001.DAT", lesson());

  ui::HeadlessServices headless(640, 480);
  headless.setIdleHandler([] { return false; });
  const std::vector<std::string> expected = play(headless, headless);

  ui::QtServices services;
  ui::QtScriptInput input(services);
  input.setIdleHandler([] { return false; });
  int tone = -1;
  EXPECT_EQ(play(services, input, &tone), expected);

  // The asked tone's contour in green and the chosen one's dashed in red; the grid's one
  // count in full red; every answer's contour in its colour.
  QWidget* shown = services.controlWidget(ToneWindow, ShownPlot);
  EXPECT_GT(pixelsOf(shown, QColor(44, 160, 44)), 40);
  EXPECT_GT(pixelsOf(shown, QColor(214, 39, 40)), 20);
  EXPECT_GT(pixelsOf(services.controlWidget(ToneWindow, ConfusionPlot), QColor(214, 39, 40)), 100);
  for (int k = 0; k < 5; ++k) EXPECT_GT(pixelsOf(services.controlWidget(ToneWindow, FirstContour + k), Qt::white), 100);
  EXPECT_GT(pixelsOf(services.controlWidget(ToneWindow, FirstContour + 2), QColor(214, 39, 40)), 20);
  EXPECT_GE(tone, 0);
}

}  // namespace
}  // namespace trainer
