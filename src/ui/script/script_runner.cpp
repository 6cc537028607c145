/*
 * Turns script text into a list of actions, then plays them against a backend in small steps.
 * Parsing checks key names and numbers up front, while text stays in pieces until it is played,
 * since its code page depends on the font of the field that receives it. The idle handler calls
 * step; characters still waiting from a typing action go before the next action. Dumps and refused
 * actions are written to the trace.
 */
#include "ui/script/script_runner.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "core/codepage.h"
#include "ui/keyboard/keyboard.h"

namespace ui {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// TEXT: a double-quoted string with \" \\ and \xNN escapes, or the rest of the line.
bool parseText(const std::string& rest, std::vector<ScriptAction::Piece>& pieces, std::string& error) {
  pieces.clear();
  // Without an opening quote nothing is an escape: the rest is one UTF-8 run, backslashes
  // included. An empty rest gives no pieces and is still accepted.
  if (rest.empty() || rest[0] != '"') {
    if (!rest.empty()) pieces.push_back({false, rest});
    return true;
  }
  std::string run;
  std::size_t i = 1;
  for (; i < rest.size() && rest[i] != '"'; ++i) {
    if (rest[i] != '\\') {
      run += rest[i];
      continue;
    }
    if (i + 1 >= rest.size()) break;
    const char e = rest[++i];
    if (e == '"' || e == '\\') {
      run += e;
    } else if (e == 'x' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
      // The run so far is closed first, so that the pieces keep their order: a\x41 gives the run
      // a, then the raw byte 4 * 16 + 1 = 65. Raw bytes stay apart because bytesFor must not
      // convert them.
      if (!run.empty()) pieces.push_back({false, run});
      run.clear();
      pieces.push_back({true, std::string(1, static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2])))});
      i += 2;
    } else {
      error = "unknown escape \\" + std::string(1, e);
      return false;
    }
  }
  if (i >= rest.size()) {
    error = "unterminated string";
    return false;
  }
  if (!run.empty()) pieces.push_back({false, run});
  return true;
}

constexpr struct {
  const char* word;
  Verb verb;
} Verbs[] = {{"click", Verb::Click}, {"focus", Verb::Focus},   {"keys", Verb::Keys},
             {"type", Verb::Type},   {"paste", Verb::Paste},   {"select", Verb::Select},
             {"key", Verb::Key},     {"close", Verb::Close},   {"dump", Verb::Dump}};

// A control id or row: a decimal number an int holds. Anything larger would be cut to some
// other number, so it is refused rather than played.
bool parseNumber(std::istringstream& in, int& value, std::string& problem) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  // strtoll sets errno only on failure, so an old ERANGE would otherwise refuse a good number.
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  // The number must fill the whole word: 12x stops at x. With problem left empty, parseScript
  // reports bad arguments.
  if (end == word.c_str() || *end != '\0') return false;
  // 5000000000 fits long long and fails the int limits; a number too large even for long long is
  // caught by ERANGE.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    problem = "number out of range: " + word;
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

std::string restOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  // Drops just the separator left after the previous word; a second space belongs to the text.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  return rest;
}

}  // namespace

const char* verbWord(Verb verb) {
  for (const auto& v : Verbs)
    if (v.verb == verb) return v.word;
  return "";
}

bool parseScript(const std::string& source, std::vector<ScriptAction>& actions, std::string* error) {
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so that reported numbers match the script.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line.substr(first));
    ScriptAction a;
    a.lineNumber = number;
    std::string word;
    in >> word;
    std::string problem;
    bool ok = false;
    for (const auto& v : Verbs)
      if (word == v.word) {
        a.verb = v.verb;
        ok = true;
      }
    if (!ok) {
      problem = "unknown action";
    } else if (a.verb == Verb::Click || a.verb == Verb::Focus) {
      ok = parseNumber(in, a.id, problem);
    } else if (a.verb == Verb::Keys) {
      ok = parseText(restOfLine(in), a.text, problem);
    } else if (a.verb == Verb::Type || a.verb == Verb::Paste) {
      ok = parseNumber(in, a.id, problem) && parseText(restOfLine(in), a.text, problem);
    } else if (a.verb == Verb::Select) {
      ok = parseNumber(in, a.id, problem) && parseNumber(in, a.row, problem);
    } else if (a.verb == Verb::Key) {
      ok = static_cast<bool>(in >> a.name);
      if (ok && !keyboard::keyNamed(a.name)) {
        problem = "unknown key " + a.name;
        ok = false;
      }
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(number) + ": " + (problem.empty() ? "bad arguments" : problem);
      return false;
    }
    // Actions are added to what the caller passed in, and those before a bad line remain there
    // when parsing fails.
    actions.push_back(std::move(a));
  }
  return true;
}

