// How fast the learner's voice is measured. The pitch of every bundled clip, and of a voice at
// the microphone's rate, against the length of the voice (the goal: a second of voice in at
// most 50 ms); and on a PulseAudio server of its own, beside a load on every core, how far the
// live contour's newest point lies behind the newest sample the microphone handed over (half
// the analysis window, the step, the time to measure and judge), beside the device's buffer
// that the samples waited in before.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_table.h"
#include "pitch/recording.h"
#include "pitch/tone_judge.h"
#include "sound/sdl_sound_input.h"
#include "testing/server_test_support.h"
#include "testing/bundled_clips.h"
#include "testing/synthetic_voice.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

void trackingFigures() {
  std::vector<sound::Samples> clips;
  double seconds = 0;
  for (const auto& c : fixture::bundledClips(VOCARRO_SAMPLES)) {
    clips.push_back(sound::decodeWave(fixture::readFile(c.file)));
    seconds += static_cast<double>(clips.back().mono.size()) / clips.back().rate;
  }
  const double ms = bench::medianMs(5, [&] {
    for (const auto& s : clips) pitch::hearRecording(s, 1);
  });
  bench::row("pitch of the bundled clips (11025 Hz), per second of voice", ms / seconds, "a second of voice", 1000,
             "ms", "<= 0.05");
  const int rate = sound::SdlSoundInput::RequestedRate;
  const std::vector<float> voice = fixture::voice(5, rate, [](double t) { return 110 + 40 * t; });
  const sound::Samples mic = sound::mixDown(voice.data(), voice.size(), 1, rate);
  const double micMs = bench::medianMs(5, [&] { pitch::hearRecording(mic, 1); });
  bench::row("pitch of a voice at the microphone's 44100 Hz, per second", micMs / 5, "a second of voice", 1000, "ms",
             "<= 0.05");
}

// The microphone, noting when each read handed its samples over: from then until the
// recording has measured them is the program's own delay.
class TimedInput : public sound::SoundInput {
 public:
  explicit TimedInput(sound::SoundInput& input) : input_(input) {}
  bool open() override { return input_.open(); }
  bool read(sound::Samples& into, int waitMs) override {
    const std::size_t before = into.mono.size();
    const bool going = input_.read(into, waitMs);
    if (into.mono.size() > before) arrived = Clock::now();
    return going;
  }
  void close() override { input_.close(); }
  void resume() override { input_.resume(); }
  void pause() override { input_.pause(); }
  double bufferMilliseconds() const override { return input_.bufferMilliseconds(); }
  Clock::time_point arrived;

 private:
  sound::SoundInput& input_;
};

void liveFigures() {
  if (std::system("command -v pulseaudio >/dev/null && command -v paplay >/dev/null") != 0) {
    std::fprintf(stderr, "pitch_bench: no pulseaudio or paplay, no live figures\n");
    return;
  }
  fixture::TempDir dir;
  std::filesystem::create_directory("pulse");
  // Its only sink's monitor is the server's default source: what plays there is heard.
  sound::testing::PulseServer server(dir.path() + "/pulse");
  if (!server.ready()) {
    std::fprintf(stderr, "pitch_bench: PulseAudio did not start\n%s", server.log().c_str());
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  const int rate = 44100;
  fixture::writeFile("said.wav", fixture::waveFile(fixture::voice(3, rate, [](double t) { return 100 + 60 * t; }), rate));
  sound::testing::CpuLoad load;
  sound::SdlSound output;
  sound::SdlSoundInput microphone(output);
  TimedInput timed(microphone);
  // The recording as the window makes it: the live contour after every read.
  pitch::Recording recording(timed);
  if (!recording.open() || !recording.start()) return;
  sound::testing::Child player({"paplay", "said.wav"}, {}, "");
  std::vector<double> behind;
  std::size_t frames = 0;
  const auto end = Clock::now() + std::chrono::seconds(4);
  while (Clock::now() < end && recording.listen(50)) {
    if (recording.frames().size() == frames) continue;
    frames = recording.frames().size();
    const double work = std::chrono::duration<double, std::milli>(Clock::now() - timed.arrived).count();
    if (recording.frames().back().voiced) behind.push_back(1000 * recording.lagSeconds() + work);
  }
  const double buffer = recording.bufferMilliseconds();
  recording.close();
  if (behind.empty()) {
    std::fprintf(stderr, "pitch_bench: no voice heard from the server\n");
    return;
  }
  std::sort(behind.begin(), behind.end());
  const double median = behind[behind.size() / 2], worst = behind.back();
  bench::row("live contour behind the newest sample, median", median, "50 ms less the device buffer", 50 - buffer, "ms",
             "<= 1");
  bench::row("live contour behind the newest sample, worst", worst, "50 ms less the device buffer", 50 - buffer, "ms",
             "<= 1");
  bench::row("the microphone's device buffer", buffer, "50 ms", 50, "ms", "-");
  bench::row("the voice to its live contour (buffer and worst delay)", buffer + worst, "50 ms", 50, "ms", "<= 1");
}

}  // namespace

int main() {
  trackingFigures();
  liveFigures();
}
