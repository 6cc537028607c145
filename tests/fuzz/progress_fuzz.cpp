// The progress file as a user may have edited or damaged it, or another program written it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/progress_file.h"

namespace {

// The lines as the reader takes them: a carriage return before the line feed is the line end's.
std::vector<std::string> sortedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(bytes.substr(start, end - start));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  progress::ParsedProgress parsed = progress::parseProgress(bytes);
  if (parsed.oldForm) {
    // An old file's records move to words whose names come from the file itself, two words
    // for some, so that records meet; whatever comes of it is a file the writer can write.
    progress::OldKeyPlaces places;
    for (const auto& [key, record] : parsed.old) {
      places[key].push_back({key.thai, key.lesson.empty() ? "-" : key.lesson});
      if (key.thai.size() % 2) places[key].push_back({"", key.thai});
    }
    parsed.records = progress::migrate(parsed.old, places);
  }
  // What was read is written so that it reads back the same and whole...
  const std::string written = progress::formatProgress(parsed.records, parsed.tones);
  const progress::ParsedProgress again = progress::parseProgress(written);
  if (again.firstBad != 0 || again.records != parsed.records || again.tones != parsed.tones) std::abort();
  // ...and a file read without damage is one the writer could have written.
  if (parsed.firstBad == 0 && !parsed.oldForm && sortedLines(written) != sortedLines(bytes)) std::abort();
  return 0;
}
