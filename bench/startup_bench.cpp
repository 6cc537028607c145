// Start-up to the start panel on screen (Qt's offscreen platform, on the bundled sample
// lessons) and peak memory, beside a minimal Qt program that shows one window with one button.
// Whole processes, medians of several runs; vocarro runs an empty script, which ends it as
// soon as the start panel is shown.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_table.h"
#include "testing/temp_dir.h"

namespace {

struct Run {
  double ms = 0, peakMb = 0;
};

// Runs the program in the current folder with its output discarded.
Run run(const std::vector<std::string>& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) std::_Exit(126);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace

int main() {
  fixture::TempDir dir;
  if (std::system("cp " VOCARRO_SAMPLES "/*.DAT " VOCARRO_SAMPLES "/*.BMP . 2>/dev/null; true") != 0) std::abort();
  fixture::writeFile("empty.script", "# start, show the start panel, end\n");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::vector<std::string> vocarro = {VOCARRO_PROGRAM, "--platform", "offscreen", "--screen", "640x480",
                                            "--seed", "7", "--script", "empty.script"};
  const std::vector<std::string> minimal = {MINIMAL_QT_PROGRAM};
  run(vocarro), run(minimal);  // warm the caches of both
  std::vector<double> ms[2], mb[2];
  for (int i = 0; i < 11; ++i) {
    int k = 0;
    for (const auto* command : {&vocarro, &minimal}) {
      const Run r = run(*command);
      ms[k].push_back(r.ms);
      mb[k++].push_back(r.peakMb);
    }
  }
  const std::string peer = "minimal Qt program";
  bench::row("start-up to the start panel on screen", bench::median(ms[0]), peer, bench::median(ms[1]), "ms", "<= 1.3");
  bench::row("peak memory of that start-up", bench::median(mb[0]), peer, bench::median(mb[1]), "MB", "<= 1.3");
  return 0;
}
