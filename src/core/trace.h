// The trace of a scripted run: one line per fact a person would see or hear. Scenario tests
// compare it with expected files, so its format is a contract (docs/scenarios.md).
#pragma once

#include <string>
#include <string_view>

namespace core {

class Trace {
 public:
  virtual ~Trace() = default;
  virtual void line(const std::string& text) = 0;
};

// A program text in double quotes: its bytes read as Windows-1252 and written as UTF-8;
// '"' and '\' are escaped with a backslash, and bytes below 0x20 and bytes Windows-1252
// leaves undefined as \xNN.
std::string quoted(std::string_view bytes);

}  // namespace core
