#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace core {

WriteFault& writeFault() {
  static WriteFault fault;
  return fault;
}

bool fileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::int64_t> fileSize(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::string> readWholeFile(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return std::nullopt;
  // One read into a string of the file's size; the loop only runs on for a file that grows.
  struct stat st {};
  std::string bytes(::fstat(::fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, '\0');
  std::size_t done = std::fread(bytes.data(), 1, bytes.size(), f);
  bytes.resize(done);
  char buffer[65536];
  std::size_t n;
  while (done == bytes.size() && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.append(buffer, n);
    done = bytes.size();
  }
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) {
    errno = error;
    return std::nullopt;
  }
  return bytes;
}

namespace {

bool writeAll(int fd, const std::string& bytes) {
  const WriteFault& fault = writeFault();
  std::size_t todo = bytes.size();
  if (fault.active) todo = std::min<std::size_t>(todo, static_cast<std::size_t>(std::max<std::int64_t>(fault.afterBytes, 0)));
  std::size_t done = 0;
  while (done < todo) {
    const ssize_t n = ::write(fd, bytes.data() + done, todo - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fault.active) {
    errno = fault.error;
    return false;
  }
  return true;
}

}  // namespace

bool writeFileReplacing(const std::string& name, const std::string& bytes) {
  const std::string temp = name + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
  }
  return ok;
}

std::FILE* createFileExclusively(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) return nullptr;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

}  // namespace core
