// The scenario runner: plays a script of user actions to a backend, one action each time the
// program waits for input with nothing queued, and prints the trace on standard output.
// The script and trace formats are documented in docs/scenarios.md.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/trace.h"
#include "ui/user_input.h"
#include "ui/window_services.h"

namespace ui {

// Prints each trace line on a stream, flushed, so a killed run still shows what happened.
class StreamTrace : public core::Trace {
 public:
  explicit StreamTrace(std::FILE* out) : out_(out) {}
  void line(const std::string& text) override {
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
};

// What a script line does; the words are in docs/scenarios.md.
enum class Verb { Click, Focus, Keys, Type, Paste, Select, Key, Close, Dump };

// The word of a verb, as the script writes it.
const char* verbWord(Verb verb);

struct ScriptAction {
  int lineNumber = 0;
  Verb verb = Verb::Dump;
  int id = 0;
  int row = 0;
  std::string name;  // key name
  // Text pieces: UTF-8 runs, and raw bytes given as \xNN.
  struct Piece {
    bool raw = false;
    std::string bytes;
  };
  std::vector<Piece> text;
};

// Parses a script; a line that cannot be parsed is reported in *error and stops parsing. Each
// word is checked here, so that a script with an unknown key name or a number no control can
// have stops before it runs, as one with an unknown action does.
bool parseScript(const std::string& source, std::vector<ScriptAction>& actions, std::string* error);

// Every trace line that a dump of window n gives.
std::vector<std::string> dumpLines(const WindowState& window);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptAction> actions, WindowServices& services, UserInput& input,
               core::Trace& trace)
      : actions_(std::move(actions)), services_(services), input_(input), trace_(trace) {}

  // Installs the runner as the backend's idle handler.
  void attach();
  // Plays the next action; false when the script has run out.
  bool step();

 private:
  std::string bytesFor(const ScriptAction& action) const;

  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  // A type action goes one character per step, so the program handles each keystroke
  // before the next one comes, as when a person types.
  std::string typing_;
  int typingId_ = 0;  // FocusedField: the keys action types into the focused field
  static constexpr int FocusedField = -1;
  WindowServices& services_;
  UserInput& input_;
  core::Trace& trace_;
};

}  // namespace ui
