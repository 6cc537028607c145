// The SDL microphone on SDL's disk driver, which reads what it "hears" from a file of raw
// samples in the device's format: the samples the program gets are checked one by one. It
// shares SDL's audio with the output, which the disk driver writes to a file beside it.
#include "sound/sdl_sound_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace sound {
namespace {

// Float samples as the capture device hands them: the disk driver's input file.
std::string rawFloats(const std::vector<float>& samples) {
  std::string raw(samples.size() * sizeof(float), '\0');
  std::memcpy(raw.data(), samples.data(), raw.size());
  return raw;
}

struct DiskMicrophone : ::testing::Test {
  fixture::TempDir dir;
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", "microphone.raw", 1);
    ::setenv("SDL_DISKAUDIOFILE", "speaker.raw", 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
};

TEST_F(DiskMicrophone, TheDiskDriversSamplesArriveExactly) {
  const std::vector<float> voice = fixture::voice(0.3, SdlSoundInput::RequestedRate, [](double) { return 140.0; });
  fixture::writeFile("microphone.raw", rawFloats(voice));
  SdlSound output;
  SdlSoundInput input(output);
  ASSERT_TRUE(input.open());
  EXPECT_EQ(input.rate(), SdlSoundInput::RequestedRate);
  EXPECT_GT(input.bufferMilliseconds(), 0);
  input.resume();
  Samples heard;
  for (int i = 0; i < 2000 && heard.mono.size() < voice.size(); ++i) ASSERT_TRUE(input.read(heard, 50));
  input.close();
  EXPECT_EQ(input.bufferMilliseconds(), 0);
  ASSERT_GE(heard.mono.size(), voice.size());
  for (std::size_t i = 0; i < voice.size(); ++i) ASSERT_EQ(heard.mono[i], voice[i]) << i;
  EXPECT_EQ(heard.clipped, 0u);
}

// The microphone and the output on one SDL audio, opened and closed by the one keeper: a clip
// plays whole while the microphone listens, and after the microphone has closed, and the
// microphone opens again beside an open output device.
TEST_F(DiskMicrophone, TheOutputPlaysBesideTheMicrophone) {
  fixture::writeFile("microphone.raw", rawFloats(std::vector<float>(SdlSoundInput::RequestedRate, 0.25f)));
  std::vector<float> tone(4000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 20) % 2 ? 0.5f : -0.5f;
  fixture::writeFile("clip.wav", fixture::waveFile(tone, SdlSound::FallbackRate));
  SdlSound output;
  SdlSoundInput input(output);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(input.open()) << round;
    input.resume();
    Samples heard;
    ASSERT_TRUE(input.read(heard, 500)) << round;
    output.playFile("clip.wav");
    for (int i = 0; i < 20 && heard.mono.size() < 2000; ++i) ASSERT_TRUE(input.read(heard, 50)) << round;
    ASSERT_GE(heard.mono.size(), 2000u) << round;
    EXPECT_EQ(heard.mono[1000], 0.25f) << round;
    input.close();
    output.playFile("clip.wav");
  }
  output.finish();
  // Four clips of square waves, at full height, whole: nothing of SDL's audio was ended under
  // the output while the microphone opened or closed.
  const std::string played = fixture::readFile("speaker.raw");
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < played.size(); i += 2) {
    std::int16_t v;
    std::memcpy(&v, played.data() + i, 2);
    loud += std::abs(v) > 16000;
  }
  EXPECT_EQ(loud, 4 * tone.size());
}

TEST_F(DiskMicrophone, NoDriverIsNoMicrophoneAndReadsNothing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSound output;
  SdlSoundInput input(output);
  EXPECT_FALSE(input.open());
  Samples s;
  EXPECT_FALSE(input.read(s, 10));
  EXPECT_TRUE(s.mono.empty());
  // And again: nothing was left half open.
  EXPECT_FALSE(input.open());
}

}  // namespace
}  // namespace sound
