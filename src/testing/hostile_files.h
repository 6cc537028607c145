// Hostile data files for fault tests (a FIFO, a link to a device, a sparse giant), and a run
// in a child process that must end in time and within a memory limit.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "testing/temp_dir.h"

namespace fixture {

// A FIFO that nobody writes: reading it waits for ever.
inline void makeFifo(const std::string& name) {
  ::unlink(name.c_str());
  ::mkfifo(name.c_str(), 0644);
}

// A link to /dev/zero: reading it never ends.
inline void linkToZeros(const std::string& name) {
  ::unlink(name.c_str());
  [[maybe_unused]] const int ignored = ::symlink("/dev/zero", name.c_str());
}

// A sparse file of `size` bytes that begins with `head`: large to read, nothing on disk.
inline void makeSparse(const std::string& name, std::int64_t size, const std::string& head = "") {
  ::unlink(name.c_str());
  writeFile(name, head);
  [[maybe_unused]] const int ignored = ::truncate(name.c_str(), static_cast<off_t>(size));
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SanitizerBuild = true;
#else
inline constexpr bool SanitizerBuild = false;
#endif
#else
inline constexpr bool SanitizerBuild = false;
#endif

// Runs work in a child process allowed `seconds` of time and, outside sanitizer builds (whose
// shadow memory takes terabytes of address space), 1 GiB of address space. Gives what work
// returned, or "hang", "status N" (the child ended itself, as a fatal file error does) or
// "signal N" (a crash or an abort), or "exception WHAT" (such as std::bad_alloc).
inline std::string boundedRun(const std::function<std::string()>& work, int seconds = 20) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    ::alarm(static_cast<unsigned>(seconds));
    if (!SanitizerBuild) {
      const rlimit limit{1L << 30, 1L << 30};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    // An exception must not unwind into the test framework's copy in the child.
    std::string result;
    try {
      result = work();
    } catch (const std::exception& e) {
      result = std::string("exception ") + e.what();
    }
    [[maybe_unused]] const ssize_t ignored = ::write(pipe[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hang" : "signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "status " + std::to_string(WEXITSTATUS(status));
  return result;
}

}  // namespace fixture
