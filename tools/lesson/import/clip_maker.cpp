#include "import/clip_maker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/files.h"
#include "core/text.h"
#include "wave.h"

namespace fs = std::filesystem;

namespace lessontool {

namespace {

// What sox makes of a sound file: the form of the bundled clips, the longest a clip can hold.
constexpr int ClipRate = 11025;
constexpr int WaveHeaderBytes = 44;
constexpr int LongestConversion = 60;  // seconds

// The file a sound reference names: a file: URL, an absolute path, or a path relative to the
// folder of the list's media.
bool soundFile(const std::string& reference, const std::string& mediaDir, std::string& path, std::string& problem) {
  std::string file = reference;
  if (lowerAscii(file).starts_with("file:")) {
    file = file.substr(5);
    if (file.starts_with("//")) {
      const std::size_t slash = file.find('/', 2);
      const std::string host = file.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
      if (!host.empty() && host != "localhost") {
        problem = inQuotes(reference) + " is on another computer";
        return false;
      }
      file = slash == std::string::npos ? "" : file.substr(slash);
    }
    std::string decoded;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '%' && i + 2 < file.size() && std::isxdigit(static_cast<unsigned char>(file[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(file[i + 2]))) {
        decoded += static_cast<char>(std::stoi(file.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += file[i];
      }
    }
    file = decoded;
  } else if (file.find("://") != std::string::npos) {
    problem = inQuotes(reference) + " is no local file";
    return false;
  }
  path = fs::path(file).is_absolute() ? file : (fs::path(mediaDir) / file).string();
  return true;
}

}  // namespace

// A file in memory without a name, for what sox writes: it goes with the last descriptor,
// also when the import is killed.
struct ClipMaker::Unnamed {
  explicit Unnamed(const char* name) : fd(::memfd_create(name, MFD_CLOEXEC)) {}
  ~Unnamed() {
    if (fd >= 0) ::close(fd);
  }
  Unnamed(const Unnamed&) = delete;
  Unnamed& operator=(const Unnamed&) = delete;
  // What the file holds, up to `most` bytes; nullopt (errno set) when it cannot be read.
  std::optional<std::string> bytes(std::size_t most) const { return bytesOf(fd, most); }
  static std::optional<std::string> bytesOf(int fd, std::size_t most) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    std::string bytes(std::min(most, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0))), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }
  int fd;
};

bool ClipMaker::clipFor(const std::string& path, std::string& clip, std::string& problem) {
  auto& made = made_[path];
  if (made.first.empty() && made.second.empty()) make(path, made.first, made.second);
  clip = made.first;
  problem = made.second;
  return problem.empty();
}

void ClipMaker::make(const std::string& path, std::string& clip, std::string& problem) {
  // A sound is a regular file of bounded size: a pipe would hang the import, a device such
  // as /dev/zero would be read until memory runs out, and sox would do the same with either.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    problem = "cannot read " + inQuotes(path) + ": " + std::strerror(errno);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = inQuotes(path) + " is not a regular file";
    return;
  }
  if (st.st_size > MaxSoundFileBytes) {
    problem = inQuotes(path) + " is larger than " + std::to_string(MaxSoundFileBytes >> 20) +
              " MiB, far longer than a clip can be";
    return;
  }
  if (st.st_size <= MaxClipBytes) {
    const auto bytes = core::readRegularFile(path, MaxClipBytes);
    if (!bytes) {
      problem = errno == EINVAL ? inQuotes(path) + " is not a regular file"
                                : "cannot read " + inQuotes(path) + ": " + std::strerror(errno);
      return;
    }
    if (waveProblem(*bytes).empty()) {
      clip = *bytes;
      return;
    }
  }
  const Unnamed output("vocarro-clip"), errors("vocarro-sox-errors");
  if (output.fd < 0 || errors.fd < 0) {
    problem = "cannot convert " + inQuotes(path) + ": no file for what sox makes: " + std::strerror(errno);
    return;
  }
  // An absolute name, so that sox never takes a file called "-n" or "-" for an option.
  std::error_code error;
  const std::string source = fs::absolute(path, error).string();
  // Cut at a minute: enough to say how long the sound is, without a large file for a long one.
  if (!runSox({"sox", "-V1", "-q", source, "-t", "wav", "-r", std::to_string(ClipRate), "-b", "8", "-e",
               "unsigned-integer", "-c", "1", "/dev/fd/3", "trim", "0", std::to_string(LongestConversion)},
              output.fd, errors.fd, problem)) {
    problem = "sox cannot convert " + inQuotes(path) + ": " + problem;
    return;
  }
  // A minute of 8-bit mono at the clip rate, and the header.
  const auto wave = output.bytes(WaveHeaderBytes + LongestConversion * ClipRate + 4096);
  if (!wave) {
    problem = "cannot read what sox made of " + inQuotes(path) + ": " + std::strerror(errno);
    return;
  }
  if (wave->size() > static_cast<std::size_t>(MaxClipBytes)) {
    const double seconds = static_cast<double>(wave->size() - WaveHeaderBytes) / ClipRate;
    char lasts[64], most[64];
    std::snprintf(lasts, sizeof lasts, seconds >= LongestConversion - 0.01 ? "%.0f s or more" : "%.2f s", seconds);
    std::snprintf(most, sizeof most, "%.2f s", static_cast<double>(MaxClipBytes - WaveHeaderBytes) / ClipRate);
    problem = inQuotes(path) + " lasts " + lasts + "; as 8-bit mono wave at " + std::to_string(ClipRate) + " Hz that is " +
              (seconds >= LongestConversion - 0.01 ? "more than " : "") + std::to_string(wave->size()) +
              " bytes, a clip holds " + std::to_string(MaxClipBytes) + " (" + most + ")";
    return;
  }
  if (const std::string bad = waveProblem(*wave); !bad.empty()) {
    problem = "sox made no wave file of " + inQuotes(path) + ": " + bad;
    return;
  }
  clip = *wave;
  ++converted_;
}

bool ClipMaker::runSox(const std::vector<std::string>& args, int output, int errors, std::string& why) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, 3);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "sox", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    why = spawned == ENOENT ? "sox is not installed (Debian package sox; libsox-fmt-mp3 for MP3 files)"
                            : "cannot start sox: " + std::string(std::strerror(spawned));
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      why = "lost sox: " + std::string(std::strerror(errno));
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  const std::string message = Unnamed::bytesOf(errors, 64 << 10).value_or("");
  const auto lines = core::textLines(message);
  why = lines.empty() || lines[0].empty() ? "sox ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                                          : std::string(lines[0]);
  return false;
}

void attachClips(std::vector<SourceEntry>& entries, const std::vector<Clip>& clips, const std::string& mediaDir,
                 ClipMaker& maker, Problems& problems) {
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (clips[e].reference.empty()) continue;
    std::string file, problem;
    if (!soundFile(clips[e].reference, mediaDir, file, problem) || !maker.clipFor(file, entries[e].clip, problem))
      problems.push_back(clips[e].label + ": " + problem);
  }
}

}  // namespace lessontool
