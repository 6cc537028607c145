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
  sound::SdlSoundInput input(output);
  if (!input.open()) return;
  input.resume();
  sound::testing::Child player({"paplay", "said.wav"}, {}, "");
  pitch::PitchTracker tracker(input.rate());
  sound::Samples heard;
  std::vector<double> behind;
  const auto end = Clock::now() + std::chrono::seconds(4);
  while (Clock::now() < end) {
    const std::size_t before = heard.mono.size();
    if (!input.read(heard, 50)) break;
    if (heard.mono.size() == before) continue;
    const auto arrived = Clock::now();
    tracker.feed(heard.mono.data() + before, heard.mono.size() - before);
    // What the window does with each read: the contour of everything so far.
    std::vector<pitch::PitchFrame> frames = tracker.frames();
    pitch::contour(frames);
    const double work = std::chrono::duration<double, std::milli>(Clock::now() - arrived).count();
    if (!frames.empty() && frames.back().voiced) behind.push_back(1000 * tracker.lagSeconds() + work);
  }
  const double buffer = input.bufferMilliseconds();
  input.close();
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
}

}  // namespace

int main() {
  trackingFigures();
  liveFigures();
}
