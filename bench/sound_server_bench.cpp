// The SDL sound output on real sound servers of the benchmark's own (PulseAudio, and PipeWire
// with its Pulse server), each with a null sink whose monitor is recorded, beside its peers:
//  - click to first sample, as heard at the monitor, beside a fresh pacat stream that has the
//    same clip at its head;
//  - the silence between the words of a number and a time, beside the silence the files hold;
//  - dropouts per minute of speech beside a busy process on every core, beside pacat playing
//    the same samples with the device's buffer as its latency (and, on PipeWire, SDL's own
//    PipeWire driver beside the same pacat);
//  - wakeups per second of the sound output's threads once speech is over, beside an idle Qt
//    program.
//   sound_server_bench [FRAMES]   the device buffer to measure (default: the output's own)
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_table.h"
#include "lessons/lesson_sound.h"
#include "numbers/thai_number.h"
#include "numbers/time_window.h"
#include "sound/sdl_sound.h"
#include "testing/sdl_test_support.h"
#include "testing/server_test_support.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "ui/headless/headless_services.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace sound::testing;

constexpr int IdleClicks = 8;  // single words, each after the device has closed
constexpr int Numbers = 2;     // 1,234,567 and 21:45, twice: about 20 s of speech
constexpr int ClickClip = 1;   // lesson 000's word for one

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool silent(const std::vector<std::int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

std::string clipBytes(const program::Program& p, const std::string& archive, int k) {
  return archive.substr(static_cast<std::size_t>(p.ClipOffsetTable[k]), static_cast<std::size_t>(p.ClipLengthTable[k]));
}

// The monitor read as it comes, in small blocks, each block's arrival time kept: when a sample
// reached the monitor is known to within a block.
class LiveMonitor {
 public:
  LiveMonitor() {
    // The shell says its process number, which parec then takes over.
    pipe_ = ::popen(("echo $$; exec parec --device=vocarro.monitor --format=s16le --rate=" + std::to_string(Rate) +
                     " --channels=1 --latency-msec=5 --raw")
                        .c_str(),
                    "r");
    char line[32] = {};
    if (pipe_ && std::fgets(line, sizeof line, pipe_)) pid_ = std::atoi(line);
    reader_ = std::thread([this] {
      std::int16_t block[128];
      for (std::size_t n; pipe_ && (n = std::fread(block, 2, 128, pipe_)) > 0;) {
        std::lock_guard<std::mutex> l(lock_);
        samples_.insert(samples_.end(), block, block + n);
        arrived_.push_back({samples_.size(), Clock::now()});
      }
    });
    for (int i = 0; i < 200 && size() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~LiveMonitor() {
    // The reader sees the end of parec's output, and only then is the pipe closed.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    reader_.join();
    if (pipe_) ::pclose(pipe_);
  }
  std::size_t size() {
    std::lock_guard<std::mutex> l(lock_);
    return samples_.size();
  }
  // When the first sound from sample `from` on arrived, waiting up to two seconds for it.
  std::optional<Clock::time_point> firstSoundAfter(std::size_t from) {
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(2); Clock::now() < end;) {
      {
        std::lock_guard<std::mutex> l(lock_);
        for (std::size_t i = from; i < samples_.size(); ++i)
          if (samples_[i] != 0)
            for (const auto& [size, at] : arrived_)
              if (size > i) return at;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

 private:
  FILE* pipe_ = nullptr;
  pid_t pid_ = 0;
  std::mutex lock_;
  std::vector<std::int16_t> samples_;
  std::vector<std::pair<std::size_t, Clock::time_point>> arrived_;
  std::thread reader_;
};

// Context switches of every thread of a process so far: each is a wakeup or a preemption.
long switches(const std::string& pid) {
  long total = 0;
  const std::string tasks = "/proc/" + pid + "/task";
  if (DIR* d = ::opendir(tasks.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const std::string status = fixture::readFile(tasks + "/" + e->d_name + "/status");
      for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
        if (const std::size_t at = status.find(key); at != std::string::npos)
          total += std::atol(status.c_str() + at + std::strlen(key));
    }
    ::closedir(d);
  }
  return total;
}

double wakeupsPerSecond(const std::string& pid, std::chrono::seconds over) {
  const long before = switches(pid);
  std::this_thread::sleep_for(over);
  // Less our own sleep, when it is our own process.
  return static_cast<double>(switches(pid) - before - (pid == "self" ? 1 : 0)) / static_cast<double>(over.count());
}

struct Heard {
  bool whole = true;
  std::size_t holes = 0;
  double speechMinutes = 0;
  double silence = 0, ownSilence = 0;  // between words, in ms
};

// The clips found one after the other in the recording: dropouts, and the silence between
// words beside the files' own (empty-slot clips and each word's own edges).
Heard listen(const std::vector<std::int16_t>& recording, const std::vector<std::vector<std::int16_t>>& clips) {
  Heard h;
  std::size_t from = 0, words = 0;
  FoundClip before;
  double own = 0;
  for (const auto& clip : clips) {
    h.speechMinutes += static_cast<double>(clip.size()) / Rate / 60;
    if (silent(clip)) {
      own += static_cast<double>(clip.size());
      continue;
    }
    const FoundClip found = findClip(recording, clip, from);
    if (!found.whole) {
      h.whole = false;
      return h;
    }
    h.holes += found.holes.size();
    if (words++ > 0) {
      h.silence += static_cast<double>(found.firstSound - before.lastSound - 1) * 1000 / Rate;
      h.ownSilence += (own + static_cast<double>(before.trailingSilence + found.leadingSilence)) * 1000 / Rate;
    }
    before = found;
    from = found.lastSound + 1;
    own = 0;
  }
  return h;
}

// pacat playing raw samples from a file, as a fresh stream, with the given latency or its own.
std::vector<std::string> pacat(const std::string& file, int latencyBytes) {
  std::vector<std::string> argv = {"pacat", "--format=s16le", "--rate=" + std::to_string(Rate), "--channels=1", "--raw"};
  if (latencyBytes > 0) argv.push_back("--latency=" + std::to_string(latencyBytes));
  argv.push_back(file);
  return argv;
}

void writeRaw(const std::string& file, const std::vector<std::int16_t>& samples) {
  fixture::writeFile(file, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

// Speaks the numbers under load, recording, with the driver given; the clips played.
std::vector<std::vector<std::int16_t>> speakUnderLoad(int frames, const std::string& recordTo,
                                                      std::vector<std::int16_t>& recording) {
  fixture::CollectedTrace trace;
  ui::HeadlessServices services(640, 480);
  services.setTrace(&trace);
  sound::SdlSound sound(frames);
  program::Program p(services, sound, 7);
  p.LessonStem = "000";
  lessons::loadSoundIndex(p);
  {
    CpuLoad load;
    MonitorRecording monitor(recordTo);
    for (int n = 0; n < Numbers; ++n) {
      numbers::speakNumber(p, 1234567);
      p.trainerHour = 21;
      p.trainerMinute = 45;
      numbers::speakTimeTraditional(p);
    }
    sound.finish();
    recording = monitor.samples();
  }
  const std::string archive = fixture::readFile("000.SND");
  std::vector<std::vector<std::int16_t>> clips;
  for (int k : trace.clips()) clips.push_back(deviceSamples(clipBytes(p, archive, k)));
  return clips;
}

void measure(const std::string& serverName, int frames, const std::string& folder, const std::string& qtIdle) {
  const std::unique_ptr<SoundServer> server = startServer(serverName, folder + "/" + serverName);
  if (!server->ready()) {
    std::fprintf(stderr, "sound_server_bench: %s did not start:\n%s", serverName.c_str(), server->log().c_str());
    return;
  }
  const std::string on = ", " + serverName;
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);

  // Click to first sample, each click after the device closed, so that it opens a stream.
  ui::HeadlessServices services(640, 480);
  sound::SdlSound sound(frames);
  program::Program p(services, sound, 7);
  p.LessonStem = "000";
  lessons::loadSoundIndex(p);
  const std::vector<std::int16_t> click = deviceSamples(clipBytes(p, fixture::readFile("000.SND"), ClickClip));
  writeRaw("click.raw", click);
  std::vector<double> ours, fresh;
  double wakeups = 0;
  {
    LiveMonitor monitor;
    for (int i = 0; i < IdleClicks; ++i) {
      std::this_thread::sleep_for(sound::SdlSound::IdleClose + std::chrono::milliseconds(500));
      std::size_t from = monitor.size();
      Clock::time_point start = Clock::now();
      lessons::playClip(p, ClickClip);
      if (const auto heard = monitor.firstSoundAfter(from)) ours.push_back(ms(*heard - start));
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      from = monitor.size();
      start = Clock::now();
      Child player(pacat("click.raw", 0), {}, "");
      if (const auto heard = monitor.firstSoundAfter(from)) fresh.push_back(ms(*heard - start));
      player.wait();
    }
  }
  // Speech over: the output's threads once its device has closed (the monitor's reader, which
  // wakes for every block, has ended).
  std::this_thread::sleep_for(sound::SdlSound::IdleClose + std::chrono::seconds(1));
  wakeups = wakeupsPerSecond("self", std::chrono::seconds(5));
  const double buffer = sound.bufferMilliseconds();
  if (ours.size() == IdleClicks && fresh.size() == IdleClicks) {
    bench::row("click to first sample at the monitor, word after idle, median of 8" + on, bench::median(ours),
               "fresh pacat stream", bench::median(fresh), "ms", "<= 1.5");
    bench::row("click to first sample at the monitor, word after idle, worst" + on,
               *std::max_element(ours.begin(), ours.end()), "fresh pacat stream",
               *std::max_element(fresh.begin(), fresh.end()), "ms", "<= 1.5");
    bench::row("click to first sample at the monitor, median" + on, bench::median(ours), "device buffer", buffer, "ms",
               "-");
  } else {
    std::fprintf(stderr, "sound_server_bench: %zu of our clicks and %zu of pacat's heard%s\n", ours.size(), fresh.size(),
                 on.c_str());
  }
  bench::row("wakeups per second of the sound output once speech is over" + on, wakeups, "idle Qt program (offscreen)",
             std::atof(qtIdle.c_str()), "/s", "<= 1");

  // Numbers and times under load: the silence between words, and dropouts beside pacat.
  std::vector<std::int16_t> recording;
  const auto clips = speakUnderLoad(frames, folder + "/vocarro.raw", recording);
  const Heard heard = listen(recording, clips);
  std::vector<std::int16_t> stream;
  for (const auto& clip : clips) stream.insert(stream.end(), clip.begin(), clip.end());
  writeRaw("stream.raw", stream);
  std::vector<std::int16_t> control;
  {
    CpuLoad load;
    MonitorRecording monitor(folder + "/pacat.raw");
    Child player(pacat("stream.raw", frames * 2), {}, "");
    player.wait();
    control = monitor.samples();
  }
  const Heard pacatHeard = listen(control, {stream});
  if (!heard.whole || !pacatHeard.whole) {
    std::fprintf(stderr, "sound_server_bench: the words are not whole in the recording%s (pacat's: %s)\n", on.c_str(),
                 pacatHeard.whole ? "whole" : "not whole");
    return;
  }
  bench::row("silence between the words of 1,234,567 and 21:45 under load" + on, heard.silence, "the files' own",
             heard.ownSilence, "ms", "<= 1.05");
  bench::row("dropouts per minute of speech under load" + on, static_cast<double>(heard.holes) / heard.speechMinutes,
             "pacat, same buffer", static_cast<double>(pacatHeard.holes) / pacatHeard.speechMinutes, "/min", "-");

  if (serverName == "PipeWire") {
    // SDL's own PipeWire driver on the same server and load, which the output does not offer.
    ::setenv("PIPEWIRE_RUNTIME_DIR", (folder + "/" + serverName).c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "pipewire", 1);
    std::vector<std::int16_t> native;
    const auto nativeClips = speakUnderLoad(frames, folder + "/native.raw", native);
    const Heard nativeHeard = listen(native, nativeClips);
    if (nativeHeard.whole)
      bench::row("dropouts per minute of speech under load, SDL's pipewire driver" + on,
                 static_cast<double>(nativeHeard.holes) / nativeHeard.speechMinutes, "pacat, same buffer",
                 static_cast<double>(pacatHeard.holes) / pacatHeard.speechMinutes, "/min", "-");
    else
      std::fprintf(stderr, "sound_server_bench: SDL's pipewire driver lost or garbled words%s\n", on.c_str());
    ::unsetenv("PIPEWIRE_RUNTIME_DIR");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : sound::SdlSound::RequestedBufferFrames;
  fixture::TempDir dir;
  for (const char* file : {"000.INX", "000.SND"})
    std::filesystem::copy_file(std::string(VOCARRO_SAMPLES) + "/" + file, file);
  // The peer of the idle figure: a Qt program with one window that has painted, doing nothing.
  double qtIdle = 0;
  {
    Child qt({MINIMAL_QT_PROGRAM}, {"QT_QPA_PLATFORM=offscreen"}, "/dev/null", "/dev/null");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    qtIdle = wakeupsPerSecond(std::to_string(qt.pid()), std::chrono::seconds(5));
  }
  const std::string qt = std::to_string(qtIdle);
  for (const std::string& server : installedServers()) measure(server, frames, dir.path(), qt);
  return 0;
}