std::vector<std::string> dumpLines(const WindowState& w) {
  std::vector<std::string> out;
  out.push_back("window " + std::to_string(w.number) + " " + core::quoted(w.title) + " " +
                WindowServices::rectText(w.outer));
  for (const ControlState& c : w.controls) {
    std::string flags;
    auto flag = [&flags](bool on, const char* name) {
      if (!on) return;
      if (!flags.empty()) flags += ',';
      flags += name;
    };
    flag(c.checked, "checked");
    flag(c.focused, "focus");
    flag(c.disabled, "disabled");
    out.push_back("control " + std::to_string(c.id) + " " + kindName(c.kind) + " " + WindowServices::rectText(c.rect) +
                  " " + fontName(c.font) + " " + (flags.empty() ? "-" : flags) + " " + core::quoted(c.text));
    // Blank rows are left out but still counted, so the numbers shown stay the 1-based row
    // positions.
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      if (c.rows[k].find_first_not_of(' ') != std::string::npos)
        out.push_back("row " + std::to_string(c.id) + " " + std::to_string(k + 1) + " " + core::quoted(c.rows[k]));
  }
  return out;
}

void ScriptRunner::attach() {
  // The handler holds a pointer to this runner, so the runner must live as long as the backend may
  // call it.
  input_.setIdleHandler([this] {
    if (step()) return true;
    trace_.line("end");
    // _Exit runs no destructors or atexit handlers and need not flush streams, so stdout is
    // flushed by hand.
    std::fflush(stdout);
    std::_Exit(0);
  });
}

std::string ScriptRunner::bytesFor(const ScriptAction& a) const {
  // Typed UTF-8 becomes the bytes the field's font stands for, as a keyboard would give them.
  // Keys go to the focused control.
  FontId font = FontId::System;
  // Looked up when the action is played, since focus and fonts can change during the script. If no
  // control matches, the System font stays, and with it the Western page.
  for (const ControlState& c : services_.windowState(input_.activeWindow()).controls)
    if (a.verb == Verb::Keys ? c.focused : c.id == a.id) font = c.font;
  const core::CodePage page = font == FontId::Thai ? core::CodePage::Thai : core::CodePage::Western;
  std::string bytes;
  for (const auto& piece : a.text) bytes += piece.raw ? piece.bytes : core::fromUtf8(piece.bytes, page);
  return bytes;
}

bool ScriptRunner::step() {
  // One byte is one character here, because bytesFor has already turned the UTF-8 into a
  // single-byte page.
  if (!typing_.empty()) {
    const std::string key = typing_.substr(0, 1);
    typing_.erase(0, 1);
    if (typingId_ == FocusedField)
      input_.typeKeys(key);
    else
      input_.type(typingId_, key);
    return true;
  }
  if (next_ >= actions_.size()) return false;
  const ScriptAction& a = actions_[next_++];
  bool done = true;
  switch (a.verb) {
    case Verb::Click: done = input_.click(a.id); break;
    case Verb::Type:
      typing_ = bytesFor(a);
      typingId_ = a.id;
      // For 123 this step sends 1 and leaves 23 for two more steps. If the first character is
      // refused the rest is dropped, so the action gives one error line.
      done = input_.type(a.id, typing_.substr(0, 1));
      typing_ = done && !typing_.empty() ? typing_.substr(1) : std::string();
      break;
    case Verb::Keys:
      // One character per step, like type, so that what each one causes is handled first.
      typing_ = bytesFor(a);
      typingId_ = FocusedField;
      done = input_.typeKeys(typing_.substr(0, 1));
      typing_ = done && !typing_.empty() ? typing_.substr(1) : std::string();
      break;
    case Verb::Paste: done = input_.paste(a.id, bytesFor(a)); break;
    case Verb::Focus: done = input_.focus(a.id); break;
    case Verb::Key: done = input_.key(a.name); break;
    case Verb::Select: done = input_.select(a.id, a.row); break;
    case Verb::Close: done = input_.close(); break;
    case Verb::Dump:
      for (const std::string& line : dumpLines(services_.windowState(input_.activeWindow()))) trace_.line(line);
      break;
  }
  // A refused action still returns true, so the script goes on after the error line.
  if (!done)
    trace_.line("error " + std::to_string(a.lineNumber) + " " + core::quoted(std::string(verbWord(a.verb)) + " cannot be done here"));
  return true;
}

}  // namespace ui
