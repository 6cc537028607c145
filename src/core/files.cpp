#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

ssize_t FileWriter::write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
int FileWriter::sync(int fd) { return ::fsync(fd); }
int FileWriter::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

FileWriter& systemFileWriter() {
  static FileWriter writer;
  return writer;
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

bool writeAll(FileWriter& writer, int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = writer.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The folder that holds name, as a path to open.
std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// A rename is kept on disk only once the folder that records it is; without this a power
// cut soon after the save can bring the old file back, or none. File systems that cannot
// sync a folder (EINVAL) keep their folders some other way.
bool syncFolder(FileWriter& writer, const std::string& name) {
  const int fd = ::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = writer.sync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

}  // namespace

bool writeFileReplacing(const std::string& name, const std::string& bytes, FileWriter& writer) {
  const std::string temp = name + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The bytes are on disk before the name points at them.
  bool ok = writeAll(writer, fd, bytes) && writer.sync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && writer.rename(temp, name) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  // The new file is in place; a folder that cannot be synced leaves it there but says so.
  return syncFolder(writer, name);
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
