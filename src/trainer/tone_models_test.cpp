/*
 * Runs toneModel on a small archive of synthetic clips whose pitches are known, and recognises
 * each model by its median pitch. The tests cover the first measuring, the answer from memory, a
 * replaced archive, and words that have no clip.
 */
#include "trainer/tone_models.h"

#include <gtest/gtest.h>

#include "testing/lesson_builder.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"

namespace trainer {
namespace {

// A clip of a voice at a level pitch, with silence either side.
std::string voiceClip(double hz) {
  // The pitch function ignores its time argument, so the median of the clip is hz itself.
  return fixture::waveFile(fixture::joined({fixture::silence(0.1, 11025),
                                            fixture::voice(0.5, 11025, [hz](double) { return hz; }),
                                            fixture::silence(0.1, 11025)}),
                           11025);
}

struct ToneModels : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  void SetUp() override {
    fixture::writeFile("001.DAT", fixture::lesson("001", 3));
    // Entry 1 a voice at 120 Hz, entry 2 silence, entry 3 a voice at 180 Hz.
    fixture::writeClipArchive("001", {voiceClip(100), voiceClip(120), fixture::waveFile(fixture::silence(0.5, 11025), 11025),
                                      voiceClip(180)});
    t.p.ToneItems = {{1, 1, 0, "a"}, {1, 2, 0, "b"}, {1, 3, 0, "c"}};
  }
};

TEST_F(ToneModels, EachWordsModelIsMeasuredFromItsOwnClip) {
  // What the program had loaded stays loaded.
  t.p.LessonStem = "007";
  // Marks the state with values that lesson 001 would not leave behind, so a missing restore is
  // noticed.
  t.p.ClipLengthTable[1] = 1234;
  const pitch::Utterance* first = toneModel(t.p, t.p.ToneItems[0], 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->hearing, pitch::Hearing::Voice);
  EXPECT_EQ(first->syllables.size(), 1u);
  EXPECT_NEAR(first->medianHz, 120, 3);
  const pitch::Utterance* third = toneModel(t.p, t.p.ToneItems[2], 1);
  ASSERT_NE(third, nullptr);
  EXPECT_NEAR(third->medianHz, 180, 4);
  EXPECT_EQ(toneModel(t.p, t.p.ToneItems[1], 1), nullptr) << "a clip without voice has no model";
  EXPECT_EQ(t.p.LessonStem, "007");
  EXPECT_EQ(t.p.ClipLengthTable[1], 1234);
  // All three were measured at the lesson's first word, and are not measured again.
  ASSERT_EQ(t.p.ToneModels.size(), 1u);
  // The silent entry 2 counts among the three: its missing model is remembered too.
  EXPECT_EQ(t.p.ToneModels[1].entries.size(), 3u);
  // The same address, not just an equal contour, shows that the kept model was returned.
  EXPECT_EQ(toneModel(t.p, t.p.ToneItems[0], 1), first);
}

TEST_F(ToneModels, ANewArchiveIsMeasuredAgain) {
  ASSERT_NEAR(toneModel(t.p, t.p.ToneItems[0], 1)->medianHz, 120, 3);
  // Entry 1 moves from 120 to 150 Hz, well beyond the tolerance of 3, so a model still held from
  // the old archive would fail.
  fixture::writeClipArchive("001", {voiceClip(100), voiceClip(150), voiceClip(150), voiceClip(150), voiceClip(150)});
  const pitch::Utterance* again = toneModel(t.p, t.p.ToneItems[0], 1);
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(again->medianHz, 150, 3);
  EXPECT_NE(toneModel(t.p, t.p.ToneItems[1], 1), nullptr) << "the silent clip was replaced by a voice";
}

TEST_F(ToneModels, AMissingArchiveOrClipHasNoModel) {
  // The archive exists but ends at entry 3, whereas the next call finds no archive at all.
  EXPECT_EQ(toneModel(t.p, {1, 9, 0, "z"}, 1), nullptr) << "no clip for entry 9";
  EXPECT_EQ(toneModel(t.p, {2, 1, 0, "y"}, 1), nullptr) << "no lesson 002";
}

}  // namespace
}  // namespace trainer
