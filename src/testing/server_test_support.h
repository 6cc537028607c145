// For the test and the benchmark that listen to a real sound server: a PulseAudio of their
// own with a null sink whose monitor is recorded, a load on every core, and the search for
// clips in what was recorded.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/sdl_sound.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace sound::testing {

// The rate of the test's sinks and recordings: the one the output falls back to, so that a
// clip is compared at the rate it was played on both the disk driver and a server.
constexpr int Rate = SdlSound::FallbackRate;

// A child process started with extra environment variables, its standard output and error
// in the files given (or the test's own where none is). Ended (SIGTERM, then waited for) with
// the object.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
        const std::string& output, const std::string& errors = "") {
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!output.empty()) posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errors.empty()) posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, args[0], &files, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&files);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { end(); }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Stops it where it stands (SIGSTOP) or lets it go on (SIGCONT).
  void pause(bool stopped) {
    if (pid_ > 0) ::kill(pid_, stopped ? SIGSTOP : SIGCONT);
  }
  // Whether it is still running.
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = 0;
    return false;
  }
  // Waits until it has ended by itself.
  void wait() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  void end() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Whether a unix socket takes connections.
inline bool answers(const std::string& path) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

// What a command prints on its standard output.
inline std::string output(const std::string& command) {
  std::string text;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    ::pclose(f);
  }
  return text;
}

// A sound server that speaks the Pulse protocol, started by the test in a runtime folder of
// its own with one null sink "vocarro" at the tests' rate as its default sink, whose monitor
// is what MonitorRecording records. Clients in this process (SDL, the recorder, pactl) are
// pointed at it through PULSE_SERVER. Ended with the object.
class SoundServer {
 public:
  virtual ~SoundServer() = default;
  virtual std::string name() const = 0;
  // Whether it is up and takes connections; its log says why not.
  virtual bool ready() = 0;
  virtual std::string log() const = 0;
  // Stops every process of the server (SIGSTOP), as a server that hangs, or lets them go on.
  virtual void freeze(bool frozen) = 0;
  // The streams playing on the null sink now, as pactl lists them.
  std::size_t sinkInputs() const {
    const std::string listed = output("pactl list short sink-inputs 2>/dev/null");
    return static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n'));
  }
};

