// Speaking a number through the desktop's SDL sound output on SDL's disk driver, which writes
// every sample played to a file: what a listener hears is read back from it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "numbers/test_fixture.h"
#include "numbers/thai_number.h"
#include "sound/sdl_sound.h"

namespace numbers {
namespace {

std::string le(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

// Clip k: an 8-bit mono wave at 11025 Hz, a square wave whose half period and loudness are
// its own, so that no clip's samples can be mistaken for another's.
std::string recognisableClip(int k) {
  std::string data;
  const int half = 3 + k, swing = 20 + 3 * k;
  for (int i = 0; i < 150 + 10 * k; ++i) data += static_cast<char>(i / half % 2 ? 128 - swing : 128 + swing);
  return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(11025, 4) +
         le(11025, 4) + le(1, 2) + le(8, 2) + "data" + le(data.size(), 4) + data;
}

// The samples a clip becomes on the device (16-bit mono at the rate the output asks for),
// converted by SDL as the output converts it.
std::vector<std::int16_t> onDevice(const std::string& wave) {
  SDL_AudioSpec clipFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &clipFormat, &buffer, &length))
    return {};
  SDL_AudioCVT cvt{};
  const int needed = SDL_BuildAudioCVT(&cvt, clipFormat.format, clipFormat.channels, clipFormat.freq, AUDIO_S16SYS, 1,
                                       sound::SdlSound::RequestedRate);
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
  std::copy(buffer, buffer + length, bytes.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(length);
  std::size_t size = length;
  if (needed == 1 && SDL_ConvertAudio(&cvt) == 0) size = static_cast<std::size_t>(cvt.len_cvt);
  std::vector<std::int16_t> samples(size / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Where the clip's samples stand whole in the output from `from` on, or npos.
std::size_t locate(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& clip, std::size_t from) {
  if (from > out.size()) return std::string::npos;
  const auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), clip.begin(), clip.end());
  return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

TEST(SpeakNumberOnDisk, FiveIsTwelveClipsZeroThenClipFive) {
  core::testing::TempDir dir;
  const std::string device = dir.path() + "/device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  std::vector<std::string> clips;
  for (int k = 0; k < 32; ++k) clips.push_back(recognisableClip(k));
  testing::writeArchive000(clips);
  {
    ui::HeadlessServices services(640, 480);
    sound::SdlSound output;
    core::Program p(services, output, 7);
    p.LessonStem = "000";
    sound::loadSoundIndex(p);
    speakNumber(p, 5);
  }
  const std::string raw = core::testing::readFile(device);
  std::vector<std::int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);

  const std::vector<std::int16_t> zero = onDevice(clips[0]), five = onDevice(clips[5]);
  ASSERT_FALSE(zero.empty());
  ASSERT_FALSE(five.empty());
  std::size_t end = 0, first = std::string::npos;
  for (int i = 0; i < 12; ++i) {
    const std::size_t at = locate(out, zero, end);
    ASSERT_NE(at, std::string::npos) << "clip 0, time " << i + 1;
    if (i == 0) first = at;
    end = at + zero.size();
  }
  const std::size_t atFive = locate(out, five, end);
  ASSERT_NE(atFive, std::string::npos) << "clip 5 after the twelve clips 0";
  EXPECT_EQ(locate(out, zero, end), std::string::npos) << "a thirteenth clip 0";
  EXPECT_EQ(locate(out, five, atFive + five.size()), std::string::npos) << "clip 5 twice";
  // Nothing else is heard: the output is silent before the first clip and after the last.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i < first || i >= atFive + five.size()) {
      ASSERT_EQ(out[i], 0) << "sample " << i;
    }
  }
}

}  // namespace
}  // namespace numbers
