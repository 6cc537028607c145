// File writers for fault tests: one that fails at a chosen step, one that records the steps.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"

namespace fixture {

// Writes the first afterBytes bytes of a file, then fails with error, as a full disk does.
struct FailingWriter : core::FileWriter {
  FailingWriter(std::int64_t afterBytes, int error) : left(afterBytes), error(error) {}
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    if (left <= 0) {
      errno = error;
      return -1;
    }
    const ssize_t n = core::FileWriter::write(fd, bytes, std::min<std::size_t>(count, static_cast<std::size_t>(left)));
    if (n > 0) left -= n;
    return n;
  }
  std::int64_t left;
  int error;
};

// Does what the system writer does and notes each step: "write", "sync file", "rename",
// "sync folder".
struct RecordingWriter : core::FileWriter {
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    steps.push_back("write");
    return core::FileWriter::write(fd, bytes, count);
  }
  int sync(int fd) override {
    struct stat st {};
    steps.push_back(::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
    return core::FileWriter::sync(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    steps.push_back("rename");
    return core::FileWriter::rename(from, to);
  }
  std::vector<std::string> steps;
};

// Does what the system writer does, but fails the one step named ("sync file" or "rename")
// with error, as a disk that goes away or a folder on another file system does.
struct StepFailingWriter : core::FileWriter {
  StepFailingWriter(std::string step, int error) : step(std::move(step)), error(error) {}
  int sync(int fd) override {
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (step == (folder ? "sync folder" : "sync file")) return fail();
    return core::FileWriter::sync(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (step == "rename") return fail();
    return core::FileWriter::rename(from, to);
  }
  int fail() const {
    errno = error;
    return -1;
  }
  std::string step;
  int error;
};

// Whether a temporary of a save of name is still in the working folder.
inline bool temporaryLeft(const std::string& name) {
  const std::string prefix = core::replacingTemporaryPrefix(name);
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace fixture
