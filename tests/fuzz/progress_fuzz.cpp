// The progress file as a user may have edited or damaged it, or another program written it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/progress_file.h"

namespace {

std::vector<std::string> sortedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const progress::ParsedProgress parsed = progress::parseProgress(bytes);
  // What was read is written so that it reads back the same and whole...
  const std::string written = progress::formatProgress(parsed.records, parsed.tones);
  const progress::ParsedProgress again = progress::parseProgress(written);
  if (again.firstBad != 0 || again.records != parsed.records || again.tones != parsed.tones) std::abort();
  // ...and a file read without damage is one the writer could have written.
  if (parsed.firstBad == 0 && sortedLines(written) != sortedLines(bytes)) std::abort();
  return 0;
}
