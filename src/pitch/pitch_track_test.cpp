/*
 * Runs synthetic voices, silence and noise through trackPitch and contour, and checks the pitch,
 * voicing and timing that come out. The signals are generated, so the expected values follow from
 * the formulas that made them. trackPitch yields the raw measures; contour must run next, since it
 * fills in the voicing and semitones the checks read. The last test leaves contour out and
 * compares raw frames from one feed with those from many.
 */
#include "pitch/pitch_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "testing/synthetic_voice.h"

namespace pitch {
namespace {

std::size_t voicedCount(const std::vector<PitchFrame>& frames) {
  std::size_t n = 0;
  for (const PitchFrame& f : frames) n += f.voiced;
  return n;
}

TEST(PitchTrack, ASteadyVoiceIsFoundAtEveryRateAndPitch) {
  ASSERT_TRUE(PitchTracker(16000).usable()) << PitchTracker::reason();
  for (int rate : {8000, 11025, 16000, 22050, 44100, 48000})
    for (double hz : {75.0, 110.0, 220.0, 330.0}) {
      std::vector<PitchFrame> frames = trackPitch(fixture::voice(0.5, rate, [hz](double) { return hz; }), rate);
      const double median = contour(frames);
      EXPECT_NEAR(median, hz, hz * 0.01) << rate << " Hz, voice at " << hz;
      EXPECT_GT(voicedCount(frames), 35u) << rate << " Hz, voice at " << hz;
      EXPECT_NEAR(frames.size(), 50, 1) << rate;  // one frame every 10 ms
    }
}

TEST(PitchTrack, AGlideIsMeasuredInSemitonesFromTheMedian) {
  // 100 to 200 Hz evenly in semitones: 12 of them, the middle at 0.
  std::vector<PitchFrame> frames =
      trackPitch(fixture::voice(0.6, 16000, [](double t) { return 100 * std::pow(2.0, t); }), 16000);
  const double median = contour(frames);
  // Halfway through the glide in semitones is 100 * 2^0.5, about 141.4 Hz, not the 150 Hz midway
  // in hertz.
  EXPECT_NEAR(median, 141.4, 4);
  // Lower than any expected value, so the first voiced frame cannot count as a step backwards.
  double last = -100;
  int steps = 0, backwards = 0;
  for (const PitchFrame& f : frames) {
    if (!f.voiced) continue;
    // Where the frame's window lies in the glide.
    const double expected = 12 * (f.seconds / 0.6) - 6;
    // For example, a window centred at 0.15 s is a quarter through: 12 * 0.25 - 6 = -3 semitones.
    EXPECT_NEAR(f.semitones, expected, 0.6) << f.seconds;
    backwards += f.semitones < last - 0.05;
    last = f.semitones;
    ++steps;
  }
  EXPECT_GT(steps, 40);
  EXPECT_EQ(backwards, 0);
}

TEST(PitchTrack, SilenceAndNoiseAreNotVoice) {
  // The fixed seed gives the same noise on each run.
  std::mt19937 random(7);
  std::normal_distribution<float> hiss(0, 0.1f);
  std::vector<float> noise(16000);
  for (float& s : noise) s = hiss(random);
  for (const auto& [name, samples] : {std::pair<const char*, std::vector<float>>{"silence", fixture::silence(1, 16000)},
                                      {"noise", noise}}) {
    std::vector<PitchFrame> frames = trackPitch(samples, 16000);
    EXPECT_EQ(contour(frames), 0) << name;
    EXPECT_EQ(voicedCount(frames), 0u) << name;
  }
}

TEST(PitchTrack, FeedingByPiecesGivesTheFramesOfTheWhole) {
  const std::vector<float> v = fixture::voice(0.4, 44100, [](double t) { return 120 + 60 * t; });
  const std::vector<PitchFrame> whole = trackPitch(v, 44100);
  PitchTracker live(44100);
  // At 44100 Hz a 10 ms step is 441 samples, so pieces of 333 end in the middle of steps.
  for (std::size_t at = 0; at < v.size(); at += 333) {
    live.feed(v.data() + at, std::min<std::size_t>(333, v.size() - at));
    // The newest frame is never further behind than its half window and one step.
    EXPECT_LE(live.lagSeconds(), WindowSeconds * 0.75 + FrameSeconds + 333.0 / 44100);
  }
  // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(live.frames().size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_DOUBLE_EQ(live.frames()[i].hz, whole[i].hz) << i;
    EXPECT_NEAR(live.frames()[i].rms, whole[i].rms, 1e-6) << i;
  }
}

}  // namespace
}  // namespace pitch
