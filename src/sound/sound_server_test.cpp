// The SDL sound output on real sound servers: a PulseAudio, and a PipeWire with its Pulse
// server, each started by the test as the user running it in a folder of its own, whose null
// sink's monitor is recorded. Unlike SDL's disk driver, a server has real-time deadlines: a
// device buffer it cannot refill in time becomes a hole in the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "lessons/lesson_sound.h"
#include "numbers/thai_number.h"
#include "numbers/time_window.h"
#include "sound/sdl_sound.h"
#include "testing/sdl_test_support.h"
#include "testing/server_test_support.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"

namespace sound {
namespace {

using fixture::readFile;
using Clock = std::chrono::steady_clock;
using namespace sound::testing;

constexpr double SamplesPerMs = Rate / 1000.0;

// The clips of lesson 000 as wave files, by clip number.
std::vector<std::string> clipsOf000() {
  const std::string archive = readFile(std::string(VOCARRO_SAMPLES) + "/000.SND");
  std::istringstream index(readFile(std::string(VOCARRO_SAMPLES) + "/000.INX"));
  std::vector<std::string> clips;
  std::size_t at = 0;
  for (long size; index >> size; at += static_cast<std::size_t>(size))
    clips.push_back(archive.substr(at, static_cast<std::size_t>(size)));
  return clips;
}

bool silent(const std::vector<std::int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

// A server of the test's own, lesson 000 in the test's folder, and SDL pointed at the server.
struct OnServer : ::testing::TestWithParam<std::string> {
  fixture::TempDir dir;
  std::unique_ptr<SoundServer> server;
  std::vector<std::string> clips = clipsOf000();
  void SetUp() override {
    for (const char* file : {"000.INX", "000.SND"})
      std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
    server = startServer(GetParam(), dir.path() + "/server");
    ASSERT_TRUE(server->ready()) << GetParam() << " did not start:\n" << server->log();
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  }
  std::vector<std::int16_t> samplesOfClip(int k) const { return deviceSamples(clips[static_cast<std::size_t>(k)]); }
};

// A program speaking through the output, whose trace names the clips it played.
struct Speaker {
  fixture::CollectedTrace trace;
  ui::HeadlessServices services{640, 480};
  program::Program p;
  explicit Speaker(SoundOutput& sound) : p(services, sound, 7) {
    services.setTrace(&trace);
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
  }
};

// Numbers and a time whose words stand between the empty-slot clips of their places, beside a
// busy process on every core: every word is heard whole and in order, without a dropout, and
// the silence between two words is the files' own, to a millisecond. A clip shorter than the
// device's buffer once cost the silence of a whole buffer: 21:45 had 429 ms between two words
// where the files hold 51 ms.
TEST_P(OnServer, SpokenNumbersJoinAsTheFilesDoWithoutDropoutsUnderLoad) {
  std::vector<int> played;
  std::vector<std::int16_t> recording;
  double bufferMs = 0;
  {
    CpuLoad load;
    MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    {
      SdlSound sound;
      Speaker speaker(sound);
      numbers::speakNumber(speaker.p, 1234567);
      speaker.p.trainerHour = 21;
      speaker.p.trainerMinute = 45;
      numbers::speakTimeTraditional(speaker.p);
      bufferMs = sound.bufferMilliseconds();
      ASSERT_GT(bufferMs, 0) << "no device opened on the server";
      EXPECT_EQ(sound.deviceRate(), Rate) << "the device does not play at the sink's rate";
      sound.finish();
      played = speaker.trace.clips();
    }
    recording = monitor.samples();
  }
  std::size_t from = 0, words = 0;
  FoundClip before;
  double silenceBetween = 0;  // in samples: the empty-slot clips since the word before
  for (std::size_t i = 0; i < played.size(); ++i) {
    const std::vector<std::int16_t> clip = samplesOfClip(played[i]);
    if (silent(clip)) {
      silenceBetween += static_cast<double>(clip.size());
      continue;
    }
    const FoundClip found = findClip(recording, clip, from);
    ASSERT_TRUE(found.whole) << "clip " << played[i] << ", play " << i + 1 << ", is not in the recording whole after the one before";
    const std::size_t longest = found.holes.empty() ? 0 : *std::max_element(found.holes.begin(), found.holes.end());
    EXPECT_LE(longest / SamplesPerMs, 1.0) << "play " << i + 1 << " has " << found.holes.size()
                                           << " dropouts, device buffer " << bufferMs << " ms";
    if (words++ > 0) {
      const double gap = static_cast<double>(gapBetween(before, found));
      EXPECT_NEAR(gap / SamplesPerMs, silenceBetween / SamplesPerMs, 1.0)
          << "silence in ms before play " << i + 1 << " (clip " << played[i] << "), the files' own beside it";
    }
    before = found;
    from = found.lastSound + 1;
    silenceBetween = 0;
  }
  // The thirteen words of the number and those of the time: the check above was not vacuous.
  EXPECT_GE(words, 15u);
  // Nothing else is heard.
  for (std::size_t i = from; i < recording.size(); ++i) ASSERT_EQ(recording[i], 0) << i;
}

// The server stops answering (SIGSTOP) while a number is spoken: each clip returns at the
// latest the grace the output states after what it had queued, the rest of the number plays
// silently at once, and when the server answers again the next clip is heard. Before, the
// program waited on the stopped server until it went on.
TEST_P(OnServer, AFrozenServerHoldsTheProgramNoLongerThanTheGrace) {
  constexpr int FreezeAfterMs = 1200;  // two or three words into the number
  SdlSound sound;
  struct TimedSound : SoundOutput {
    SdlSound& sound;
    std::vector<double> ms;
    explicit TimedSound(SdlSound& s) : sound(s) {}
    void playFile(const std::string& file) override {
      const Clock::time_point start = Clock::now();
      sound.playFile(file);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  } timed(sound);
  Speaker speaker(timed);
  std::thread freezing([this, FreezeAfterMs] {
    std::this_thread::sleep_for(std::chrono::milliseconds(FreezeAfterMs));
    server->freeze(true);
  });
  ::testing::internal::CaptureStderr();
  const Clock::time_point start = Clock::now();
  numbers::speakNumber(speaker.p, 1234567);
  const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  freezing.join();
  const std::string told = ::testing::internal::GetCapturedStderr();
  server->freeze(false);

  double longestClipMs = 0;
  for (int k : speaker.trace.clips()) longestClipMs = std::max(longestClipMs, samplesOfClip(k).size() / SamplesPerMs);
  const double graceMs = std::chrono::duration<double, std::milli>(SdlSound::DeviceGrace).count();
  ASSERT_EQ(timed.ms.size(), 13u);
  // A bound for a correctness check: the grace, what one clip queues, and half a second for a
  // loaded machine; the number as a whole is the time before the freeze and one such wait.
  for (std::size_t i = 0; i < timed.ms.size(); ++i)
    EXPECT_LE(timed.ms[i], longestClipMs + graceMs + 500) << "play " << i + 1;
  EXPECT_LE(total, FreezeAfterMs + 2 * longestClipMs + graceMs + 1000);
  EXPECT_NE(told.find("vocarro: the sound server does not answer"), std::string::npos) << told;

  // Answering again: the stuck device is let go of in the background, and a new one plays.
  fixture::writeFile("one.wav", clips[1]);
  std::vector<std::int16_t> recording;
  const std::vector<std::int16_t> clip = samplesOfClip(1);
  {
    MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    // Within as long as the server's clients take to go on (a bound, not a figure).
    for (int i = 0; i < 50; ++i) {
      sound.playFile("one.wav");
      if (sound.deviceOpen()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sound.finish();
    recording = monitor.samples();
  }
  EXPECT_TRUE(findClip(recording, clip, 0).whole) << "no clip heard after the server answered again";
}

// After speech the stream ends: about a second after the last clip the output holds none on
// the server, so the sink can go idle and the sound card suspend.
TEST_P(OnServer, TheStreamEndsAboutASecondAfterTheLastClip) {
  SdlSound sound;
  Speaker speaker(sound);
  numbers::speakNumber(speaker.p, 15);
  EXPECT_EQ(server->sinkInputs(), 1u) << "no stream while the number plays";
  const Clock::time_point spoken = Clock::now();
  // A bound for a correctness check: a stream still there five seconds later was not ended.
  while (server->sinkInputs() > 0 && Clock::now() < spoken + std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server->sinkInputs(), 0u);
  EXPECT_GE(Clock::now() - spoken, SdlSound::IdleClose / 2) << "the stream ended before the number had played";
  EXPECT_FALSE(sound.deviceOpen());
}

// The program ends right after a spoken number (its exit button in the same script): the
// last clip is heard to its last sample, although the server still held part of it when SDL
// had taken it all.
TEST_P(OnServer, TheLastClipIsHeardWholeWhenTheProgramEndsRightAfterIt) {
  fixture::writeFile("000.DAT", readFile(std::string(VOCARRO_SAMPLES) + "/000.DAT"));
  fixture::writeFile("leave.script", "click 103\npaste 401 15\nclick 414\nkey Escape\nclick 2\n");
  std::vector<std::int16_t> recording;
  {
    MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    const std::string command = "SDL_AUDIODRIVER=pulseaudio " + std::string(VOCARRO_PROGRAM) +
                                " --platform offscreen --screen 640x480 --data . --seed 7 --script leave.script"
                                " >trace.txt 2>stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile("stderr.txt");
    recording = monitor.samples();
  }
  const std::string trace = readFile("trace.txt");
  const std::size_t lastPlay = trace.rfind("\nplay ");
  ASSERT_NE(lastPlay, std::string::npos) << trace;
  const std::vector<std::int16_t> last = samplesOfClip(std::atoi(trace.c_str() + lastPlay + 6));
  ASSERT_FALSE(silent(last));
  // Searched for from its own start: the recording holds the number's other words before it.
  FoundClip found;
  for (std::size_t from = 0; from < recording.size();) {
    found = findClip(recording, last, from);
    // (A search that ran out of recording reports no first sound past where it began.)
    if (found.whole || found.firstSound < from) break;
    from = found.firstSound + 1;
  }
  EXPECT_TRUE(found.whole) << "the last clip is not heard to its end";
}

// The server ends while a clip plays (the user logs out of the sound session, or it crashes):
// the play returns, and the next one finds the server that took its place.
TEST_P(OnServer, AServerThatEndsMidClipIsLeftAndTheNextOneIsFound) {
  const auto longest = std::max_element(clips.begin(), clips.end(),
                                        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  fixture::writeFile("long.wav", *longest);
  fixture::writeFile("short.wav", clips[1]);

  SdlSound sound;
  std::thread ending([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.reset();
  });
  sound.playFile("long.wav");
  ending.join();

  const std::unique_ptr<SoundServer> second = startServer(GetParam(), dir.path() + "/second");
  ASSERT_TRUE(second->ready()) << second->log();
  std::vector<std::int16_t> recording;
  {
    MonitorRecording monitor(dir.path() + "/monitor.raw");
    ASSERT_TRUE(monitor.started());
    sound.playFile("short.wav");
    sound.finish();
    recording = monitor.samples();
  }
  const FoundClip found = findClip(recording, samplesOfClip(1), 0);
  EXPECT_TRUE(found.whole) << "the clip after the server changed is not heard whole";
  EXPECT_TRUE(found.holes.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, OnServer, ::testing::ValuesIn(installedServers()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OnServer);

}  // namespace
}  // namespace sound
