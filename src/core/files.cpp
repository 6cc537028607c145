#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace core {

ssize_t FileWriter::write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
int FileWriter::sync(int fd) { return ::fsync(fd); }
int FileWriter::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileWriter::openUnnamed(const std::string& folder) {
  // The name it gets at the end comes through /proc; without /proc it gets one at the start.
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
}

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

// Opened only after stat has said it is a regular file, so that no device is ever opened
// (opening one can have effects of its own), and checked again once open, in case the name
// was swapped in between. O_NONBLOCK: a FIFO that slipped in returns at once.
int openRegular(const std::string& name, struct stat& st) {
  if (::stat(name.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int openRegular(const std::string& name) {
  struct stat st {};
  return openRegular(name, st);
}

FileStamp stampOf(const struct stat& st) {
  return {st.st_size, st.st_mtim.tv_sec * std::int64_t{1000000000} + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ino)};
}

// Up to `most` bytes from fd; false (errno set) on a read error.
bool readUpTo(int fd, std::size_t most, std::string& bytes) {
  // Read straight into the string at the file's size: a regular file that is not growing
  // comes in one read, and a read that gives less than asked once the size is reached has
  // met its end. Files without a size (those of /proc) are read until a read gives nothing.
  struct stat st {};
  const std::size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::size_t room = std::min(most, std::max<std::size_t>(expected + 1, 4096));
  bytes.resize(room);
  std::size_t done = 0;
  while (done < most) {
    if (done == room) bytes.resize(room = std::min(most, 2 * room));
    const ssize_t n = ::read(fd, bytes.data() + done, room - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
    if (n == 0 || (done < room && expected > 0 && done >= expected)) break;
  }
  bytes.resize(done);
  return true;
}

// The first `most` + 1 bytes at most: one more than allowed tells that the file is longer.
std::optional<std::string> readPrefix(const std::string& name, std::size_t most) {
  const int fd = openRegular(name);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  const bool ok = readUpTo(fd, most == SIZE_MAX ? most : most + 1, bytes);
  const int error = errno;
  ::close(fd);
  if (!ok) {
    errno = error;
    return std::nullopt;
  }
  return bytes;
}

bool writeAll(FileWriter& writer, int fd, std::string_view bytes) {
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

std::FILE* openRegularFile(const std::string& name) {
  const int fd = openRegular(name);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

std::optional<std::string> readRegularFile(const std::string& name, std::size_t most) {
  auto bytes = readPrefix(name, most);
  if (bytes && bytes->size() > most) {
    errno = EFBIG;
    return std::nullopt;
  }
  return bytes;
}

FileStamp fileStamp(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return stampOf(st);
}

std::optional<FileStart> readRegularFileStart(const std::string& name, std::size_t most) {
  return readRegularFileAt(name, 0, most);
}

std::optional<FileStart> readRegularFileAt(const std::string& name, std::int64_t offset, std::size_t most) {
  // The stamp is the open file's own, so it tells the bytes read even when the name is
  // replaced meanwhile.
  struct stat st {};
  const int fd = openRegular(name, st);
  if (fd < 0) return std::nullopt;
  FileStart start;
  start.stamp = stampOf(st);
  const std::int64_t there = std::max<std::int64_t>(st.st_size - std::max<std::int64_t>(offset, 0), 0);
  const std::size_t wanted = std::min(most, static_cast<std::size_t>(there));
  start.data.reset(new char[wanted]);
  while (start.length < wanted) {
    const ssize_t n = ::pread(fd, start.data.get() + start.length, wanted - start.length,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(start.length)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    start.length += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return start;
}

std::optional<std::string> readRegularFileLines(const std::string& name, std::size_t lines, std::size_t most) {
  auto bytes = readPrefix(name, most);
  if (!bytes || bytes->size() <= most) return bytes;
  // Longer than allowed: good only when the lines wanted end within the allowance.
  std::size_t end = 0;
  for (std::size_t found = 0; found < lines; ++found) {
    const std::size_t feed = bytes->find('\n', end);
    if (feed == std::string::npos || feed >= most) {
      errno = EFBIG;
      return std::nullopt;
    }
    end = feed + 1;
  }
  bytes->resize(end);
  return bytes;
}

namespace {

// Removes the temporaries of the names (all in one folder) that a run killed before its
// rename left behind, in one look at the folder. A save holds its temporary locked from the
// moment it has a name until the rename takes the name away, so one that nobody holds locked
// belongs to a run that is gone and goes at once, however young it is.
void removeLeftovers(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> prefixes;
  for (const std::string& name : names) prefixes.push_back(replacingTemporaryPrefix(name.substr(name.rfind('/') + 1)));
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const bool here = names.front().find('/') == std::string::npos;
  while (const dirent* e = ::readdir(d)) {
    if (std::none_of(prefixes.begin(), prefixes.end(), [e](const std::string& prefix) {
          return std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0;
        }))
      continue;
    const std::string path = here ? e->d_name : folder + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

// A temporary beside the file it is to replace, open and locked, with its bytes written.
// Where the file system allows, it has no name until it is complete, so that a run killed
// while writing (the long part of a save of sound archives) leaves nothing behind.
struct Temporary {
  std::string name;  // empty while it has none
  int fd = -1;
};

bool sameFile(int fd, const std::string& name) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(name.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
         open.st_dev == named.st_dev;
}

// A temporary with a name from the start, for file systems without unnamed files: locked,
// and then looked at again, since between its making and its locking another run may have
// taken it for a leftover and removed it; then it is made anew.
Temporary namedTemporary(const std::string& name) {
  for (;;) {
    Temporary t{replacingTemporaryPrefix(name) + "XXXXXX"};
    t.fd = ::mkostemp(t.name.data(), O_CLOEXEC);
    if (t.fd < 0) return t;
    ::flock(t.fd, LOCK_EX);
    if (sameFile(t.fd, t.name)) {
      // mkostemp makes the file for its owner alone; the file it replaces was readable by all.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(t.fd, 0644 & ~mask);
      return t;
    }
    ::close(t.fd);
  }
}

// Makes the temporary for name and writes bytes to it; fd -1 (errno set) when that fails.
Temporary writeTemporary(const std::string& name, std::string_view bytes, FileWriter& writer) {
  // A name of its own when it gets one: a fixed one was taken from under a second program
  // saving the same file, and anything standing in the way of it blocked every save.
  Temporary t;
  t.fd = writer.openUnnamed(folderOf(name));
  if (t.fd >= 0)
    ::flock(t.fd, LOCK_EX);  // before it has a name, so that nobody takes it for a leftover
  else
    t = namedTemporary(name);
  if (t.fd < 0) return t;
  if (!writeAll(writer, t.fd, bytes)) {
    const int error = errno;
    if (!t.name.empty()) ::unlink(t.name.c_str());
    ::close(t.fd);
    t.fd = -1;
    errno = error;
  }
  return t;
}

// Gives an unnamed temporary of name its temporary name, beside name; false (errno set) when
// it cannot have one.
bool nameTemporary(Temporary& t, const std::string& name) {
  static unsigned made = 0;
  const std::string self = "/proc/self/fd/" + std::to_string(t.fd);
  for (;;) {
    const std::string candidate = replacingTemporaryPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(++made);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      t.name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;  // one a run of the same number left behind
  }
}

// Syncs the temporary and renames it over name, so that the name points at bytes on disk;
// removes it on failure. Closing releases the lock once the temporary name is gone; the bytes
// were synced, so the close has nothing left to report.
bool putInPlace(Temporary& t, const std::string& name, FileWriter& writer) {
  bool ok = writer.sync(t.fd) == 0 && (!t.name.empty() || nameTemporary(t, name));
  int error = errno;
  if (ok && writer.rename(t.name, name) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok && !t.name.empty()) ::unlink(t.name.c_str());
  ::close(t.fd);
  errno = error;
  return ok;
}

}  // namespace

bool writeFileReplacing(const std::string& name, const std::string& bytes, FileWriter& writer) {
  removeLeftovers(folderOf(name), {name});
  Temporary t = writeTemporary(name, bytes, writer);
  if (t.fd < 0 || !putInPlace(t, name, writer)) return false;
  // The new file is in place; a folder that cannot be synced leaves it there but says so.
  return syncFolder(writer, name);
}

bool writeFilesReplacing(const std::vector<std::pair<std::string, std::string_view>>& files, std::string* failed,
                         FileWriter& writer) {
  if (files.empty()) return true;
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  removeLeftovers(folderOf(names.front()), names);
  // A few dozen at a time, all written before the first is synced: the syncs after the first
  // then find little left to put on disk. The renames keep the files' order.
  constexpr std::size_t Batch = 64;
  for (std::size_t begin = 0; begin < files.size(); begin += Batch) {
    const std::size_t end = std::min(files.size(), begin + Batch);
    std::vector<Temporary> written;
    std::size_t failedAt = end;
    int error = 0;
    for (std::size_t at = begin; at < end; ++at) {
      written.push_back(writeTemporary(files[at].first, files[at].second, writer));
      if (written.back().fd < 0) {
        written.pop_back();
        failedAt = at;
        error = errno;
        break;
      }
    }
    // Those written go in place in order, up to the first that cannot; the rest are removed.
    std::size_t k = 0;
    for (; k < written.size(); ++k)
      if (!putInPlace(written[k], files[begin + k].first, writer)) {
        failedAt = begin + k++;
        error = errno;
        break;
      }
    for (; k < written.size(); ++k) {
      if (!written[k].name.empty()) ::unlink(written[k].name.c_str());
      ::close(written[k].fd);
    }
    if (failedAt != end) {
      // What was renamed before stays, and is kept on disk as far as the folder can be.
      syncFolder(writer, files[failedAt].first);
      if (failed) *failed = files[failedAt].first;
      errno = error;
      return false;
    }
  }
  if (!syncFolder(writer, names.back())) {
    if (failed) *failed = names.back();
    return false;
  }
  return true;
}

std::string replacingTemporaryPrefix(const std::string& name) { return name + ".new-"; }

std::string makePrivateFolder(const std::string& base) {
  // mkdtemp makes the folder with mode 0700 under a name nobody could have guessed.
  std::string pattern = base + "/vocarro-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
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
