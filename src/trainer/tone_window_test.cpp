#include "trainer/tone_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/files.h"
#include "testing/lesson_builder.h"
#include "testing/synthetic_voice.h"
#include "tones/tones.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "testing/trainer_test_support.h"
#include "ui/headless/headless_services.h"
#include "ui/spoken/spoken_names.h"

namespace trainer {
namespace {

using namespace tone;
using program::ToneItem;

std::string thai(const char* utf8) { return core::fromUtf8(utf8, core::CodePage::Thai); }
std::string western(const char* utf8) { return core::fromUtf8(utf8, core::CodePage::Western); }

struct Word {
  const char* thai;
  const char* phonetic;  // in every language
  const char* german;
};

// A lesson of these words: Thai script, transcription and word in all four groups.
std::string lessonOf(const std::string& title, const std::vector<Word>& words) {
  std::string bytes = fixture::header(title, title, title, title);
  for (const Word& w : words) {
    const std::string ph = western(w.phonetic), word = western(w.german);
    bytes += fixture::record({thai(w.thai), ph, word, "", "", ph, word + " (F)", "", "", ph, word + " (GB)", "", "", ph,
                              word + " (NL)"});
  }
  return bytes;
}

// One clip per entry, of 30 + k samples for entry k, so a play line names its entry.
std::string clipOf(int k) { return fixture::waveFile(std::vector<float>(30 + k, 0.0f), 11025); }
void clipsFor(const std::string& stem, int entries) {
  std::vector<std::string> clips;
  for (int k = 0; k <= entries; ++k) clips.push_back(clipOf(k));
  fixture::writeClipArchive(stem, clips);
}

const std::vector<Word> lesson1 = {
    {"ใกล้", "klâi", "nah"},        {"ไกล", "klai", "weit"},       {"ไม่", "mâi", "nicht"},
    {"สวัสดี", "sà-wàt-dii", "Hallo"}, {"ช้า", "tschaa", "langsam"},  // two syllables; a wrong tone
    {"ใหม่", "mài", "neu"},          {"ไหม", "mäi", "Frage"},
};
const std::vector<Word> lesson2 = {
    {"ไกล", "klai", "fern"},  // asked once, from lesson 1
    {"ม้า", "máa", "Pferd"},
    {"หมา", "mäa", "Hund"},
    {"ไม่", "", "ohne Umschrift"},
};

struct ToneTrainer : ::testing::Test {
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  sound::SilentSound sound;
  fixture::CollectedTrace trace;
  program::Program p{services, sound, 7};

