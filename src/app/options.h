// Vocarro's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int screenWidth = 0, screenHeight = 0;  // 0: the real screen (headless: 640 x 480)
  std::optional<std::uint64_t> seed;
  std::optional<std::int32_t> today;  // --today: the day the progress is judged by, in days since 1970
  std::string script;
  std::string platform;
  std::string dataFolder;  // --data DIR
  bool windowed = false;   // no screen-filling backdrop
  bool trace = false;      // print the trace of an unscripted run
  bool thaiKeys = false;   // --thai-keys: Latin keys type Thai by the Kedmanee layout
  // --microphone FILE, once or more: wave files said into the microphone, one per recording
  std::vector<std::string> microphone;
  bool help = false, version = false;
};

// Parses argv; on a bad option gives nullopt and a message in *error.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);

extern const char* const UsageText;
extern const char* const VersionText;

}  // namespace app
