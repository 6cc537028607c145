// How quickly a clip reaches the sound device and how close the clips of a sequence follow
// each other, through playClip and the SDL output on SDL's disk driver, which paces itself
// like a real device and writes what it plays to a file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_table.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "lessons/lesson_sound.h"
#include "sound/sdl_sound.h"
#include "ui/headless/headless_services.h"

namespace {

std::string le(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

// A clip as the lessons have them: 8-bit mono at 11025 Hz, here a square wave that is
// never silent, so that the silence between clips in the output is the gap.
std::string clip(int samples) {
  std::string data;
  for (int i = 0; i < samples; ++i) data += static_cast<char>(i % 16 < 8 ? 200 : 56);
  return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(11025, 4) + le(11025, 4) +
         le(1, 2) + le(8, 2) + "data" + le(samples, 4) + data;
}

}  // namespace

int main() {
  fixture::TempDir dir;
  const std::string output = dir.path() + "/device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ::unsetenv("SDL_DISKAUDIODELAY");

  constexpr int Clips = 13;  // as many as a spoken number has
  const std::string one = clip(1100);  // 0.1 s
  fixture::writeClipArchive("000", std::vector<std::string>(Clips, one));

  {
    ui::HeadlessServices services(640, 480);
    sound::SdlSound sdl;
    program::Program p(services, sdl, 1);
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
    for (int k = 0; k < Clips; ++k) lessons::playClip(p, k);
  }

  // The gaps: runs of silence between the first and the last sound in the device's output.
  const std::string bytes = fixture::readFile(output);
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::copy_n(reinterpret_cast<const char*>(bytes.data()), out.size() * 2, reinterpret_cast<char*>(out.data()));
  const auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
  const auto last = std::find_if(out.rbegin(), out.rend(), [](std::int16_t s) { return s != 0; }).base();
  std::vector<double> gaps;
  for (auto i = first; i < last;) {
    const auto quiet = std::find(i, last, 0);
    const auto loud = std::find_if(quiet, last, [](std::int16_t s) { return s != 0; });
    if (loud - quiet > 4) gaps.push_back(1000.0 * static_cast<double>(loud - quiet) / sound::SdlSound::FallbackRate);
    i = loud;
  }
  gaps.resize(std::max<std::size_t>(gaps.size(), Clips - 1), 0.0);  // clips that joined without any silence

  // The floor: one device buffer, the least time before a clip can be heard and the least
  // silence the device adds between two clips.
  const double buffer = 1000.0 * sound::SdlSound::RequestedBufferFrames / sound::SdlSound::FallbackRate;
  const std::string floor = "device buffer";
  using bench::median;
  bench::row("gap between the clips of a 13-clip number, median", median(gaps), floor, buffer, "ms", "<= 2");
  bench::row("gap between the clips of a 13-clip number, worst", *std::max_element(gaps.begin(), gaps.end()), floor,
             buffer, "ms", "<= 2");
  return 0;
}
