// The tone trainer's third exercise on the headless backend: words made of synthetic voices
// (a falling and a rising syllable, and a word of two), what the learner says from wave files
// made in the test (FileSoundInput), and what the window shows, counts and saves of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/codepage.h"
#include "core/files.h"
#include "progress/progress_file.h"
#include "testing/lesson_builder.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "testing/trainer_test_support.h"
#include "trainer/tone_window.h"
#include "ui/headless/headless_services.h"

namespace trainer {
namespace {

using namespace tone;

constexpr int Rate = 16000;

// A syllable of 0.45 s whose pitch moves from `from` to `to` Hz (through `via` at its middle),
// after 0.1 s of silence and before 0.1 s more.
std::vector<float> syllable(double from, double via, double to) {
  return fixture::voice(0.45, Rate, [=](double t) {
    return t < 0.5 ? from + (via - from) * 2 * t : via + (to - via) * (2 * t - 1);
  });
}
std::string clip(const std::vector<std::vector<float>>& syllables) {
  std::vector<std::vector<float>> parts = {fixture::silence(0.1, Rate)};
  for (const auto& s : syllables) parts.push_back(s), parts.push_back(fixture::silence(0.12, Rate));
  return fixture::waveFile(fixture::joined(parts), Rate);
}
// The voice of the clips and, a fifth higher, the learner's.
std::vector<float> falling(double scale = 1) { return syllable(150 * scale, 175 * scale, 100 * scale); }
std::vector<float> rising(double scale = 1) { return syllable(130 * scale, 115 * scale, 185 * scale); }
std::vector<float> low(double scale = 1) { return syllable(125 * scale, 115 * scale, 100 * scale); }

std::string thai(const char* utf8) { return core::fromUtf8(utf8, core::CodePage::Thai); }

std::string lessonOf(const std::vector<std::pair<const char*, const char*>>& words) {
  std::string bytes = fixture::header("Sagen", "Dire", "Say", "Zeggen");
  for (const auto& [t, phonetic] : words) {
    const std::string ph = core::fromUtf8(phonetic, core::CodePage::Western);
    bytes += fixture::record({thai(t), ph, "Wort", "", "", ph, "mot", "", "", ph, "word", "", "", ph, "woord"});
  }
  return bytes;
}

struct SayIt : ::testing::Test {
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  sound::SilentSound sound;
  fixture::CollectedTrace trace;
  std::unique_ptr<sound::FileSoundInput> microphone;
  std::unique_ptr<program::Program> p;

