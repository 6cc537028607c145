// The SDL sound output on a real sound server: a PulseAudio of the test's own, started as the
// user running the test, whose null sink's monitor is recorded while a spoken number plays
// beside a busy process on every core. Unlike SDL's disk driver, the server has real-time
// deadlines: a device buffer it cannot refill in time becomes a hole in the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "lessons/lesson_sound.h"
#include "numbers/thai_number.h"
#include "sound/sdl_sound.h"
#include "testing/sdl_test_support.h"
#include "testing/server_test_support.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"

namespace sound {
namespace {

using fixture::readFile;

// The samples of clip k of the sound archive as the device plays them.
std::vector<std::int16_t> clipSamples(const program::Program& p, const std::string& archive, int k) {
  return sound::testing::deviceSamples(archive.substr(static_cast<std::size_t>(p.ClipOffsetTable[k]),
                                                      static_cast<std::size_t>(p.ClipLengthTable[k])));
}

// Setup installs it except beside PipeWire's Pulse server, which it would replace.
bool havePulseAudio() { return std::system("command -v pulseaudio >/dev/null") == 0; }

TEST(SoundServer, SpokenNumberWholeInOrderWithoutDropoutsUnderLoad) {
  if (!havePulseAudio()) GTEST_SKIP() << "no pulseaudio on this machine";
  fixture::TempDir dir;
  for (const char* file : {"000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  std::filesystem::create_directory("pulse");
  sound::testing::PulseServer server(dir.path() + "/pulse");
  ASSERT_TRUE(server.ready()) << "PulseAudio did not start:\n" << server.log();
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);

  fixture::CollectedTrace trace;
  ui::HeadlessServices services(640, 480);
  double bufferMs = 0;
  std::vector<std::int16_t> recording;
  std::unique_ptr<program::Program> p;
  {
    sound::testing::CpuLoad load;
    sound::testing::MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    {
      SdlSound sound;
      services.setTrace(&trace);
      p = std::make_unique<program::Program>(services, sound, 7);
      p->LessonStem = "000";
      lessons::loadSoundIndex(*p);
      // Seven places: every one of the thirteen clips is a word.
      numbers::speakNumber(*p, 1234567);
      bufferMs = sound.bufferMilliseconds();
      ASSERT_GT(bufferMs, 0) << "no device opened on the server";
      // The last clip is played out before the device closes.
      sound.finish();
    }
    recording = monitor.samples();
  }

  const std::string archive = readFile("000.SND");
  std::vector<std::vector<std::int16_t>> clips;
  for (const std::string& line : trace.take("play")) clips.push_back(clipSamples(*p, archive, std::atoi(line.c_str() + 5)));
  ASSERT_EQ(clips.size(), 13u);
  const std::vector<sound::testing::FoundClip> found = sound::testing::findClips(recording, clips);
  const double samplesPerMs = SdlSound::RequestedRate / 1000.0;
  for (std::size_t k = 0; k < clips.size(); ++k) {
    ASSERT_LT(k, found.size());
    ASSERT_TRUE(found[k].whole) << "clip " << k + 1 << " of 13 is not in the recording whole, after the one before";
    const auto& holes = found[k].holes;
    const std::size_t longest = holes.empty() ? 0 : *std::max_element(holes.begin(), holes.end());
    EXPECT_LE(longest / samplesPerMs, 1.0) << "clip " << k + 1 << " has " << holes.size() << " dropouts, device buffer "
                                           << bufferMs << " ms";
    if (k > 0) {
      EXPECT_LE(sound::testing::gapBetween(found[k - 1], found[k]) / samplesPerMs, 2 * bufferMs)
          << "silence before clip " << k + 1 << ", device buffer " << bufferMs << " ms";
    }
  }
  // Nothing else is heard.
  for (std::size_t i = found.back().lastSound + 1; i < recording.size(); ++i) ASSERT_EQ(recording[i], 0) << i;
}

// The server ends while a clip plays (the user logs out of the sound session, or it crashes):
// the play returns, and the next one finds the server that took its place.
TEST(SoundServer, AServerThatEndsMidClipIsLeftAndTheNextOneIsFound) {
  if (!havePulseAudio()) GTEST_SKIP() << "no pulseaudio on this machine";
  fixture::TempDir dir;
  // The longest clip of lesson 000, and a short one, as wave files of their own.
  const std::string archive = readFile(std::string(VOCARRO_SAMPLES) + "/000.SND");
  std::vector<long> sizes;
  std::istringstream index(readFile(std::string(VOCARRO_SAMPLES) + "/000.INX"));
  for (long size; index >> size;) sizes.push_back(size);
  std::vector<std::string> clips;
  for (std::size_t k = 0, at = 0; k < sizes.size(); at += static_cast<std::size_t>(sizes[k]), ++k)
    clips.push_back(archive.substr(at, static_cast<std::size_t>(sizes[k])));
  const auto longest = std::max_element(clips.begin(), clips.end(),
                                        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  fixture::writeFile("long.wav", *longest);
  fixture::writeFile("short.wav", clips[1]);
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);

  SdlSound sound;
  std::filesystem::create_directory("first");
  auto first = std::make_unique<sound::testing::PulseServer>(dir.path() + "/first");
  ASSERT_TRUE(first->ready()) << first->log();
  std::thread ending([&first] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.reset();
  });
  sound.playFile("long.wav");
  ending.join();

  std::filesystem::create_directory("second");
  sound::testing::PulseServer second(dir.path() + "/second");
  ASSERT_TRUE(second.ready()) << second.log();
  std::vector<std::int16_t> recording;
  {
    sound::testing::MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    sound.playFile("short.wav");
    sound.finish();
    recording = monitor.samples();
  }
  const sound::testing::FoundClip found =
      sound::testing::findClip(recording, sound::testing::deviceSamples(clips[1]), 0);
  EXPECT_TRUE(found.whole) << "the clip after the server changed is not heard whole";
  EXPECT_TRUE(found.holes.empty());
}

}  // namespace
}  // namespace sound
