// The tone trainer's third exercise on the real Qt widgets (offscreen): the same word said
// right and then wrong gives the same trace and window as on the headless backend, the plot
// is painted (the learner's contour green, then red, over pale guides), and a click on the
// record button while the learner speaks ends the recording, as on a desktop.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "core/codepage.h"
#include "testing/lesson_builder.h"
#include "testing/qt_test_application.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "testing/trainer_test_support.h"
#include "trainer/tone_window.h"
#include "ui/headless/headless_services.h"
#include "ui/script/script_runner.h"

namespace trainer {
namespace {

using namespace tone;

constexpr int Rate = 16000;

std::string clipOf(double from, double via, double to, double seconds = 0.45) {
  return fixture::waveFile(
      fixture::joined({fixture::silence(0.1, Rate),
                       fixture::voice(seconds, Rate,
                                      [=](double t) { return t < 0.5 ? from + (via - from) * 2 * t : via + (to - via) * (2 * t - 1); }),
                       fixture::silence(0.1, Rate)}),
      Rate);
}

void writeLesson() {
  const std::string ph = core::fromUtf8("khâao", core::CodePage::Western);
  fixture::writeFile("001.DAT", fixture::header("Eins") + fixture::record({core::fromUtf8("ข้าว", core::CodePage::Thai), ph, "Reis"}));
  fixture::writeClipArchive("001", {clipOf(150, 150, 150), clipOf(150, 175, 100)});
  fixture::writeFile("right.wav", clipOf(220, 260, 150));
  fixture::writeFile("wrong.wav", clipOf(200, 180, 290));
  for (const char* name : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"}) fixture::writeFile(name, "BM" + std::string(60, '\0'));
}

// How many pixels of the widget are near the colour.
int pixelsOf(QWidget* w, const QColor& colour) {
  const QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 30;
    }
  return n;
}

struct SayRun {
  sound::SilentSound sound;
  fixture::CollectedTrace trace;
  std::unique_ptr<program::Program> p;
  template <class Services>
  SayRun(Services& services, sound::SoundInput& microphone) {
    p = std::make_unique<program::Program>(services, sound, 7, microphone);
    services.setTrace(&trace);
    p->W = 640;
    p->H = 480;
    services.createFont(ui::FontId::Ui, {16, 0, 500, "arial", 0, true, true});
    services.createFont(ui::FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
    texts::loadInterfaceTexts(p->texts, p->UiLanguage);
    p->CommandWord = program::CmdTones;
    enterToneTrainer(*p);
  }
  template <class Services>
  void handleAll(Services& services) {
    for (ui::Event e = services.waitEvent(); e.kind != ui::EventKind::Other; e = services.waitEvent()) handleToneEvent(*p, e);
  }
  template <class Services>
  void dump(Services& services) {
    for (const std::string& line : ui::dumpLines(services.windowState(ToneWindow))) trace.lines.push_back(line);
  }
};

// Chooses the exercise, says the word right, then (next word) wrong, with the key and a click.
template <class Services, class Input>
std::vector<std::string> sayTwice(Services& services, Input& input, QWidget** plotAfterRight = nullptr) {
  int redAfterRight = 0;
  sound::FileSoundInput microphone(std::vector<std::string>{"right.wav", "wrong.wav"});
  SayRun run(services, microphone);
  input.click(SayOption);
  run.handleAll(services);
  input.key("S");
  run.handleAll(services);
  run.dump(services);
  if constexpr (std::is_same_v<Services, ui::testing::ScriptedQt>) {
    if (plotAfterRight) {
      QWidget* plot = services.controlWidget(ToneWindow, SayPlot);
      EXPECT_GT(pixelsOf(plot, QColor(44, 160, 44)), 60) << "the learner's contour, right, in green";
      EXPECT_GT(pixelsOf(plot, QColor(127, 127, 127)), 40) << "the model's in grey";
      // The guides are pale: the falling tone's red at half its strength over white.
      EXPECT_GT(pixelsOf(plot, QColor(235, 147, 148)), 10) << "the falling guide";
      redAfterRight = pixelsOf(plot, QColor(214, 39, 40));  // the key's name of the falling guide
      *plotAfterRight = plot;
    }
  }
  input.click(NextButton);
  run.handleAll(services);
  input.click(RecordButton);
  run.handleAll(services);
  run.dump(services);
  if constexpr (std::is_same_v<Services, ui::testing::ScriptedQt>) {
    EXPECT_GT(pixelsOf(services.controlWidget(ToneWindow, SayPlot), QColor(214, 39, 40)), redAfterRight + 60)
        << "said wrong: the learner's contour in red";
  }
  EXPECT_EQ(run.p->LearnerProgress.said[2], (std::array<int, 5>{0, 0, 1, 0, 1}));
  return run.trace.lines;
}

TEST(SayItOnQt, TheSameTraceAsHeadlessAndThePlotIsPainted) {
  ui::testing::testApplication();
  fixture::TempDir dir;
  writeLesson();
  ui::HeadlessServices headless(640, 480);
  headless.setIdleHandler([] { return false; });
  const std::vector<std::string> expected = sayTwice(headless, headless);
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(),
                          [](const std::string& l) { return l.starts_with("say verdict voice ") && l.ends_with(" rising"); }),
            1)
      << "the wrong one is heard rising";

  ui::testing::ScriptedQt qt;
  qt.setIdleHandler([] { return false; });
  QWidget* plot = nullptr;
  EXPECT_EQ(sayTwice(qt, qt, &plot), expected);
  EXPECT_NE(plot, nullptr);
}

// The learner clicks the record button again after half a second of a long syllable: the
// click, a real mouse event on the button, ends the recording there.
struct ClickingInput : sound::FileSoundInput {
  ClickingInput(std::string file, ui::testing::ScriptedQt& qt) : FileSoundInput(std::move(file)), qt(qt) {}
  bool read(sound::Samples& into, int waitMs) override {
    if (++reads == 25) qt.click(RecordButton);
    return FileSoundInput::read(into, waitMs);
  }
  ui::testing::ScriptedQt& qt;
  int reads = 0;
};

TEST(SayItOnQt, AClickWhileSpeakingEndsTheRecording) {
  ui::testing::testApplication();
  fixture::TempDir dir;
  writeLesson();
  fixture::writeFile("long.wav", clipOf(220, 200, 180, 3.0));
  ui::testing::ScriptedQt qt;
  qt.setIdleHandler([] { return false; });
  ClickingInput microphone("long.wav", qt);
  SayRun run(qt, microphone);
  qt.click(SayOption);
  run.handleAll(qt);
  EXPECT_EQ(qt.text(ToneWindow, RecordButton), "&Sprechen");
  qt.click(RecordButton);
  run.handleAll(qt);
  EXPECT_NE(std::find(run.trace.lines.begin(), run.trace.lines.end(), "say end press"), run.trace.lines.end());
  EXPECT_LT(microphone.reads, 40);
  EXPECT_EQ(qt.activeWindow(), ToneWindow);
  run.p->ToneRecording.reset();
}

}  // namespace
}  // namespace trainer
