// Helpers for tests: a fresh working folder per test, and small file utilities.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/trace.h"

namespace core::testing {

// Keeps every trace line, for tests that look at what a person would have seen and heard.
struct CollectedTrace : core::Trace {
  std::vector<std::string> lines;
  void line(const std::string& text) override { lines.push_back(text); }
  // The lines that begin with the given word (all lines for ""), and forgets everything.
  std::vector<std::string> take(const std::string& word = "") {
    std::vector<std::string> kept;
    for (const std::string& l : lines)
      if (word.empty() || l.rfind(word + " ", 0) == 0) kept.push_back(l);
    lines.clear();
    return kept;
  }
};

// Makes a new empty folder the working directory for the lifetime of the object, since
// every data file is used by relative name.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vocarro-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string readFile(const std::string& name) {
  std::string bytes;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace core::testing
