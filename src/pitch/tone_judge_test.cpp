// The judge on the bundled clips, whose tones are known from their transcriptions, on voices
// made from numbers, and on recordings that are not a word.
#include "pitch/tone_judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "testing/bundled_clips.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace pitch {
namespace {

const std::vector<fixture::BundledClip>& clips() {
  static const auto all = fixture::bundledClips(VOCARRO_SAMPLES);
  return all;
}

const fixture::BundledClip& clipOf(const std::string& thai) {
  for (const auto& c : clips())
    if (c.thai == thai) return c;
  throw std::runtime_error("no bundled clip " + thai);
}

Utterance hearFile(const fixture::BundledClip& clip) {
  return hearRecording(sound::decodeWave(fixture::readFile(clip.file)), static_cast<int>(clip.tones.size()));
}

sound::Samples samplesOf(const std::vector<float>& mono, int rate) { return sound::mixDown(mono.data(), mono.size(), 1, rate); }

// A syllable whose pitch follows tone letters a level apart by `step` semitones, level 3 at
// `mid` Hz, over the second half of it after a level onset (the consonant and the vowel's
// start, as a speaker has them).
std::vector<float> toneSyllable(int tone, double mid, double step, double seconds, int rate) {
  const std::vector<std::vector<double>> letters = {{3, 3}, {2, 1}, {2, 4, 1}, {4, 5}, {2, 1, 4}};
  const auto& l = letters[static_cast<std::size_t>(tone)];
  return fixture::voice(seconds, rate, [&](double t) {
    const double at = std::clamp((t - 0.15) / 0.8, 0.0, 1.0) * static_cast<double>(l.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), l.size() - 2);
    const double level = l[i] + (l[i + 1] - l[i]) * (at - static_cast<double>(i));
    return mid * std::pow(2.0, (level - 3) * step / 12);
  });
}

TEST(ToneJudge, EveryBundledOneSyllableClipIsJudgedItsOwnTone) {
  ASSERT_GT(clips().size(), 400u);
  int oneSyllable = 0, oneRight = 0, syllables = 0, right = 0;
  for (const auto& clip : clips()) {
    const Utterance u = hearFile(clip);
    ASSERT_EQ(u.hearing, Hearing::Voice) << clip.where;
    ASSERT_EQ(u.syllables.size(), clip.tones.size()) << clip.where;
    for (std::size_t k = 0; k < clip.tones.size(); ++k) {
      const int heard = classifySyllable(u.frames, u.syllables[k]);
      ++syllables;
      right += heard == clip.tones[k];
      if (clip.tones.size() == 1) {
        ++oneSyllable;
        oneRight += heard == clip.tones[k];
        if (heard != clip.tones[k]) std::printf("%s: tone %d heard as %d\n", clip.where.c_str(), clip.tones[k], heard);
      }
    }
  }
  std::printf("one-syllable clips %d of %d judged right; syllables of all clips %d of %d\n", oneRight, oneSyllable,
              right, syllables);
  EXPECT_GT(oneSyllable, 200);
  EXPECT_GE(oneRight, std::ceil(0.98 * oneSyllable));
  // In words of several syllables the syllables run into each other; most are still heard
  // (874 of 981 here, 783 with a voice that declines over a phrase).
  EXPECT_GE(right, std::ceil(0.75 * syllables));
}

TEST(ToneJudge, SyllablesAreFoundWhereTheVoiceScriptPutThem) {
  int words = 0, found = 0;
  for (const auto& clip : clips()) {
    if (clip.tones.size() < 2 || clip.spans.size() != clip.tones.size()) continue;
    const Utterance u = hearFile(clip);
    ++words;
    bool all = u.syllables.size() == clip.spans.size();
    for (std::size_t k = 0; all && k < clip.spans.size(); ++k) {
      const double centre = (clip.spans[k].first + clip.spans[k].second) / 2;
      all = u.frames[u.syllables[k].first].seconds <= centre && centre <= u.frames[u.syllables[k].end - 1].seconds;
    }
    found += all;
  }
  EXPECT_GT(words, 150);
  // Long phrases whose syllables join without a break in the voice are split by loudness
  // alone, and not always where the voice put them (225 of 260 words here, 220 with a voice
  // that declines over a phrase); a word's tones are judged one syllable at a time anyway.
  EXPECT_GE(found, std::ceil(0.8 * words)) << found << " of " << words;
}

TEST(ToneJudge, EveryToneInAnyVoiceAndRange) {
  struct Voice {
    const char* name;
    double mid;
  } voices[] = {{"man", 100}, {"woman", 200}, {"child", 280}};
  for (const Voice& v : voices)
    for (double step : {2.2, 2.7, 3.5})
      for (int rate : {16000, 48000})
        for (int tone = 0; tone < ToneCount; ++tone) {
          const Utterance u = hearRecording(samplesOf(toneSyllable(tone, v.mid, step, 0.45, rate), rate), 1);
          ASSERT_EQ(u.hearing, Hearing::Voice);
          ASSERT_EQ(u.syllables.size(), 1u);
          EXPECT_EQ(classifySyllable(u.frames, u.syllables[0]), tone)
              << v.name << ", " << step << " semitones a level, " << rate << " Hz";
        }
}