  ToneTrainer() {
    p.W = 640;
    p.H = 480;
    services.setTrace(&trace);
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    p.open.startPanel = [](program::Program& q) { program::traceLine(q, "opened start panel"); };
    fixture::writeFile("001.DAT", lessonOf("Eins", lesson1));
    fixture::writeFile("002.DAT", lessonOf("Zwei", lesson2));
    clipsFor("001", 7);
    clipsFor("002", 4);
    for (const char* name : {"RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"})
      fixture::writeFile(name, "BM" + std::string(60, '\0'));
  }
  void enter() {
    p.CommandWord = program::CmdTones;
    enterToneTrainer(p);
  }
  void press(const std::string& key) {
    services.key(key);
    while (services.hasEvent()) handleToneEvent(p, services.waitEvent());
  }
  void click(int id) {
    services.click(id);
    while (services.hasEvent()) handleToneEvent(p, services.waitEvent());
  }
  const ToneItem& asked() const { return p.ToneItems[p.ToneAsked]; }
  int plays() const {
    return static_cast<int>(std::count_if(trace.lines.begin(), trace.lines.end(),
                                          [](const std::string& l) { return l.starts_with("play "); }));
  }
};

TEST_F(ToneTrainer, AsksEachWordOfOneSyllableWhoseToneIsKnownOnce) {
  const std::vector<ToneItem> items = toneItems(p);
  const std::vector<ToneItem> expected = {
      {1, 1, 2, "klai"}, {1, 2, 0, "klai"}, {1, 3, 2, "mai"}, {1, 6, 1, "mai"},
      {1, 7, 4, "mai"},  {2, 2, 3, "maa"},  {2, 3, 4, "maa"},
  };
  EXPECT_EQ(items, expected);
  // A gap in the lessons ends them, as in the lesson choice.
  std::rename("001.DAT", "009.DAT");
  EXPECT_TRUE(toneItems(p).empty());
}

// The words are read again at an opening when a lesson changed since the last, and only then.
TEST_F(ToneTrainer, AChangedLessonIsReadAgainAtTheNextOpening) {
  enter();
  EXPECT_EQ(p.ToneItems.size(), 7u);
  press("Escape");
  fixture::writeFile("002.DAT", lessonOf("Zwei", {{"ขาว", "khäao", "weiss"}, {"ข้าว", "khâao", "Reis"}}));
  enter();
  EXPECT_EQ(p.ToneItems, toneItems(p));
  EXPECT_EQ(p.ToneItems.size(), 7u);  // five of lesson 1, two of lesson 2
  EXPECT_EQ(p.ToneItems.back(), (ToneItem{2, 2, 2, "khaao"}));
  EXPECT_EQ(p.ToneSets.back().size(), 2u);
  press("Escape");
  std::remove("002.DAT");
  enter();
  EXPECT_EQ(p.ToneItems.size(), 5u);
}

TEST(ToneSets, WordsThatDifferOnlyByToneOnePerToneInToneOrder) {
  const std::vector<ToneItem> items = {
      {1, 1, 2, "klai"}, {1, 2, 0, "klai"}, {1, 3, 2, "mai"}, {1, 4, 2, "mai"},  // a second falling mai
      {1, 5, 1, "mai"},  {1, 6, 3, "khaao"},                                     // alone: no set
      {2, 1, 4, "mai"},
  };
  EXPECT_EQ(toneSets(items), (std::vector<std::vector<int>>{{1, 0}, {4, 2, 6}}));
  EXPECT_TRUE(toneSets({}).empty());
}

TEST(ToneWeight, FollowsTheShareOfWrongAnswers) {
  progress::ToneCounts counts{};
  EXPECT_EQ(toneWeight(counts, 2), 300);  // never asked
  counts[0] = {8, 0, 0, 0, 0};            // mid always right
  counts[2] = {0, 0, 0, 8, 0};            // falling always heard as high
  counts[4] = {0, 1, 0, 0, 1};            // rising once right, once low
  EXPECT_EQ(toneWeight(counts, 0), 140);
  EXPECT_EQ(toneWeight(counts, 2), 460);
  EXPECT_EQ(toneWeight(counts, 4), 300);
}

TEST_F(ToneTrainer, DrawsTheConfusedTonesMoreOften) {
  p.ToneItems = toneItems(p);
  p.ToneSets = toneSets(p.ToneItems);
  p.LearnerProgress.tones[0] = {30, 0, 0, 0, 0};  // mid: always right
  p.LearnerProgress.tones[2] = {0, 0, 0, 30, 0};  // falling: always heard as high
  std::array<int, 5> byTone{};
  for (int i = 0; i < 3000; ++i) ++byTone[p.ToneItems[drawToneItem(p)].tone];
  // Weights 112 mid, 487 falling, 300 for the three others never asked.
  EXPECT_GT(byTone[2], 3 * byTone[0]);
  EXPECT_GT(byTone[1], 2 * byTone[0]);
  EXPECT_GT(byTone[2], byTone[1]);
  // The set with the falling tone is drawn more often than the one with high and rising.
  p.LearnerProgress.tones[3] = {0, 0, 0, 30, 0};
  p.LearnerProgress.tones[4] = {0, 0, 0, 0, 30};
  std::array<int, 3> bySet{};
  for (int i = 0; i < 3000; ++i) ++bySet[drawToneSet(p)];
  EXPECT_GT(bySet[0], 2 * bySet[2]);  // klai: falling and mid; maa: high and rising
}

TEST_F(ToneTrainer, NameTheToneCountsTheFirstAnswerAndShowsBothContours) {
  enter();
  ASSERT_GE(p.ToneAsked, 0);
  const ToneItem item = asked();
  EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(),
                       "tone " + std::to_string(item.lesson) + " " + std::to_string(item.entry) + " " +
                           tones::toneName(tones::AllTones[item.tone])),
            1);
  EXPECT_EQ(trace.lines.back(), "play " + std::to_string(item.entry) + " \"TEMP1.WAV\" " + std::to_string(clipOf(item.entry).size()));
  // The five buttons with their digits and names; each contour named for a screen reader.
  const ui::WindowState w = services.windowState(ToneWindow);
  const char* names[] = {"mittel", "tief", "fallend", "hoch", "steigend"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(services.text(ToneWindow, FirstAnswer + k), "&" + std::to_string(k + 1) + " " + western(names[k]));
    EXPECT_EQ(services.plot(ToneWindow, FirstContour + k)->series, std::vector<ui::PlotSeries>{toneContour(k, services.plot(ToneWindow, FirstContour + k)->series[0].colour)});
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
      if (w.controls[i].id == FirstAnswer + k) {
        EXPECT_EQ(ui::spokenName(w, i), names[k]);
      }
      if (w.controls[i].id == FirstContour + k) {
        EXPECT_EQ(ui::spokenName(w, i), std::string("Tonverlauf: ") + names[k]);
      }
    }
  }
  EXPECT_TRUE(services.windowState(ToneWindow).controls[1].focused) << "the first answer has the focus";

  const int wrong = (item.tone + 1) % 5;
  press(std::to_string(wrong + 1));
  EXPECT_EQ(p.ToneWrongCount, 1);
  EXPECT_EQ(p.LearnerProgress.tones[item.tone][wrong], 1);
  EXPECT_EQ(services.text(ToneWindow, WrongField), "1");
  EXPECT_EQ(services.picture(ToneWindow, PictureField), "FALSCH.BMP");
  const ui::Plot* shown = services.plot(ToneWindow, ShownPlot);
  ASSERT_EQ(shown->series.size(), 2u);
  EXPECT_EQ(shown->series[0].points, toneContour(item.tone, 0).points);
  EXPECT_EQ(shown->series[1].points, toneContour(wrong, 0).points);
  EXPECT_EQ(shown->series[1].style, ui::PlotStyle::Dashed);
  EXPECT_NE(services.text(ToneWindow, WordField), "");  // the word, now that it was answered
  EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(), "beep"), trace.lines.end());
  // A screen reader is told the verdict, the right and the chosen tone, and the counts.
  ASSERT_EQ(services.announcements().size(), 1u);
  EXPECT_EQ(services.announcements().back(),
            (std::pair<int, std::string>{ToneWindow, western((std::string("falsch. richtig: ") + names[item.tone] + ", gewählt: " +
                                                                  names[wrong] + ". Richtig: 0, Falsch: 1").c_str())}));

  // The right answer now counts nothing more, but shows one contour.
  press(std::to_string(item.tone + 1));
  EXPECT_EQ(p.ToneRightCount, 0);
  EXPECT_EQ(p.LearnerProgress.tones[item.tone][item.tone], 0);
  EXPECT_EQ(services.plot(ToneWindow, ShownPlot)->series.size(), 1u);
  EXPECT_EQ(services.announcements().back(), (std::pair<int, std::string>{ToneWindow, "richtig. Richtig: 0, Falsch: 1"}));
  const ui::Plot grid = confusionPlot(p);
  EXPECT_EQ(*services.plot(ToneWindow, ConfusionPlot), grid);
  EXPECT_EQ(grid.cells[item.tone * 5 + wrong].text, "1");
  EXPECT_EQ(grid.cells[item.tone * 5 + wrong].shade, 1.0);
  EXPECT_EQ(grid.cells[item.tone * 5 + wrong].colour, ui::PlotRed);
  EXPECT_EQ(grid.cells[item.tone * 5 + item.tone].colour, ui::PlotGreen);

  // Enter on the next-question button asks anew, with the focus back on the answers; the
  // arrows and Enter answer; the hear button plays the word again.
  press("Enter");
  EXPECT_FALSE(p.ToneAnswered);
  const int before = plays();
  click(HearButton);
  EXPECT_EQ(plays(), before + 1);
  services.setFocus(ToneWindow, FirstAnswer);
  press("Down");
  press("Down");
  press("Enter");
  EXPECT_TRUE(p.ToneAnswered);
  EXPECT_EQ(p.ToneRightCount + p.ToneWrongCount, 2);
  const int second = asked().tone;
  EXPECT_EQ(p.LearnerProgress.tones[second][2], second == item.tone && wrong == 2 ? 2 : 1);

  // Leaving saves the counts and goes back.
  press("Escape");
  EXPECT_FALSE(services.isOpen(ToneWindow));
  EXPECT_EQ(trace.lines.back(), "opened start panel");
  const progress::ParsedProgress saved = progress::parseProgress(*core::readWholeFile("PROGRESS.TXT"));
  EXPECT_EQ(saved.tones, p.LearnerProgress.tones);
}

