// Speaking a number through the desktop's SDL sound output on SDL's disk driver, which writes
// every sample played to a file: what a listener hears is read back from it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "testing/numbers_fixture.h"
#include "numbers/thai_number.h"
#include "numbers/time_window.h"
#include "sound/sdl_sound.h"
#include "testing/sdl_test_support.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"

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

// Where the clip's samples stand whole in the output from `from` on, or npos.
std::size_t locate(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& clip, std::size_t from) {
  if (from > out.size()) return std::string::npos;
  const auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), clip.begin(), clip.end());
  return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

TEST(SpeakNumberOnDisk, FiveIsTwelveClipsZeroThenClipFive) {
  fixture::TempDir dir;
  const std::string device = dir.path() + "/device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  std::vector<std::string> clips;
  for (int k = 0; k < 32; ++k) clips.push_back(recognisableClip(k));
  testing::writeArchive000(clips);
  {
    ui::HeadlessServices services(640, 480);
    sound::SdlSound output;
    program::Program p(services, output, 7);
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
    speakNumber(p, 5);
  }
  const std::string raw = fixture::readFile(device);
  std::vector<std::int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);

  const std::vector<std::int16_t> zero = sound::testing::deviceSamples(clips[0]), five = sound::testing::deviceSamples(clips[5]);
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

// Clip 0 as the lessons have it: 5 ms of silence, played for each empty slot of a number.
std::string emptySlotClip() {
  const std::string data(55, static_cast<char>(128));
  return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(11025, 4) +
         le(11025, 4) + le(1, 2) + le(8, 2) + "data" + le(data.size(), 4) + data;
}

// The clips of a number or a time follow each other as the files have them: the silence
// between two words is the silence of the empty-slot clips between them, to a millisecond,
// however short each clip is. A clip shorter than the device's buffer once cost a whole
// buffer of silence, so that 21:45 had 429 ms between two words where the files hold 51 ms.
TEST(SpeakNumberOnDisk, TheSilenceBetweenWordsIsTheFilesOwn) {
  fixture::TempDir dir;
  const std::string device = dir.path() + "/device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  std::vector<std::string> clips;
  for (int k = 0; k < 32; ++k) clips.push_back(k == 0 ? emptySlotClip() : recognisableClip(k));
  testing::writeArchive000(clips);
  std::vector<std::vector<std::int16_t>> samples;
  for (const std::string& clip : clips) samples.push_back(sound::testing::deviceSamples(clip));
  const struct {
    const char* what;
    std::function<void(program::Program&)> speak;
  } cases[] = {
      {"1,005", [](program::Program& p) { speakNumber(p, 1005); }},
      {"15", [](program::Program& p) { speakNumber(p, 15); }},
      {"1,000,005", [](program::Program& p) { speakNumber(p, 1000005); }},
      {"1,234,567", [](program::Program& p) { speakNumber(p, 1234567); }},
      {"21:45 traditional",
       [](program::Program& p) {
         p.trainerHour = 21;
         p.trainerMinute = 45;
         speakTimeTraditional(p);
       }},
  };
  const std::size_t millisecond = sound::SdlSound::FallbackRate / 1000;
  for (const auto& c : cases) {
    std::remove(device.c_str());
    fixture::CollectedTrace trace;
    {
      ui::HeadlessServices services(640, 480);
      services.setTrace(&trace);
      sound::SdlSound output;
      program::Program p(services, output, 7);
      p.LessonStem = "000";
      lessons::loadSoundIndex(p);
      c.speak(p);
    }
    const std::string raw = fixture::readFile(device);
    std::vector<std::int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    // Each word where the files put it, counted from the first word.
    std::size_t expected = 0, first = std::string::npos, end = 0;
    int words = 0;
    for (int k : trace.clips()) {
      if (k != 0) {
        const std::size_t at = locate(out, samples[k], end);
        ASSERT_NE(at, std::string::npos) << c.what << ": clip " << k << " is not whole after the word before";
        if (first == std::string::npos) first = at - expected;
        const std::size_t heard = at - first;
        EXPECT_LE(std::max(heard, expected) - std::min(heard, expected), millisecond)
            << c.what << ": clip " << k << " at " << heard << " samples, the files put it at " << expected;
        end = at + samples[k].size();
        ++words;
      }
      expected += samples[k].size();
    }
    EXPECT_GE(words, 2) << c.what;
  }
}

}  // namespace
}  // namespace numbers