TEST(ToneJudge, WhatIsNoWordIsNotJudged) {
  constexpr int rate = 16000;
  std::mt19937 random(3);
  std::normal_distribution<float> hiss(0, 0.2f);
  std::vector<float> noise(rate * 2);
  for (float& s : noise) s = hiss(random);
  std::vector<float> loud = toneSyllable(2, 150, 2.7, 0.5, rate);
  for (float& s : loud) s = std::clamp(s * 6, -1.0f, 1.0f);
  std::vector<float> click = fixture::silence(1, rate);
  click[rate / 2] = 0.9f;
  struct Case {
    const char* name;
    std::vector<float> samples;
    Hearing expected;
  } cases[] = {
      {"silence", fixture::silence(2, rate), Hearing::Nothing},
      {"noise", noise, Hearing::Nothing},
      {"a click", click, Hearing::Nothing},
      {"a hum of five seconds", fixture::voice(5, rate, [](double) { return 100.0; }, 0.3), Hearing::Nothing},
      {"a voice driven into clipping", loud, Hearing::TooLoud},
      {"a word", toneSyllable(2, 150, 2.7, 0.5, rate), Hearing::Voice},
  };
  for (const Case& c : cases) {
    const Utterance u = hearRecording(samplesOf(c.samples, rate), 1);
    EXPECT_EQ(u.hearing, c.expected) << c.name;
    if (c.expected != Hearing::Voice) {
      const Verdict v = judgeSaid(hearFile(clipOf("ข้าว")), u, {2});
      EXPECT_TRUE(v.syllables.empty()) << c.name;
      EXPECT_EQ(v.score, 0) << c.name;
      EXPECT_FALSE(v.right()) << c.name;
    }
  }
  EXPECT_EQ(hearRecording(sound::Samples{}, 1).hearing, Hearing::Nothing);
}

TEST(ToneJudge, TheModelSaidBackIsRightAndAnotherToneIsWrong) {
  const Utterance rice = hearFile(clipOf("ข้าว"));  // falling
  struct Case {
    const char* said;
    bool right;
    int heard;
  } cases[] = {{"ข้าว", true, 2}, {"ขาว", false, 4}, {"เข่า", false, 1}};
  for (const Case& c : cases) {
    const Verdict v = judgeSaid(rice, hearFile(clipOf(c.said)), {2});
    ASSERT_EQ(v.syllables.size(), 1u) << c.said;
    EXPECT_EQ(v.right(), c.right) << c.said;
    EXPECT_EQ(v.syllables[0].heard, c.heard) << c.said;
    if (c.right) EXPECT_GE(v.score, 85) << c.said;
    else EXPECT_LE(v.score, 40) << c.said;
  }
}

TEST(ToneJudge, SyllablesAreAlignedWhateverTheirLengths) {
  constexpr int rate = 16000;
  // The model says mid then falling, evenly; the learner says the first syllable shorter,
  // drags the second and pauses between them.
  auto word = [&](int first, int second, double a, double gap, double b) {
    return samplesOf(fixture::joined({fixture::silence(0.1, rate), toneSyllable(first, 120, 2.7, a, rate),
                                      fixture::silence(gap, rate), toneSyllable(second, 120, 2.7, b, rate),
                                      fixture::silence(0.2, rate)}),
                     rate);
  };
  const Utterance model = hearRecording(word(0, 2, 0.35, 0.05, 0.35), 2);
  ASSERT_EQ(model.syllables.size(), 2u);
  struct Case {
    const char* name;
    int first, second;
    bool right;
  } cases[] = {{"the same tones", 0, 2, true}, {"the tones swapped", 2, 0, false}, {"both falling", 2, 2, false}};
  for (const Case& c : cases) {
    const Utterance learner = hearRecording(word(c.first, c.second, 0.28, 0.15, 0.5), 2);
    const Verdict v = judgeSaid(model, learner, {0, 2});
    ASSERT_EQ(v.syllables.size(), 2u) << c.name;
    EXPECT_EQ(v.syllables[0].heard, c.first) << c.name;
    EXPECT_EQ(v.syllables[1].heard, c.second) << c.name;
    EXPECT_EQ(v.right(), c.right) << c.name;
    // Each learner frame of a syllable is matched within the model's same syllable, in order.
    for (std::size_t k = 0; k < 2; ++k) {
      std::size_t last = 0;
      for (std::size_t i = learner.syllables[k].first; i < learner.syllables[k].end; ++i) {
        const std::size_t m = v.modelFrameOf[i];
        EXPECT_GE(m, model.syllables[k].first) << c.name;
        EXPECT_LT(m, model.syllables[k].end) << c.name;
        EXPECT_GE(m, last) << c.name;
        last = m;
      }
    }
    EXPECT_EQ(v.modelFrameOf.front(), Unaligned);
  }
}

}  // namespace
}  // namespace pitch
