// For the lesson tool's tests: one run of the tool with what it printed, and a field of a
// lesson file as the trainers read it.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "lesson_tool.h"

namespace lessontool::testrun {

struct Result {
  int status;
  std::string out, err;
};

inline Result run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runTool(args, out, err);
  return {status, out.str(), err.str()};
}

// Field f of record `record` of a lesson file's bytes, trimmed.
inline std::string field(const std::string& dat, int record, int f) {
  return core::trim(dat.substr(static_cast<std::size_t>(record) * 1088 + static_cast<std::size_t>(f) * 64, 64));
}

}  // namespace lessontool::testrun