// A PulseAudio server run by the current user (root included) in a folder of its own, with
// real-time scheduling where the user may have it, as on a desktop, and no configuration but
// the null sink, in the format the output plays, so that what the output plays reaches the
// monitor unchanged. The sink does not rewind: a rewind rewrites what a real device has not
// played yet, but the monitor has already passed it on, so the recording would lose a few
// milliseconds at the start of a stream.
class PulseServer : public SoundServer {
 public:
  explicit PulseServer(const std::string& folder)
      : folder_(folder),
        config_(writeConfig(folder)),
        server_({"pulseaudio", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--system=no",
                 "-n", "-F", config_, "--log-target=stderr"},
                {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder + "/runtime",
                 "PULSE_STATE_PATH=" + folder + "/state", "PULSE_COOKIE=" + folder + "/cookie"},
                "", folder + "/server.log") {
    ::setenv("PULSE_SERVER", address().c_str(), 1);
    ::setenv("PULSE_COOKIE", (folder + "/cookie").c_str(), 1);
    for (int i = 0; i < 200 && server_.running() && !answers(socket()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~PulseServer() override { freeze(false); }
  std::string name() const override { return "PulseAudio"; }
  bool ready() override { return server_.running() && answers(socket()); }
  std::string log() const override { return fixture::readFile(folder_ + "/server.log"); }
  void freeze(bool frozen) override { server_.pause(frozen); }
  std::string address() const { return "unix:" + socket(); }

 private:
  std::string socket() const { return folder_ + "/native"; }
  static std::string writeConfig(const std::string& folder) {
    const std::string file = folder + "/server.pa";
    fixture::writeFile(file, "load-module module-native-protocol-unix auth-anonymous=1 socket=" + folder +
                                       "/native\n"
                                       "load-module module-null-sink sink_name=vocarro rate=" + std::to_string(Rate) + " channels=1 "
                                       "format=s16le norewinds=1\n"
                                       "set-default-sink vocarro\n");
    return file;
  }

  std::string folder_, config_;
  Child server_;
};

// PipeWire as a desktop runs it: the daemon, its session manager (WirePlumber, which links
// each stream to the default sink, on a session bus of the test's own) and its Pulse server,
// all in the folder given. The null sink is made through the Pulse server, as a user's pactl
// would. Its samples are floating point inside; 16-bit samples pass through unchanged.
class PipeWireServer : public SoundServer {
 public:
  explicit PipeWireServer(const std::string& folder)
      : folder_(folder),
        environment_({"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PIPEWIRE_RUNTIME_DIR=" + folder,
                      "XDG_CONFIG_HOME=" + folder + "/config", "XDG_STATE_HOME=" + folder + "/state",
                      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder + "/bus"}),
        bus_({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder + "/bus"},
             environment_, folder + "/bus.log", folder + "/bus.log"),
        daemon_(start(bus_.running(), "bus", {"pipewire"}, "pipewire.log", "pipewire-0")),
        manager_(start(daemon_ && daemon_->running(), "pipewire-0", {"wireplumber"}, "wireplumber.log", "")),
        pulse_(start(daemon_ && daemon_->running(), "pipewire-0", {"pipewire-pulse"}, "pipewire-pulse.log",
                     "pulse/native")) {
    ::setenv("PULSE_SERVER", ("unix:" + folder + "/pulse/native").c_str(), 1);
    if (!ready()) return;
    output("pactl load-module module-null-sink sink_name=vocarro rate=" + std::to_string(Rate) +
           " channels=1 >/dev/null 2>&1");
    output("pactl set-default-sink vocarro 2>&1");
    // The session manager takes the new sink as the default in its own time.
    for (int i = 0; i < 100 && output("pactl get-default-sink 2>/dev/null") != "vocarro\n"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~PipeWireServer() override { freeze(false); }
  std::string name() const override { return "PipeWire"; }
  bool ready() override {
    return bus_.running() && daemon_ && manager_ && pulse_ && daemon_->running() && manager_->running() && pulse_->running() &&
           answers(folder_ + "/pulse/native");
  }
  std::string log() const override {
    std::string text;
    for (const char* f : {"bus.log", "pipewire.log", "wireplumber.log", "pipewire-pulse.log"})
      text += std::string("--- ") + f + "\n" + fixture::readFile(folder_ + "/" + f);
    return text;
  }
  void freeze(bool frozen) override {
    for (Child* c : {pulse_.get(), manager_.get(), daemon_.get()})
      if (c) c->pause(frozen);
  }

 private:
  // Starts a process once the one before it runs and its socket answers, and waits for the
  // process's own socket.
  std::unique_ptr<Child> start(bool beforeRuns, const std::string& beforeSocket, const std::vector<std::string>& argv,
                               const std::string& logFile, const std::string& socket) {
    if (!beforeRuns) return nullptr;
    for (int i = 0; i < 200 && !answers(folder_ + "/" + beforeSocket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    auto child = std::make_unique<Child>(argv, environment_, folder_ + "/" + logFile, folder_ + "/" + logFile);
    for (int i = 0; !socket.empty() && i < 200 && child->running() && !answers(folder_ + "/" + socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return child;
  }

  std::string folder_;
  std::vector<std::string> environment_;
  Child bus_;
  std::unique_ptr<Child> daemon_, manager_, pulse_;
};

// The servers the tests run on: each one whose programs are installed.
inline std::vector<std::string> installedServers() {
  std::vector<std::string> servers;
  if (std::system("command -v pulseaudio >/dev/null") == 0) servers.push_back("PulseAudio");
  if (std::system("command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && "
                  "command -v wireplumber >/dev/null && command -v dbus-daemon >/dev/null") == 0)
    servers.push_back("PipeWire");
  return servers;
}

inline std::unique_ptr<SoundServer> startServer(const std::string& name, const std::string& folder) {
  std::filesystem::create_directories(folder);
  if (name == "PipeWire") return std::make_unique<PipeWireServer>(folder);
  return std::make_unique<PulseServer>(folder);
}

// Records the null sink's monitor, 16-bit mono at the sinks' rate, into a file until the object
// ends; what was recorded is read with samples() afterwards. The recorder takes its samples
// in large blocks, so that it wakes rarely on a busy machine.
class MonitorRecording {
 public:
  explicit MonitorRecording(const std::string& file)
      : file_(file),
        recorder_({"parec", "--device=vocarro.monitor", "--format=s16le", "--rate=" + std::to_string(Rate), "--channels=1",
                   "--latency-msec=250", "--raw"},
                  {}, file, file + ".log") {
    // The recorder connects to the server on its own time; what plays before is not heard.
    for (int i = 0; i < 200 && recorder_.running() && recordedBytes() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whether the monitor is being recorded.
  bool started() { return recorder_.running() && recordedBytes() > 0; }
  // Ends the recording, after enough time that the server has handed over what it holds.
  std::vector<std::int16_t> samples() {
    std::this_thread::sleep_for(std::chrono::milliseconds(750));
    recorder_.end();
    const std::string bytes = fixture::readFile(file_);
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }

 private:
  std::uintmax_t recordedBytes() const {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file_, missing);
    return missing ? 0 : size;
  }

  std::string file_;
  Child recorder_;
};

// One busy process per core at the lowest priority, as a machine that builds beside the
// program; ended with the object.
class CpuLoad {
 public:
  CpuLoad() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
      busy_.push_back(std::make_unique<Child>(
          std::vector<std::string>{"nice", "-n", "19", "sh", "-c", "while :; do :; done"}, std::vector<std::string>{},
          ""));
  }

 private:
  std::vector<std::unique_ptr<Child>> busy_;
};

// Where one clip was found in a recording, in samples: from its first to its last sound
// (a sample that is not silence), and the silences inserted inside it that the clip does not
// have, which are the dropouts a listener hears as crackle.
struct FoundClip {
  bool whole = false;  // every sample of the clip, in order, with at most inserted silences
  std::size_t firstSound = 0, lastSound = 0;
  std::size_t leadingSilence = 0, trailingSilence = 0;  // the clip's own, around its sounds
  std::vector<std::size_t> holes;
};

// Looks for the clip at the first sound of the recording from `from` on. A dropout only ever
// adds silence: the sounds must follow each other exactly as in the clip, each silence of the
// clip must be there at least as long, and what is longer is a hole.
inline FoundClip findClip(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& clip,
                          std::size_t from) {
  FoundClip found;
  auto nextSound = [](const std::vector<std::int16_t>& v, std::size_t i) {
    while (i < v.size() && v[i] == 0) ++i;
    return i;
  };
  std::size_t j = nextSound(clip, 0);
  std::size_t i = nextSound(recording, from);
  if (j == clip.size() || i == recording.size()) return found;
  found.leadingSilence = j;
  found.firstSound = i;
  for (;;) {
    if (i == recording.size() || recording[i] != clip[j]) return found;
    const std::size_t nextJ = nextSound(clip, j + 1), nextI = nextSound(recording, i + 1);
    if (nextJ == clip.size()) {
      found.whole = true;
      found.lastSound = i;
      found.trailingSilence = clip.size() - j - 1;
      return found;
    }
    const std::size_t clipSilence = nextJ - j - 1, recordedSilence = nextI - i - 1;
    if (recordedSilence < clipSilence) return found;
    if (recordedSilence > clipSilence) found.holes.push_back(recordedSilence - clipSilence);
    i = nextI;
    j = nextJ;
  }
}

// The clips, each looked for after the one before.
inline std::vector<FoundClip> findClips(const std::vector<std::int16_t>& recording,
                                        const std::vector<std::vector<std::int16_t>>& clips) {
  std::vector<FoundClip> found;
  std::size_t from = 0;
  for (const auto& clip : clips) {
    found.push_back(findClip(recording, clip, from));
    if (!found.back().whole) break;
    from = found.back().lastSound + 1;
  }
  return found;
}

// The silence between two clips found one after the other, less the clips' own silences.
inline std::size_t gapBetween(const FoundClip& before, const FoundClip& after) {
  const std::size_t silence = after.firstSound - before.lastSound - 1;
  const std::size_t own = before.trailingSilence + after.leadingSilence;
  return silence > own ? silence - own : 0;
}

}  // namespace sound::testing
