// Start-up to the first painted start panel, and the peak memory of the whole process at that
// point, beside a minimal Qt Widgets program that paints one window with one button. Both run
// on an X server of their own (Xvfb, no window manager) at several screen sizes, and on Qt's
// offscreen platform; Vocarro on the bundled sample lessons. Both end through the same hook
// (ui/qt/first_paint_exit.h): right after their first painted frame they write "painted" and
// leave, so the time is exec to that line and the peak memory is the process's at that point.
// Medians of several runs, the two programs taking turns; the processor time of the same runs
// beside them.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_table.h"
#include "testing/temp_dir.h"

namespace {

struct Run {
  double ms = 0, cpuMs = 0, peakMb = 0;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
  std::exit(1);
}

// Runs a program in the current folder with the hook on and times it to its "painted" line.
Run run(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  int out[2];
  if (::pipe(out) != 0) fail("no pipe");
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) fail("no fork");
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    const int errors = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(errors, 2);
    for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
    ::setenv("VOCARRO_EXIT_AT_FIRST_PAINT", "1", 1);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  ::close(out[1]);
  std::string said;
  char buffer[256];
  double ms = -1;
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<std::size_t>(n));
    if (ms < 0 && said.find("painted\n") != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  ::close(out[0]);
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || ms < 0)
    fail(command[0] + " did not report its first paint (status " + std::to_string(status) + ", said \"" + said +
         "\", " + environment[0] + "): " + fixture::readFile("stderr.txt") + "\nXvfb: " + fixture::readFile("xvfb.log"));
  const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {ms, milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

bool accepts(const std::string& socketPath) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return connected;
}

// An X server of its own at one screen size, for the lifetime of the object.
class Xvfb {
 public:
  explicit Xvfb(const std::string& size) {
    // A display number no other server holds, well above those desktops and tests take.
    for (int n = 140; n < 400 && display_.empty(); ++n) {
      if (::access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      if (start(size, n)) display_ = "DISPLAY=:" + std::to_string(n);
    }
    if (display_.empty()) fail("Xvfb did not start");
  }
  ~Xvfb() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  // Starts a server on display n; true once it takes connections there.
  bool start(const std::string& size, int n) {
    pid_ = ::fork();
    if (pid_ < 0) fail("no fork");
    if (pid_ == 0) {
      const int log = ::open("xvfb.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      const std::string display = ":" + std::to_string(n), screen = size + "x24";
      // Without -noreset the server starts over whenever its last client leaves, and a program
      // that connects meanwhile finds no display.
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr);
      std::_Exit(127);
    }
    for (int tries = 0; tries < 500; ++tries) {
      // A server that lost the display to another ends at once.
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      if (accepts("/tmp/.X11-unix/X" + std::to_string(n))) return true;
      ::usleep(10000);
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    return false;
  }

  pid_t pid_ = -1;
  std::string display_;
};

// A desktop has a session bus, which Qt asks at start-up; without one, Qt would look for a
// program to start one on every run, a cost of this test machine and not of a desktop.
const char* const NoSessionBus = "DBUS_SESSION_BUS_ADDRESS=disabled:";

struct Figures {
  double ms[2], cpuMs[2], mb[2];
};

// Vocarro and the peer, the same number of runs each, taking turns after one warm-up each.
Figures measure(const std::vector<std::string> (&commands)[2], const std::vector<std::string>& environment) {
  for (const auto& command : commands) run(command, environment);
  std::vector<double> ms[2], cpuMs[2], mb[2];
  for (int i = 0; i < 15; ++i)
    for (int k = 0; k < 2; ++k) {
      const Run r = run(commands[k], environment);
      ms[k].push_back(r.ms);
      cpuMs[k].push_back(r.cpuMs);
      mb[k].push_back(r.peakMb);
    }
  return {{bench::median(ms[0]), bench::median(ms[1])},
          {bench::median(cpuMs[0]), bench::median(cpuMs[1])},
          {bench::median(mb[0]), bench::median(mb[1])}};
}

void rows(const std::string& where, const Figures& f) {
  const std::string peer = "minimal painting Qt program";
  bench::row("start-up to the painted start panel, " + where, f.ms[0], peer, f.ms[1], "ms", "<= 1.3");
  // The processor time of the same runs, which a busy machine's waits do not enter.
  bench::row("processor time of that start-up, " + where, f.cpuMs[0], peer, f.cpuMs[1], "ms", "-");
  bench::row("peak memory at that point, " + where, f.mb[0], peer, f.mb[1], "MB", "<= 1.3");
}

}  // namespace

int main() {
  fixture::TempDir dir;
  if (std::system("cp " VOCARRO_SAMPLES "/*.DAT " VOCARRO_SAMPLES "/*.INX " VOCARRO_SAMPLES "/*.SND " VOCARRO_SAMPLES
                  "/*.BMP . 2>/dev/null; true") != 0)
    fail("cannot copy the sample lessons");
  for (const char* size : {"1024x768", "1366x768", "1920x1080", "3840x2160"}) {
    const Xvfb x(size);
    const std::vector<std::string> environment = {x.display(), "QT_QPA_PLATFORM=xcb", NoSessionBus};
    const std::vector<std::string> commands[2] = {{VOCARRO_PROGRAM, "--platform", "xcb"}, {MINIMAL_QT_PROGRAM}};
    rows(std::string("Xvfb ") + size, measure(commands, environment));
  }

  // Offscreen: the same screen for both, from the file the platform reads.
  fixture::writeFile("screen.json", "{\"windowFrameMargins\":false,\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,"
                                    "\"width\":1024,\"height\":768,\"logicalDpi\":96}]}");
  const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen:configfile=" + dir.path() + "/screen.json",
                                                NoSessionBus};
  const std::vector<std::string> commands[2] = {{VOCARRO_PROGRAM, "--platform", "offscreen", "--screen", "1024x768"},
                                                {MINIMAL_QT_PROGRAM}};
  rows("offscreen 1024x768", measure(commands, environment));
  return 0;
}
