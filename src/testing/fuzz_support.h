// What every fuzz target needs: a working folder of its own (data files are used by relative
// name) and a program on the headless window services.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/program.h"
#include "ui/headless/headless_services.h"

namespace fuzz {

// Enters a private temporary folder once per process.
inline void enterScratchFolder() {
  static bool done = false;
  if (done) return;
  char pattern[] = "/tmp/vocarro-fuzz-XXXXXX";
  if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
  done = true;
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
