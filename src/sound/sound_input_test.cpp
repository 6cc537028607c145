/*
 * Feeds FileSoundInput a generated voice and several unusable names, and checks that reads deliver
 * the samples, then zeros, while a failed open leaves the caller's buffer empty.
 */
#include "sound/sound_input.h"

#include <gtest/gtest.h>

#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace sound {
namespace {

TEST(FileSoundInput, HandsOverTheFileInChunksThenSilence) {
  fixture::TempDir dir;
  // At 16000 Hz, 0.05 s is 800 samples, so the third read of 320 must join the last 160 to 160
  // zeros, and two more give silence alone.
  const std::vector<float> voice = fixture::voice(0.05, 16000, [](double) { return 150.0; });
  fixture::writeFile("said.wav", fixture::waveFile(voice, 16000, 2));
  FileSoundInput input("said.wav");
  ASSERT_TRUE(input.open());
  Samples heard;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(input.read(heard, 100));
  EXPECT_EQ(heard.rate, 16000);
  ASSERT_EQ(heard.mono.size(), 5u * 320);  // five reads of 20 ms
  for (std::size_t i = 0; i < voice.size(); ++i) ASSERT_NEAR(heard.mono[i], voice[i], 1e-4) << i;
  for (std::size_t i = voice.size(); i < heard.mono.size(); ++i) ASSERT_EQ(heard.mono[i], 0.0f) << i;
  input.close();
  // Opened again, it starts from the beginning.
  ASSERT_TRUE(input.open());
  // A fresh buffer, because read appends: index 100 of `heard` would still show the first opening.
  Samples again;
  ASSERT_TRUE(input.read(again, 0));
  EXPECT_NEAR(again.mono[100], voice[100], 1e-4);
}

TEST(FileSoundInput, NoFileOrNoVoiceFileIsNoMicrophone) {
  fixture::TempDir dir;
  fixture::writeFile("text.wav", "not a wave file");
  for (const char* name : {"missing.wav", "text.wav", "."}) {
    FileSoundInput input(name);
    EXPECT_FALSE(input.open()) << name;
    Samples s;
    EXPECT_FALSE(input.read(s, 0)) << name;
    EXPECT_TRUE(s.mono.empty()) << name;
  }
  EXPECT_FALSE(NoSoundInput().open());
}

}  // namespace
}  // namespace sound