  // Lesson 001 holds the words; the learner says the files, one a recording.
  void start(const std::vector<std::pair<const char*, const char*>>& words, const std::vector<std::string>& clips,
             const std::vector<std::string>& said) {
    fixture::writeFile("001.DAT", lessonOf(words));
    std::vector<std::string> archive = {clip({})};
    archive.insert(archive.end(), clips.begin(), clips.end());
    fixture::writeClipArchive("001", archive);
    std::vector<std::string> files;
    for (std::size_t k = 0; k < said.size(); ++k) {
      files.push_back("said" + std::to_string(k) + ".wav");
      fixture::writeFile(files.back(), said[k]);
    }
    if (files.empty()) files.push_back("nothing-plugged-in.wav");
    microphone = std::make_unique<sound::FileSoundInput>(files);
    p = std::make_unique<program::Program>(services, sound, 7, *microphone);
    p->W = 640;
    p->H = 480;
    services.setTrace(&trace);
    texts::loadInterfaceTexts(p->texts, p->UiLanguage);
    p->open.startPanel = [](program::Program& q) { program::traceLine(q, "opened start panel"); };
    for (const char* name : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"}) fixture::writeFile(name, "BM" + std::string(60, '\0'));
    p->CommandWord = program::CmdTones;
    enterToneTrainer(*p);
    click(SayOption);
  }
  void click(int id) {
    services.click(id);
    while (services.hasEvent()) handleToneEvent(*p, services.waitEvent());
  }
  bool traced(const std::string& line) const {
    return std::find(trace.lines.begin(), trace.lines.end(), line) != trace.lines.end();
  }
  const ui::Plot& plot() const { return *services.plot(ToneWindow, SayPlot); }
  // The points of the plot's series named or continuing a series named label.
  std::vector<ui::PlotPoint> seriesOf(const std::string& label, ui::PlotStyle style = ui::PlotStyle::Line) const {
    std::vector<ui::PlotPoint> out;
    bool in = false;
    for (const ui::PlotSeries& s : plot().series) {
      if (!s.label.empty()) in = s.label == label && s.style == style;
      if (in && s.style == style) out.insert(out.end(), s.points.begin(), s.points.end());
    }
    return out;
  }
};

TEST_F(SayIt, TheWordSaidBackIsRightAndCountedAsSaid) {
  start({{"ข้าว", "khâao"}}, {clip({falling()})}, {clip({falling(1.5)})});
  ASSERT_EQ(services.activeWindow(), ToneWindow);
  EXPECT_EQ(services.text(ToneWindow, ThaiField), thai("ข้าว")) << "the word to say is shown at once";
  EXPECT_TRUE(traced("tone 1 1 falling"));
  // Before anything is said: the model's contour over the five guides.
  EXPECT_FALSE(seriesOf("Vorbild").empty());
  for (const char* tone : {"mittel", "tief", "fallend", "hoch", "steigend"})
    EXPECT_EQ(seriesOf(tone, ui::PlotStyle::Guide).size(), static_cast<std::size_t>(pitch::ShapePoints)) << tone;
  EXPECT_TRUE(seriesOf("du").empty());

  click(RecordButton);
  EXPECT_TRUE(traced("say start"));
  EXPECT_TRUE(traced("say end silence"));
  EXPECT_EQ(services.text(ToneWindow, VerdictField).rfind("fallend: gesagt fallend - richtig; Punkte ", 0), 0u)
      << services.text(ToneWindow, VerdictField);
  EXPECT_EQ(services.picture(ToneWindow, PictureField), "RICHTIG.BMP");
  EXPECT_EQ(services.text(ToneWindow, RightField), "1");
  EXPECT_EQ(services.text(ToneWindow, RecordButton), "&Sprechen") << "the caption is back";
  EXPECT_EQ(services.text(ToneWindow, MessageField), "");
  EXPECT_EQ(p->LearnerProgress.said[2], (std::array<int, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(p->LearnerProgress.tones, progress::ToneCounts{}) << "nothing was heard in this exercise";
  // The learner's contour, in green, lies within the model's span: aligned to it.
  const std::vector<ui::PlotPoint> you = seriesOf("du"), model = seriesOf("Vorbild");
  ASSERT_GT(you.size(), 10u);
  // Every line that is not the model's (grey) is the learner's, green for right.
  for (const ui::PlotSeries& s : plot().series) {
    if (s.style == ui::PlotStyle::Line && s.colour != ui::PlotGrey) {
      EXPECT_EQ(s.colour, ui::PlotGreen);
    }
  }
  for (const ui::PlotPoint& pt : you) {
    EXPECT_GE(pt.x, model.front().x - 1e-9);
    EXPECT_LE(pt.x, model.back().x + 1e-9);
  }
  // A voice a fifth higher reads the same in semitones from its own median: it climbs and
  // falls far, as the model does, its top before its bottom.
  const auto top = std::max_element(you.begin(), you.end(), [](auto& a, auto& b) { return a.y < b.y; });
  const auto bottom = std::min_element(you.begin(), you.end(), [](auto& a, auto& b) { return a.y < b.y; });
  EXPECT_LT(top->x, bottom->x);
  EXPECT_GT(top->y - bottom->y, 4);
  EXPECT_GT(top->y, 0);
  EXPECT_LT(bottom->y, 0);
  // The grid shows what was said.
  EXPECT_EQ(services.text(ToneWindow, ConfusionPlot), "Antworten je Ton: fallend 1/1");

  // Leaving saves the said counts beside the heard ones.
  click(Leave);
  const progress::ParsedProgress saved = progress::parseProgress(fixture::readFile("PROGRESS.TXT"));
  EXPECT_EQ(saved.said[2], (std::array<int, 5>{0, 0, 1, 0, 0}));
  EXPECT_FALSE(p->ToneRecording) << "the microphone is closed with the window";
}

TEST_F(SayIt, AnotherToneSaidIsWrongAndOnlyTheFirstRecordingCounts) {
  start({{"ข้าว", "khâao"}}, {clip({falling()})}, {clip({rising(1.2)}), clip({falling()})});
  click(RecordButton);
  EXPECT_EQ(services.text(ToneWindow, VerdictField).rfind("fallend: gesagt steigend - falsch", 0), 0u)
      << services.text(ToneWindow, VerdictField);
  EXPECT_EQ(services.picture(ToneWindow, PictureField), "FALSCH.BMP");
  EXPECT_TRUE(traced("beep"));
  EXPECT_EQ(services.text(ToneWindow, WrongField), "1");
  for (const ui::PlotSeries& s : plot().series) {
    if (s.style == ui::PlotStyle::Line && s.colour != ui::PlotGrey) {
      EXPECT_EQ(s.colour, ui::PlotRed);
    }
  }
  // Said again, right now: shown, not counted.
  click(RecordButton);
  EXPECT_NE(services.text(ToneWindow, VerdictField).find("richtig"), std::string::npos);
  EXPECT_EQ(services.text(ToneWindow, RightField), "0");
  EXPECT_EQ(p->LearnerProgress.said[2], (std::array<int, 5>{0, 0, 0, 0, 1}));
}

TEST_F(SayIt, EachSyllableOfAWordIsJudgedByItself) {
  start({{"ข้าวผัด", "khâao phàt"}}, {clip({falling(), low()})}, {clip({falling(1.3), rising(1.3)})});
  EXPECT_TRUE(traced("tone 1 1 falling low"));
  // The guides stand over each syllable of the model: two runs of five points per tone.
  EXPECT_EQ(seriesOf("fallend", ui::PlotStyle::Guide).size(), 2u * pitch::ShapePoints);
  click(RecordButton);
  EXPECT_EQ(services.text(ToneWindow, VerdictField).rfind("1. fallend: gesagt fallend - richtig; 2. tief: gesagt steigend - falsch", 0), 0u)
      << services.text(ToneWindow, VerdictField);
  EXPECT_EQ(p->LearnerProgress.said[2][2], 1);
  EXPECT_EQ(p->LearnerProgress.said[1][4], 1);
  EXPECT_EQ(services.text(ToneWindow, WrongField), "1") << "a word is right when every syllable is";
}

// What is no word gives one line and no verdict: no score, no count, no picture.
TEST_F(SayIt, SilenceNoiseAndClippingAreToldOnTheMessageLine) {
  std::vector<float> loud = falling();
  for (float& v : loud) v = std::clamp(v * 8, -1.0f, 1.0f);
  std::vector<float> noise(Rate, 0);
  unsigned seed = 1;
  for (float& v : noise) v = 0.3f * (static_cast<float>((seed = seed * 1103515245 + 12345) >> 16 & 0x7FFF) / 16384 - 1);
  start({{"ข้าว", "khâao"}}, {clip({falling()})},
        {fixture::waveFile(fixture::silence(1.0, Rate), Rate), fixture::waveFile(noise, Rate),
         fixture::waveFile(fixture::joined({fixture::silence(0.1, Rate), loud}), Rate)});
  const struct {
    const std::string& message;
    const char* line;
  } cases[] = {{p->texts.txtNothingHeard, "say verdict nothing"}, {p->texts.txtNothingHeard, "say verdict nothing"},
               {p->texts.txtTooLoud, "say verdict loud"}};
  for (const auto& c : cases) {
    trace.lines.clear();
    click(RecordButton);
    EXPECT_EQ(services.text(ToneWindow, MessageField), c.message);
    EXPECT_TRUE(traced(c.line)) << c.line;
    EXPECT_EQ(services.text(ToneWindow, VerdictField), "");
    EXPECT_EQ(services.picture(ToneWindow, PictureField), "LEER.BMP");
  }
  EXPECT_EQ(p->LearnerProgress.said, progress::ToneCounts{});
  EXPECT_EQ(services.text(ToneWindow, RightField), "0");
  EXPECT_EQ(services.text(ToneWindow, WrongField), "0");
}

TEST_F(SayIt, WithoutAMicrophoneTheWindowSaysSoAndTheOtherExercisesGoOn) {
  start({{"ข้าว", "khâao"}, {"ขาว", "khäao"}}, {clip({falling()}), clip({rising()})}, {});
  EXPECT_EQ(services.text(ToneWindow, MessageField), "kein Mikrofon gefunden");
  trace.lines.clear();
  click(RecordButton);
  EXPECT_TRUE(traced("say microphone none"));
  EXPECT_FALSE(traced("say start"));
  EXPECT_EQ(services.text(ToneWindow, MessageField), "kein Mikrofon gefunden");
  EXPECT_EQ(services.text(ToneWindow, VerdictField), "");
  // In every language.
  for (const char* language : {"F", "GB", "NL"}) {
    texts::loadInterfaceTexts(p->texts, language);
    click(RecordButton);
    EXPECT_EQ(services.text(ToneWindow, MessageField), p->texts.txtNoMicrophone) << language;
    EXPECT_FALSE(p->texts.txtNoMicrophone.empty());
  }
  texts::loadInterfaceTexts(p->texts, "D");
  click(NameOption);
  ASSERT_EQ(p->ToneExercise, 1);
  EXPECT_FALSE(p->ToneRecording) << "closed when the exercise ends";
  const int tone = p->ToneItems[p->ToneAsked].tone;
  click(FirstAnswer + tone);
  EXPECT_EQ(services.text(ToneWindow, RightField), "1");
  EXPECT_EQ(p->LearnerProgress.tones[tone][tone], 1);
}

// A press during the recording ends it; the record button's press is only that, another is
// handled once the verdict is shown.
struct PressingInput : sound::FileSoundInput {
  PressingInput(std::string file, ui::HeadlessServices& services, int id)
      : FileSoundInput(std::move(file)), services(services), id(id) {}
  bool read(sound::Samples& into, int waitMs) override {
    if (++reads == 20) services.click(id);
    return FileSoundInput::read(into, waitMs);
  }
  ui::HeadlessServices& services;
  int id, reads = 0;
};

TEST_F(SayIt, ASecondPressStopsTheRecordingAndEscapeLeavesAfterIt) {
  start({{"ข้าว", "khâao"}}, {clip({falling()})}, {});
  // Half a second of one long syllable: stopped after twenty reads (0.4 s), in the middle of it.
  fixture::writeFile("long.wav", clip({fixture::voice(2.0, Rate, [](double t) { return 160 - 50 * t; })}));
  for (const int press : {RecordButton, Leave}) {
    PressingInput input("long.wav", services, press);
    p->ToneRecording = std::make_unique<pitch::Recording>(input);
    ASSERT_TRUE(p->ToneRecording->open());
    trace.lines.clear();
    click(RecordButton);
    EXPECT_TRUE(traced("say end press")) << press;
    EXPECT_LT(input.reads, 40) << "it ended at the press";
    if (press == RecordButton) {
      EXPECT_EQ(services.activeWindow(), ToneWindow) << "the record button only stopped it";
      EXPECT_FALSE(traced("opened start panel"));
    } else {
      EXPECT_TRUE(traced("opened start panel")) << "the leave button was handled after the verdict";
      EXPECT_FALSE(services.isOpen(ToneWindow));
    }
    // The input goes with this pass; so must the recording that reads it.
    p->ToneRecording.reset();
  }
}

// While the learner speaks the contour is drawn as it comes: the plot holds more of it at
// every read, before the verdict.
struct WatchingInput : sound::FileSoundInput {
  WatchingInput(std::string file, ui::HeadlessServices& services) : FileSoundInput(std::move(file)), services(services) {}
  bool read(sound::Samples& into, int waitMs) override {
    if (const ui::Plot* plot = services.plot(ToneWindow, SayPlot)) {
      std::size_t points = 0;
      for (const ui::PlotSeries& s : plot->series)
        if (s.style == ui::PlotStyle::Line && s.colour == ui::PlotBlue) points += s.points.size();
      seen.push_back(points);
    }
    return FileSoundInput::read(into, waitMs);
  }
  ui::HeadlessServices& services;
  std::vector<std::size_t> seen;
};

TEST_F(SayIt, TheLearnersContourIsDrawnWhileSpeaking) {
  start({{"ข้าว", "khâao"}}, {clip({falling()})}, {});
  fixture::writeFile("said.wav", clip({falling(1.2)}));
  WatchingInput input("said.wav", services);
  p->ToneRecording = std::make_unique<pitch::Recording>(input);
  ASSERT_TRUE(p->ToneRecording->open());
  const std::size_t linesBefore = trace.lines.size();
  click(RecordButton);
  ASSERT_GT(input.seen.size(), 20u);
  // Growing while the voice lasts (0.45 s of 20 ms reads), not only at the end.
  int grew = 0;
  for (std::size_t k = 1; k < input.seen.size(); ++k) grew += input.seen[k] > input.seen[k - 1];
  EXPECT_GE(grew, 10);
  EXPECT_GT(*std::max_element(input.seen.begin(), input.seen.end()), 20u);
  // The live pictures are not traced one by one: one plot of the verdict follows the end.
  int plots = 0;
  for (std::size_t k = linesBefore; k < trace.lines.size(); ++k) plots += trace.lines[k].starts_with("plot 946 axes");
  EXPECT_EQ(plots, 1);
  p->ToneRecording.reset();
}

}  // namespace
}  // namespace trainer
