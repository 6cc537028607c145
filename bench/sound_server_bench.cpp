// The SDL sound output on a real sound server, beside a busy process on every core: a PulseAudio
// of the benchmark's own with a null sink, whose monitor is recorded. How soon a clip reaches
// the device, the silence between the clips of a spoken number, and the dropouts per minute
// of speech beside pacat playing the same samples with the same buffer.
//   sound_server_bench [FRAMES...]   device buffers to measure (default: the output's own)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_table.h"
#include "lessons/lesson_sound.h"
#include "numbers/thai_number.h"
#include "sound/sdl_sound.h"
#include "testing/sdl_test_support.h"
#include "testing/server_test_support.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace sound::testing;

constexpr int Numbers = 3;     // spoken one after the other: 39 clips, about 18 s of speech
constexpr int IdleClicks = 8;  // single clips, each after the device has been idle
constexpr double Rate = sound::testing::Rate;
constexpr int ZeroClip = 18;  // lesson 000's word for zero

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<std::int16_t> clipSamples(const program::Program& p, const std::string& archive, int k) {
  return deviceSamples(archive.substr(static_cast<std::size_t>(p.ClipOffsetTable[k]),
                                      static_cast<std::size_t>(p.ClipLengthTable[k])));
}

struct Heard {
  bool whole = true;
  std::size_t holes = 0;
  double speechMinutes = 0;
};

Heard dropouts(const std::vector<FoundClip>& found, const std::vector<std::vector<std::int16_t>>& clips) {
  Heard h;
  for (std::size_t k = 0; k < clips.size(); ++k) {
    h.speechMinutes += static_cast<double>(clips[k].size()) / Rate / 60;
    if (k >= found.size() || !found[k].whole) h.whole = false;
    if (k < found.size()) h.holes += found[k].holes.size();
  }
  return h;
}

void measure(int frames, const std::string& folder) {
  fixture::CollectedTrace trace;
  ui::HeadlessServices services(640, 480);
  std::vector<double> nextClip, idleClick;
  double buffer = 0;
  std::vector<std::int16_t> recording;
  sound::SdlSound sound(frames);
  services.setTrace(&trace);
  program::Program p(services, sound, 7);
  {
    MonitorRecording monitor(folder + "/vocarro.raw");
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
    // One clip opens the device first, so that no figure below includes the opening.
    lessons::playClip(p, ZeroClip);
    for (int n = 0; n < Numbers; ++n) {
      // The clips of a number as speakNumber plays them, each timed.
      const numbers::NumberSlots slots = numbers::buildNumberSlots(1234567);
      for (int slot = 13; slot >= 1; --slot) {
        lessons::playClip(p, std::atoi(slots[slot].c_str()));
      }
    }
    for (int i = 0; i < IdleClicks; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lessons::playClip(p, ZeroClip);
    }
    buffer = sound.bufferMilliseconds();
    sound.finish();
    recording = monitor.samples();
  }
  const std::string archive = fixture::readFile("000.SND");
  std::vector<std::vector<std::int16_t>> clips;
  for (const std::string& line : trace.take("play")) clips.push_back(clipSamples(p, archive, std::atoi(line.c_str() + 5)));
  const std::vector<FoundClip> found = findClips(recording, clips);
  std::vector<double> gaps;
  for (std::size_t k = 2; k <= 13 * Numbers && k < found.size(); ++k) gaps.push_back(gapBetween(found[k - 1], found[k]) / Rate * 1000);
  const Heard ours = dropouts(found, clips);

  // The control: pacat plays the same numbers as one stream, with the device buffer as its
  // latency, on the same server beside the same load.
  std::vector<std::int16_t> stream;
  for (std::size_t k = 1; k <= 13 * Numbers && k < clips.size(); ++k) stream.insert(stream.end(), clips[k].begin(), clips[k].end());
  fixture::writeFile("stream.raw", std::string(reinterpret_cast<const char*>(stream.data()), stream.size() * 2));
  std::vector<std::int16_t> controlRecording;
  {
    MonitorRecording monitor(folder + "/pacat.raw");
    Child pacat({"pacat", "--format=s16le", "--rate=44100", "--channels=1",
                 "--latency=" + std::to_string(frames * 2), "--raw", "stream.raw"},
                {}, "");
    pacat.wait();
    controlRecording = monitor.samples();
  }
  const std::vector<FoundClip> controlFound = findClips(controlRecording, {stream});
  const Heard control = dropouts(controlFound, {stream});

  const std::string at = " on PulseAudio, " + std::to_string(frames) + "-frame buffer";
  const std::string floor = "device buffer";
  bench::row("click to first sample taken" + at + ", idle device, median of " + std::to_string(IdleClicks), bench::median(idleClick),
             floor, buffer, "ms", "<= 2");
  bench::row("click to first sample taken" + at + ", idle device, worst", *std::max_element(idleClick.begin(), idleClick.end()),
             floor, buffer, "ms", "<= 2");
  bench::row("click to first sample taken" + at + ", next clip of a number, worst",
             *std::max_element(nextClip.begin(), nextClip.end()), floor, buffer, "ms", "<= 2");
  if (!ours.whole || gaps.empty()) {
    std::fprintf(stderr, "sound_server_bench: the clips are not whole in the recording%s\n", at.c_str());
    return;
  }
  bench::row("gap between the clips of a 13-clip number" + at + ", median", bench::median(gaps), floor, buffer, "ms", "<= 2");
  bench::row("gap between the clips of a 13-clip number" + at + ", worst", *std::max_element(gaps.begin(), gaps.end()), floor,
             buffer, "ms", "<= 2");
  if (!control.whole) std::fprintf(stderr, "sound_server_bench: pacat's stream is not whole in the recording\n");
  bench::row("dropouts per minute of speech" + at, static_cast<double>(ours.holes) / ours.speechMinutes,
             "pacat, same buffer", static_cast<double>(control.holes) / control.speechMinutes, "/min", "<= 1");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> frames;
  for (int i = 1; i < argc; ++i) frames.push_back(std::atoi(argv[i]));
  if (frames.empty()) frames.push_back(sound::SdlSound::RequestedBufferFrames);
  fixture::TempDir dir;
  for (const char* file : {"000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  std::filesystem::create_directory("pulse");
  PulseServer server(dir.path() + "/pulse");
  if (!server.ready()) {
    std::fprintf(stderr, "sound_server_bench: PulseAudio did not start:\n%s", server.log().c_str());
    return 1;
  }
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  CpuLoad load;
  for (int f : frames) {
    if (!server.ready()) {
      std::fprintf(stderr, "sound_server_bench: PulseAudio ended:\n%s", server.log().c_str());
      return 1;
    }
    measure(f, dir.path());
  }
  return 0;
}