TEST_F(ToneTrainer, WhichWordOfASetAllOfItHeardAfterTheAnswer) {
  enter();
  click(SetOption);
  ASSERT_EQ(p.ToneExercise, 2);
  const std::vector<int>& set = p.ToneSets[p.ToneSetAsked];
  EXPECT_NE(std::find(set.begin(), set.end(), p.ToneAsked), set.end());
  for (int k = 0; k < 5; ++k) {
    const bool used = k < static_cast<int>(set.size());
    EXPECT_EQ(services.windowState(ToneWindow).controls[k * 3 + 1].disabled, !used) << k;
    if (!used) continue;
    const ToneItem& word = p.ToneItems[set[k]];
    const std::vector<Word>& words = word.lesson == 1 ? lesson1 : lesson2;
    EXPECT_EQ(services.text(ToneWindow, FirstAnswer + k), "&" + std::to_string(k + 1) + " " + thai(words[word.entry - 1].thai));
    EXPECT_EQ(services.text(ToneWindow, FirstWord + k),
              western(words[word.entry - 1].phonetic) + " - " + western(words[word.entry - 1].german));
    EXPECT_TRUE(services.plot(ToneWindow, FirstContour + k)->series.empty()) << "no contour gives the answer away";
  }
  EXPECT_TRUE(services.windowState(ToneWindow).controls[std::size_t{0}].text.empty());
  click(HearAllButton);  // not before the answer
  const int before = plays();
  const int wrong = set[0] == p.ToneAsked ? 1 : 0;
  click(FirstAnswer + wrong);
  EXPECT_EQ(p.ToneWrongCount, 1);
  EXPECT_EQ(p.LearnerProgress.tones[asked().tone][p.ToneItems[set[wrong]].tone], 1);
  for (std::size_t k = 0; k < set.size(); ++k)
    EXPECT_EQ(services.plot(ToneWindow, FirstContour + static_cast<int>(k))->series.size(), 1u);
  click(HearAllButton);
  EXPECT_EQ(plays(), before + static_cast<int>(set.size()));
}

TEST_F(ToneTrainer, LessonsWithoutAToneSaySoAndAskNothing) {
  // Four syllables are more than any exercise asks; the other's tone is told two ways.
  fixture::writeFile("001.DAT", lessonOf("Eins", {{"สวัสดีครับ", "sà-wàt-dii khráp", "Guten Tag"}, {"ช้า", "tschaa", "langsam"}}));
  std::remove("002.DAT");
  enter();
  EXPECT_EQ(p.ToneAsked, -1);
  EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(),
                      "alert 4 \"In den Lektionen ist kein Wort, dessen Ton Vocarro kennt.\""),
            trace.lines.end());
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(services.windowState(ToneWindow).controls[k * 3 + 1].disabled);
  EXPECT_EQ(services.plot(ToneWindow, ConfusionPlot)->columns, 0) << "no empty grid";
  press("1");
  click(HearButton);
  EXPECT_EQ(plays(), 0);
  press("Escape");
  EXPECT_FALSE(services.isOpen(ToneWindow));
  EXPECT_FALSE(core::fileExists("PROGRESS.TXT"));
}

}  // namespace
}  // namespace trainer
