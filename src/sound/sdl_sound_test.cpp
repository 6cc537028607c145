// The SDL sound output on SDL's disk driver, which writes every sample the device plays to
// a file: the tests read back what a listener would have heard.
#include "sound/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "testing/temp_dir.h"
#include "sound/sdl_test_support.h"

namespace sound {
namespace {

using fixture::readFile;
using fixture::writeFile;

std::string le(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

// A mono PCM wave file; dataSize overrides the data chunk's declared size.
std::string wave(int rate, int bits, const std::string& data, std::int64_t dataSize = -1) {
  const std::uint32_t declared = dataSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(dataSize);
  return "RIFF" + le(36 + declared, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
         le(rate * bits / 8, 4) + le(bits / 8, 2) + le(bits, 2) + "data" + le(declared, 4) + data;
}

// 8-bit: a square wave of 20-sample periods around the unsigned midpoint.
std::string squareBytes(int samples) {
  std::string s;
  for (int i = 0; i < samples; ++i) s += static_cast<char>(i % 20 < 10 ? 128 + 60 : 128 - 60);
  return s;
}

// 16-bit: a sawtooth rising over 50 samples.
std::string sawBytes(int samples) {
  std::string s;
  for (int i = 0; i < samples; ++i) s += le(static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 50) * 600 - 15000)), 2);
  return s;
}

std::vector<std::int16_t> samplesOf(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

// Where a clip's samples stand in the output, from `from` on; npos when they are not there
// whole and in one piece.
std::size_t locate(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& clip, std::size_t from) {
  const auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), clip.begin(), clip.end());
  return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

bool silentOutside(const std::vector<std::int16_t>& out, std::size_t begin, std::size_t end) {
  for (std::size_t i = 0; i < out.size(); ++i)
    if ((i < begin || i >= end) && out[i] != 0) return false;
  return true;
}

struct DiskSound : ::testing::Test {
  fixture::TempDir dir;
  std::string output = dir.path() + "/device.raw";
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  // Plays the files on one device and gives back everything it wrote.
  std::vector<std::int16_t> play(const std::vector<std::string>& files) {
    {
      SdlSound sound;
      for (const std::string& f : files) sound.playFile(f);
    }
    return samplesOf(readFile(output));
  }
};

TEST_F(DiskSound, ThreeFormatsInOrderWithoutGaps) {
  writeFile("a.wav", wave(11025, 8, squareBytes(2205)));
  writeFile("b.wav", wave(22050, 16, sawBytes(4410)));
  ASSERT_EQ(std::system("sox -n -r 8000 -c 1 -e ima-adpcm c.wav synth 0.25 sine 500 vol 0.5"), 0);
  const std::vector<std::string> files = {"a.wav", "b.wav", "c.wav"};
  std::vector<std::vector<std::int16_t>> clips;
  for (const std::string& f : files) clips.push_back(sound::testing::deviceSamples(readFile(f)));
  // Each clip lasts as long after conversion as before it; the ADPCM clip is padded to whole
  // blocks of 505 samples.
  const double seconds[] = {0.2, 0.2, 2020.0 / 8000};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(clips[i].size(), seconds[i] * SdlSound::RequestedRate, 64) << files[i];
  // The square wave keeps its halves: 40 device samples each.
  EXPECT_GT(clips[0][20], 5000);
  EXPECT_LT(clips[0][60], -5000);

  const std::vector<std::int16_t> out = play(files);
  std::size_t end = 0, first = std::string::npos;
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = locate(out, clips[i], end);
    ASSERT_NE(at, std::string::npos) << files[i] << " is not in the output whole, after the clip before";
    if (i == 0) {
      first = at;
    } else {
      const double gapMs = 1000.0 * static_cast<double>(at - end) / SdlSound::RequestedRate;
      EXPECT_LT(gapMs, 15.0) << "silence before " << files[i];
    }
    end = at + clips[i].size();
  }
  EXPECT_TRUE(silentOutside(out, first, end));
}

TEST_F(DiskSound, DamagedWavesPlayNothingOrTheirValidPart) {
  const std::string saw = sawBytes(2000);
  std::string noise;
  std::uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  const struct {
    const char* what;
    std::string bytes;
    std::string validPart;  // the wave of what may be heard, or "" for nothing
  } cases[] = {
      {"empty file", "", ""},
      {"random bytes", noise, ""},
      {"RIFF header and noise", "RIFF" + le(3000, 4) + "WAVE" + noise, ""},
      {"header without data", wave(22050, 16, "").substr(0, 30), ""},
      {"truncated inside a sample", wave(22050, 16, saw).substr(0, 44 + 1001), wave(22050, 16, saw.substr(0, 1000))},
      {"oversized data chunk", wave(22050, 16, saw, 1 << 30), wave(22050, 16, saw)},
  };
  for (const auto& c : cases) {
    writeFile("damaged.wav", c.bytes);
    const std::vector<std::int16_t> out = play({"damaged.wav"});
    if (c.validPart.empty()) {
      EXPECT_TRUE(silentOutside(out, 0, 0)) << c.what;
      continue;
    }
    writeFile("valid.wav", c.validPart);
    const std::vector<std::int16_t> valid = sound::testing::deviceSamples(readFile("valid.wav"));
    const std::size_t at = locate(out, valid, 0);
    ASSERT_NE(at, std::string::npos) << c.what;
    EXPECT_TRUE(silentOutside(out, at, at + valid.size())) << c.what;
  }
}

TEST_F(DiskSound, WithoutADeviceSilentAndTriedAgainAtTheNextPlay) {
  writeFile("a.wav", wave(11025, 8, squareBytes(1000)));
  const std::vector<std::int16_t> clip = sound::testing::deviceSamples(readFile("a.wav"));
  std::vector<std::int16_t> out;
  {
    SdlSound sound;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound.playFile("a.wav");
    EXPECT_EQ(readFile(output), "");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    sound.playFile("a.wav");
  }
  out = samplesOf(readFile(output));
  const std::size_t at = locate(out, clip, 0);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(silentOutside(out, at, at + clip.size()));
}

}  // namespace
}  // namespace sound
