// What every fuzz target needs: a working folder of its own (data files are used by relative
// name) and a program on the headless window services.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program/program.h"
#include "ui/headless/headless_services.h"

namespace fuzz {

// Enters a private temporary folder once per process, under $TMPDIR (else /tmp); it is
// removed when the process exits. A crash leaves it, with the files that caused it.
inline void enterScratchFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vocarro-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

inline void writeInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

struct FuzzProgram {
  ui::HeadlessServices services{640, 480};
  sound::SilentSound sound;
  program::Program p{services, sound, 1};
};

}  // namespace fuzz
