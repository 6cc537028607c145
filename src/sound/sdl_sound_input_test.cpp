// The SDL microphone on SDL's disk driver, which reads what it "hears" from a file of raw
// samples in the device's format: the samples the program gets are checked one by one.
#include "sound/sdl_sound_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace sound {
namespace {

TEST(SdlSoundInput, TheDiskDriversSamplesArriveExactly) {
  fixture::TempDir dir;
  const std::vector<float> voice = fixture::voice(0.3, SdlSoundInput::RequestedRate, [](double) { return 140.0; });
  std::string raw(voice.size() * sizeof(float), '\0');
  std::memcpy(raw.data(), voice.data(), raw.size());
  fixture::writeFile("microphone.raw", raw);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILEIN", "microphone.raw", 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  SdlSoundInput input;
  ASSERT_TRUE(input.open());
  EXPECT_EQ(input.rate(), SdlSoundInput::RequestedRate);
  EXPECT_GT(input.bufferMilliseconds(), 0);
  Samples heard;
  for (int i = 0; i < 2000 && heard.mono.size() < voice.size(); ++i) ASSERT_TRUE(input.read(heard, 50));
  input.close();
  EXPECT_EQ(input.bufferMilliseconds(), 0);
  ASSERT_GE(heard.mono.size(), voice.size());
  for (std::size_t i = 0; i < voice.size(); ++i) ASSERT_EQ(heard.mono[i], voice[i]) << i;
  EXPECT_EQ(heard.clipped, 0u);
}

TEST(SdlSoundInput, NoDriverIsNoMicrophoneAndReadsNothing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSoundInput input;
  EXPECT_FALSE(input.open());
  Samples s;
  EXPECT_FALSE(input.read(s, 10));
  EXPECT_TRUE(s.mono.empty());
  // And again: nothing was left half open.
  EXPECT_FALSE(input.open());
}

}  // namespace
}  // namespace sound
