// A recording from the microphone, with wave files made in the test as what the learner says
// (FileSoundInput): how it ends, what it measures while it comes, and the verdict on a word,
// on a voice that is no word and on a microphone that is not there or goes away.
#include "pitch/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "testing/bundled_clips.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace pitch {
namespace {

bool have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// Runs sox, which makes the test's recordings the way a recorder would (its rates, channels,
// noise and gain); the test is skipped without it.
void sox(const std::string& arguments) {
  const std::string command = "sox " + arguments + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Records until the recording ends, as the window does; the reads it took.
int recordToEnd(Recording& r) {
  int reads = 0;
  while (r.listen(20)) ++reads;
  return reads;
}

struct RecordingTest : ::testing::Test {
  fixture::TempDir dir;
  void SetUp() override {
    if (!have("sox")) GTEST_SKIP() << "no sox on this machine";
  }
  // A level syllable with a rise at its end, 0.5 s of voice between 0.2 s of silence before it.
  void writeWord(const std::string& file, int rate, int channels) {
    const std::vector<float> said = fixture::joined(
        {fixture::silence(0.2, rate), fixture::voice(0.5, rate, [](double t) { return 120 + 60 * t * t; })});
    fixture::writeFile(file, fixture::waveFile(said, rate, channels));
  }
};

TEST_F(RecordingTest, ASilenceAfterTheVoiceEndsTheRecording) {
  writeWord("said.wav", 16000, 1);
  sound::FileSoundInput input("said.wav");
  Recording r(input);
  ASSERT_TRUE(r.open());
  ASSERT_TRUE(r.start());
  EXPECT_TRUE(r.recording());
  recordToEnd(r);
  EXPECT_FALSE(r.recording());
  EXPECT_EQ(r.end(), RecordingEnd::Silence);
  // The voice ends at 0.7 s; the silence after it is measured from the last voiced frame.
  EXPECT_GT(r.seconds(), 0.7 + Recording::SilenceSeconds - 0.1);
  EXPECT_LT(r.seconds(), 0.7 + Recording::SilenceSeconds + 0.1);
}

TEST_F(RecordingTest, ASecondPressOrFiveSecondsEndIt) {
  // A voice that goes on: only the press or the longest recording ends it.
  sox("-n -r 22050 -c 1 -b 16 hum.wav synth 7 sine 130 vol 0.3");
  sound::FileSoundInput input("hum.wav");
  Recording r(input);
  ASSERT_TRUE(r.start());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(r.listen(20)) << i;
  r.stop();
  EXPECT_FALSE(r.listen(20));
  EXPECT_EQ(r.end(), RecordingEnd::SecondPress);
  EXPECT_NEAR(r.seconds(), 11 * sound::FileSoundInput::ChunkSeconds, 1e-9);

  ASSERT_TRUE(r.start());
  recordToEnd(r);
  EXPECT_EQ(r.end(), RecordingEnd::Longest);
  EXPECT_DOUBLE_EQ(r.seconds(), Recording::MaxSeconds);
  // Heard to its end, the longest recording's frames cover 5 s and no more.
  EXPECT_LE(r.frames().back().seconds, Recording::MaxSeconds);
  EXPECT_GT(r.frames().back().seconds, Recording::MaxSeconds - 0.1);
}

// What is drawn while the learner speaks is what is judged: frame for frame the same pitch
// measures as the whole recording's, the voicing settled by the end.
TEST_F(RecordingTest, TheLiveContourIsTheRecordingsOwn) {
  writeWord("said.wav", 44100, 1);
  sound::FileSoundInput input("said.wav");
  Recording r(input);
  ASSERT_TRUE(r.start());
  std::size_t grew = 0, before = 0;
  while (r.listen(20)) {
    grew += r.frames().size() > before;
    before = r.frames().size();
  }
  EXPECT_GT(grew, 50u) << "the contour grows read by read";
  const Verdict v = r.judge(r.heard(), {0});
  ASSERT_EQ(r.heard().hearing, Hearing::Voice);
  ASSERT_EQ(r.frames().size(), r.heard().frames.size());
  std::size_t voiced = 0;
  for (std::size_t i = 0; i < r.frames().size(); ++i) {
    ASSERT_EQ(r.frames()[i].hz, r.heard().frames[i].hz) << i;
    ASSERT_EQ(r.frames()[i].voiced, r.heard().frames[i].voiced) << i;
    if (r.frames()[i].voiced) {
      ASSERT_NEAR(r.frames()[i].semitones, r.heard().frames[i].semitones, 1e-9) << i;
      ++voiced;
    }
  }
  EXPECT_GT(voiced, 30u);
  // The newest frame is never further behind the newest sample than half a window and a step.
  EXPECT_LE(r.lagSeconds(), WindowSeconds / 2 + FrameSeconds + 1e-9);
}

// Recordings that are not a word get a verdict without a score; a word said at any rate and
// channel count a device offers is heard as a word.
TEST_F(RecordingTest, BadInputGetsAClearVerdictAndNoScore) {
  writeWord("word.wav", 16000, 1);
  struct Case {
    const char* name;
    std::string make;  // sox arguments writing in.wav; "" uses word.wav as it is
    Hearing hearing;
  } cases[] = {
      {"silence", "-n -r 44100 -c 1 -b 16 in.wav trim 0 2", Hearing::Nothing},
      {"noise only", "-n -r 44100 -c 1 -b 16 in.wav synth 2 whitenoise vol 0.3", Hearing::Nothing},
      {"a hum of five seconds", "-n -r 44100 -c 1 -b 16 in.wav synth 5 sine 110 vol 0.4", Hearing::Nothing},
      {"a click", "-n -r 44100 -c 1 -b 16 in.wav synth 0.005 square 200 pad 0 1", Hearing::Nothing},
      {"clipping", "word.wav in.wav gain 30", Hearing::TooLoud},
      {"8000 Hz mono", "word.wav -r 8000 in.wav", Hearing::Voice},
      {"22050 Hz stereo", "word.wav -r 22050 -c 2 in.wav", Hearing::Voice},
      {"48000 Hz stereo, 24 bits", "word.wav -r 48000 -c 2 -b 24 in.wav", Hearing::Voice},
      {"44100 Hz float", "word.wav -r 44100 -e floating-point -b 32 in.wav", Hearing::Voice},
      {"96000 Hz six channels", "word.wav -r 96000 -c 6 in.wav", Hearing::Voice},
  };
  const Utterance model = hearRecording(sound::decodeWave(fixture::readFile("word.wav")), 1);
  ASSERT_EQ(model.hearing, Hearing::Voice);
  for (const Case& c : cases) {
    sox(c.make);
    sound::FileSoundInput input("in.wav");
    Recording r(input);
    ASSERT_TRUE(r.start()) << c.name;
    recordToEnd(r);
    const Verdict v = r.judge(model, {0});
    EXPECT_EQ(v.hearing, c.hearing) << c.name;
    if (c.hearing == Hearing::Voice) {
      EXPECT_EQ(v.syllables.size(), 1u) << c.name;
      EXPECT_GT(v.score, 0) << c.name;
    } else {
      EXPECT_TRUE(v.syllables.empty()) << c.name;
      EXPECT_EQ(v.score, 0) << c.name;
      EXPECT_FALSE(v.right()) << c.name;
    }
  }
}

// The bundled words said into the microphone by their own voice, a higher and a lower one,
// are judged their own tone; said with another tone's contour they are judged wrong.
TEST_F(RecordingTest, BundledWordsAreJudgedByTheirToneInAnyVoice) {
  const auto all = fixture::bundledClips(VOCARRO_SAMPLES);
  // Two words of every tone.
  std::vector<const fixture::BundledClip*> words;
  int ofTone[5] = {};
  for (const auto& c : all)
    if (c.tones.size() == 1 && c.spans.size() == 1 && ofTone[c.tones[0]] < 2) {
      ++ofTone[c.tones[0]];
      words.push_back(&c);
    }
  ASSERT_EQ(words.size(), 10u);
  for (const auto* w : words) {
    const Utterance model = hearRecording(sound::decodeWave(fixture::readFile(w->file)), 1);
    for (const char* effect : {"", "pitch 600", "pitch -400"}) {
      sox("'" + w->file + "' -r 48000 -c 2 in.wav " + effect);
      sound::FileSoundInput input("in.wav");
      Recording r(input);
      ASSERT_TRUE(r.start());
      recordToEnd(r);
      EXPECT_EQ(r.end(), RecordingEnd::Silence) << w->where << " " << effect;
      const Verdict v = r.judge(model, w->tones);
      EXPECT_TRUE(v.right()) << w->where << " " << effect << ": heard "
                             << (v.syllables.empty() ? -9 : v.syllables[0].heard);
      // Judged against another tone, the same voice is wrong.
      EXPECT_FALSE(r.judge(model, {(w->tones[0] + 2) % 5}).right()) << w->where << " " << effect;
    }
  }
}

// Several files: one recording each, in turn, the last for every recording after it.
TEST_F(RecordingTest, EachRecordingHearsTheNextFile) {
  fixture::writeFile("low.wav", fixture::waveFile(fixture::voice(0.5, 16000, [](double) { return 100.0; }), 16000));
  fixture::writeFile("high.wav", fixture::waveFile(fixture::voice(0.5, 16000, [](double) { return 200.0; }), 16000));
  sound::FileSoundInput input(std::vector<std::string>{"low.wav", "high.wav"});
  Recording r(input);
  for (double expected : {100.0, 200.0, 200.0}) {
    ASSERT_TRUE(r.start());
    recordToEnd(r);
    r.judge(r.heard(), {0});
    EXPECT_NEAR(r.heard().medianHz, expected, 3) << expected;
  }
}

// A microphone that hands over a few reads and then goes away (its server ended).
class FailingInput : public sound::SoundInput {
 public:
  bool open() override { return ++opens <= allowedOpens; }
  bool read(sound::Samples& into, int) override {
    if (reads-- <= 0) return false;
    into.rate = 16000;
    into.mono.resize(into.mono.size() + 320, 0.0f);
    return true;
  }
  void close() override { ++closes; }
  int opens = 0, closes = 0, reads = 5, allowedOpens = 1;
};

TEST_F(RecordingTest, AMicrophoneThatGoesAwayEndsTheRecordingWithoutAVerdict) {
  FailingInput input;
  {
    Recording r(input);
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.state(), MicrophoneState::Ready);
    ASSERT_TRUE(r.start());
    EXPECT_EQ(recordToEnd(r), 5);
    EXPECT_EQ(r.end(), RecordingEnd::Gone);
    EXPECT_EQ(r.state(), MicrophoneState::Gone);
    EXPECT_EQ(r.judge(r.heard(), {0}).hearing, Hearing::Nothing);
    // Pressed again, it tries the microphone afresh, once, and says there is none.
    EXPECT_FALSE(r.start());
    EXPECT_EQ(r.state(), MicrophoneState::NoMicrophone);
    EXPECT_EQ(input.opens, 2);
    EXPECT_EQ(input.closes, 1);
  }
  EXPECT_EQ(input.closes, 1) << "a microphone that did not open is not closed";
}

TEST_F(RecordingTest, NoMicrophoneIsSaidAndNothingIsRecorded) {
  sound::NoSoundInput none;
  Recording r(none);
  EXPECT_FALSE(r.open());
  EXPECT_EQ(r.state(), MicrophoneState::NoMicrophone);
  EXPECT_FALSE(r.start());
  EXPECT_FALSE(r.recording());
  EXPECT_FALSE(r.listen(0));
  sound::FileSoundInput missing("missing.wav");
  Recording m(missing);
  EXPECT_FALSE(m.start());
  EXPECT_EQ(m.state(), MicrophoneState::NoMicrophone);
}

}  // namespace
}  // namespace pitch
