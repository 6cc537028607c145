/*
 * Turns the command line into an Options value, or into nothing plus one message for the first
 * argument that cannot be used. A single left-to-right pass matches each argument exactly, and
 * options with a value take the following argument, so "--seed=5" counts as unknown. Rules that
 * join several options, such as --headless needing a script, are left to the caller. The help and
 * version texts are only defined here, and main prints them.
 */
#include "app/options.h"

#include <cstdlib>
#include <cstring>

#include "progress/schedule.h"

namespace app {

const char* const UsageText =
    "Usage: vocarro [OPTION]...\n"
    "Thai vocabulary, numbers and times of day for speakers of German, French, English and Dutch.\n"
    "Works on the lessons in the per-user data folder ~/.local/share/vocarro (or\n"
    "$XDG_DATA_HOME/vocarro), filled with the sample lessons on the first start.\n"
    "\n"
    "  --headless          run without a screen, on the in-memory window services\n"
    "  --platform NAME     the Qt platform to use (offscreen, xcb, wayland)\n"
    "  --screen WxH        the screen size (headless, and offscreen)\n"
    "  --data DIR          work in DIR (default: the current folder when it holds lessons or\n"
    "                      settings, else ~/.local/share/vocarro with the sample lessons)\n"
    "  --windowed          leave out the screen-filling backdrop\n"
    "  --seed N            fix the random generator, so that runs repeat\n"
    "  --today YYYY-MM-DD  take this day as today for what is due for review\n"
    "  --script FILE       play a scenario script and print its trace (see docs/scenarios.md)\n"
    "  --trace             print the trace of what you do, as --script prints it\n"
    "  --thai-keys         type Thai on a keyboard that gives Latin letters: in a field for\n"
    "                      Thai script the keys give what the Thai Kedmanee layout has there\n"
    "  --microphone FILE   hear the wave file FILE as what is said into the microphone\n"
    "                      (given again, each recording hears the next file, the last one\n"
    "                      every recording after it); without it a run on the desktop uses\n"
    "                      the desktop's microphone, a headless run has none\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

// VOCARRO_VERSION must be a string literal, since the compiler joins it to its neighbours.
const char* const VersionText = "vocarro " VOCARRO_VERSION "\n";

namespace {

// Reads "640x480" as 640 and 480, with x or X between them. On failure w and h keep their old
// values.
bool parseSize(const char* text, int& w, int& h) {
  char* end = nullptr;
  const long width = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long height = std::strtol(rest, &end, 10);
  // The range test also catches numbers too long for strtol, which returns its limit for them. A
  // width of 0 must not pass, because main reads it as no size given.
  if (end == rest || *end != '\0' || width < 1 || height < 1 || width > 32767 || height > 32767) return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

}  // namespace

// Parsing goes on after --help or --version, so a bad argument later in the line still fails. When
// an option is repeated the last value stands, except for --microphone, which collects them.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
  Options o;
  auto fail = [error](const std::string& message) -> std::optional<Options> {
    if (error) *error = message;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps i onto the value so that the loop does not read it as an option; call it once per
    // option. The value may itself begin with dashes. At the end of the line it gives nullptr.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--screen") {
      const char* v = value();
      if (!v || !parseSize(v, o.screenWidth, o.screenHeight)) return fail("--screen needs a size such as 640x480");
    } else if (arg == "--seed") {
      const char* v = value();
      char* end = nullptr;
      // strtoull accepts a minus sign and wraps, turning -1 into the largest value, so the sign is
      // refused first.
      if (!v || *v == '\0' || *v == '-') return fail("--seed needs a whole number");
      const unsigned long long seed = std::strtoull(v, &end, 10);
      if (*end != '\0') return fail("--seed needs a whole number");
      o.seed = seed;
    } else if (arg == "--today") {
      const char* v = value();
      const auto day = v ? progress::parseDay(v) : std::nullopt;
      if (!day) return fail("--today needs a date such as 2026-12-24");
      o.today = day;
    } else if (arg == "--script") {
      const char* v = value();
      if (!v) return fail("--script needs a file");
      o.script = v;
    } else if (arg == "--windowed") {
      o.windowed = true;
    } else if (arg == "--thai-keys") {
      o.thaiKeys = true;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--data") {
      const char* v = value();
      // An empty folder is refused because an empty dataFolder means that the option was not
      // given.
      if (!v || *v == '\0') return fail("--data needs a folder");
      o.dataFolder = v;
    } else if (arg == "--microphone") {
      const char* v = value();
      if (!v || *v == '\0') return fail("--microphone needs a wave file");
      o.microphone.push_back(v);
    } else if (arg == "--platform") {
      const char* v = value();
      if (!v) return fail("--platform needs a name");
      o.platform = v;
    } else {
      return fail("unknown option " + arg);
    }
  }
  return o;
}

}  // namespace app
