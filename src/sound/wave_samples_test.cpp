/*
 * Builds wave files in memory and checks what decodeWave makes of them. The helper `wave` lays out
 * header and data from the fields it is given, without judging them, so the same builder serves
 * valid files and refused ones. Damaged files are made by cutting or altering a valid one. The
 * last test decodes a file written by the shared voice fixture instead.
 */
#include "sound/wave_samples.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "testing/synthetic_voice.h"

namespace sound {
namespace {

// Appends the low bytes of v, lowest first. Negative samples are cast to the unsigned type of
// their width first, so -8192 goes in as 0xE000.
void le(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A wave file of the given format chunk fields and data bytes.
std::string wave(int format, int channels, int rate, int bits, const std::string& data, bool extensible = false) {
  std::string fmt;
  le(fmt, extensible ? 0xFFFE : static_cast<std::uint32_t>(format), 2);
  le(fmt, static_cast<std::uint32_t>(channels), 2);
  le(fmt, static_cast<std::uint32_t>(rate), 4);
  le(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  le(fmt, static_cast<std::uint32_t>(channels * bits / 8), 2);
  le(fmt, static_cast<std::uint32_t>(bits), 2);
  if (extensible) {
    // The extension's length: 2 bytes of valid bits, 4 of channel mask and a 16-byte GUID. With
    // these the format chunk is 40 bytes long, the least for which decodeWave looks up the real
    // format.
    le(fmt, 22, 2);
    le(fmt, static_cast<std::uint32_t>(bits), 2);
    le(fmt, 0, 4);
    le(fmt, static_cast<std::uint32_t>(format), 2);
    // Filler for the rest of the GUID; decodeWave reads its first two bytes alone.
    fmt += std::string(14, '\x01');
  }
  std::string w = "RIFF";
  // Counts what follows this field: "WAVE", two chunk headers of 8 bytes, and both bodies.
  le(w, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
  w += "WAVEfmt ";
  le(w, static_cast<std::uint32_t>(fmt.size()), 4);
  w += fmt + "data";
  le(w, static_cast<std::uint32_t>(data.size()), 4);
  return w + data;
}

TEST(WaveSamples, EveryFormatGivesTheSameValues) {
  // Half scale up, then a quarter down, in each format.
  std::string u8, s16, s24, s32, f32;
  // Unsigned with silence at 128: (192 - 128) / 128 is 0.5 and (96 - 128) / 128 is -0.25.
  le(u8, 192, 1), le(u8, 96, 1);
  le(s16, 16384, 2), le(s16, static_cast<std::uint16_t>(-8192), 2);
  le(s24, 0x400000, 3), le(s24, 0xE00000, 3);
  le(s32, 0x40000000u, 4), le(s32, 0xE0000000u, 4);
  float half = 0.5f, quarter = -0.25f;
  f32.append(reinterpret_cast<const char*>(&half), 4).append(reinterpret_cast<const char*>(&quarter), 4);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"8-bit unsigned", wave(1, 1, 11025, 8, u8)},
      {"16-bit", wave(1, 1, 11025, 16, s16)},
      {"24-bit", wave(1, 1, 11025, 24, s24)},
      {"32-bit", wave(1, 1, 11025, 32, s32)},
      {"32-bit float", wave(3, 1, 11025, 32, f32)},
      {"16-bit extensible", wave(1, 1, 11025, 16, s16, true)},
  };
  for (const Case& c : cases) {
    const Samples s = decodeWave(c.file);
    ASSERT_EQ(s.rate, 11025) << c.name;
    ASSERT_EQ(s.mono.size(), 2u) << c.name;
    EXPECT_NEAR(s.mono[0], 0.5, 1e-4) << c.name;
    EXPECT_NEAR(s.mono[1], -0.25, 1e-4) << c.name;
  }
}

TEST(WaveSamples, ChannelsAreMixedAndFullScaleIsCounted) {
  std::string stereo;
  // Left at full scale, right silent; then both at a quarter.
  le(stereo, 32767, 2), le(stereo, 0, 2), le(stereo, 8192, 2), le(stereo, 8192, 2);
  // 32767 / 32768 is above the full-scale threshold in one channel of one frame, hence a count of
  // 1, although that frame mixes down to about 0.5.
  const Samples s = decodeWave(wave(1, 2, 48000, 16, stereo));
  ASSERT_EQ(s.mono.size(), 2u);
  EXPECT_NEAR(s.mono[0], 0.5, 1e-3);
  EXPECT_NEAR(s.mono[1], 0.25, 1e-3);
  EXPECT_EQ(s.clipped, 1u);
  EXPECT_EQ(s.rate, 48000);
}

TEST(WaveSamples, WhatIsNoPcmVoiceGivesNothing) {
  const std::string two(4, '\x10');
  // 48 bytes: 12 of RIFF header, 24 of format chunk, 8 of data header and 4 of samples. Cut at 36
  // it ends right after the format chunk; cut at 30 that chunk claims 16 bytes where 10 are left.
  const std::string good = wave(1, 1, 11025, 16, two);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"ADPCM", wave(2, 1, 11025, 4, two)},
      {"a-law", wave(6, 1, 8000, 8, two)},
      {"rate too low", wave(1, 1, 100, 16, two)},
      {"rate too high", wave(1, 1, 1000000, 16, two)},
      {"no channels", wave(1, 0, 11025, 16, two)},
      {"12-bit", wave(1, 1, 11025, 12, two)},
      {"no data chunk", good.substr(0, 36)},
      {"format chunk longer than the file", good.substr(0, 30)},
  };
  for (const Case& c : cases) {
    const Samples s = decodeWave(c.file);
    EXPECT_EQ(s.rate, 0) << c.name;
    EXPECT_TRUE(s.mono.empty()) << c.name;
  }
  // A recording cut short keeps the samples it has.
  const Samples cut = decodeWave(good.substr(0, good.size() - 2));
  // The data header still claims 4 bytes but 2 remain, enough for one 16-bit sample.
  EXPECT_EQ(cut.mono.size(), 1u);
}

TEST(WaveSamples, TheTestVoiceFileReadsBack) {
  const std::vector<float> v = fixture::voice(0.2, 16000, [](double) { return 120.0; });
  const Samples s = decodeWave(fixture::waveFile(v, 16000, 2));
  ASSERT_EQ(s.mono.size(), v.size());
  // The tolerance leaves room for rounding to 16 bits, where one step is about 0.00003.
  for (std::size_t i = 0; i < v.size(); i += 97) EXPECT_NEAR(s.mono[i], v[i], 1e-4);
}

}  // namespace
}  // namespace sound
