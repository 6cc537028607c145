/*
 * Checks script parsing, text quoting, stepwise playback and window dumps. The playback tests hand
 * one headless backend to the runner both as the source of window state and as the receiver of
 * input, then call step themselves in place of the idle handler. Where the timing of events
 * matters, they empty the event queue after each step.
 */
#include "ui/script/script_runner.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "testing/trace_collector.h"

#include "ui/headless/headless_services.h"

namespace ui {
namespace {

TEST(ParseScript, ActionsAndTexts) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(parseScript("# comment\n\nclick 101\ntype 804 Kat ze\npaste 401 \"a\\\"b\\\\c\\x41\"\nkey Alt+C\n"
                          "select 501 3\nclose\ndump\n",
                          actions, &error))
      << error;
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].verb, Verb::Click);
  EXPECT_EQ(actions[0].id, 101);
  ASSERT_EQ(actions[1].text.size(), 1u);
  EXPECT_EQ(actions[1].text[0].bytes, "Kat ze");
  // The escaped quote and backslash join the plain run, while \x41 ends it and becomes a raw piece
  // of its own.
  ASSERT_EQ(actions[2].text.size(), 2u);
  EXPECT_EQ(actions[2].text[0].bytes, "a\"b\\c");
  EXPECT_TRUE(actions[2].text[1].raw);
  EXPECT_EQ(actions[2].text[1].bytes, "A");
  EXPECT_EQ(actions[3].name, "Alt+C");
  EXPECT_EQ(actions[4].row, 3);
  EXPECT_EQ(actions[4].lineNumber, 7);
}

// Bad arguments is the general message, for a missing or malformed word. 5000000000 fits long long
// but not int, while the long row of nines overflows long long too, so both range checks are
// covered.
TEST(ParseScript, RejectsWhatItCannotPlay) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wiggle 3\n", "line 1: unknown action"},
      {"click\n", "line 1: bad arguments"},
      {"click x\n", "line 1: bad arguments"},
      {"click 12x\n", "line 1: bad arguments"},
      {"type 4 \"open\n", "line 1: unterminated string"},
      {"paste 4 \"\\q\"\n", "line 1: unknown escape \\q"},
      {"select 501\n", "line 1: bad arguments"},
      {"key\n", "line 1: bad arguments"},
      // Words a backend would only refuse when the line is played, as if a control were missing.
      {"click 1\nkey Entr\n", "line 2: unknown key Entr"},
      {"key Alt+\n", "line 1: unknown key Alt+"},
      {"focus 5000000000\n", "line 1: number out of range: 5000000000"},
      {"select 501 -2147483649\n", "line 1: number out of range: -2147483649"},
      {"click 99999999999999999999999\n", "line 1: number out of range: 99999999999999999999999"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_FALSE(parseScript(c.script, actions, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  // The edges of the range and every key name are taken.
  std::vector<ScriptAction> actions;
  std::string error;
  // The two numbers are INT_MAX and INT_MIN; one further, as in -2147483649 above, is refused.
  ASSERT_TRUE(parseScript("focus 2147483647\nselect 1 -2147483648\nkey Enter\nkey Home\nkey Alt+K\n", actions, &error))
      << error;
  EXPECT_EQ(actions[0].id, 2147483647);
  EXPECT_EQ(actions[1].row, -2147483648);
}

TEST(Quoted, EscapesAndShowsWestern) {
  // Western bytes go in and UTF-8 comes out: \xF6 becomes ö, quote and backslash gain a backslash,
  // and CR and LF turn into hex, which keeps the result on one line.
  EXPECT_EQ(core::quoted("W\xF6rter \"a\\b\"\r\n"), "\"Wörter \\\"a\\\\b\\\"\\x0D\\x0A\"");
  EXPECT_EQ(core::quoted("\x81"), "\"\\x81\"");
}

TEST(ScriptRunner, TypedTextFollowsTheFieldsFont) {
  HeadlessServices s(640, 480);
  s.createWindow(8, "Dictionary", {});
  s.addControl(8, 804, ControlKind::Edit, "", {}, true);
  s.addControl(8, 805, ControlKind::Edit, "", {}, true);
  s.showWindow(8);
  s.setFont(8, 804, FontId::Thai);
  std::vector<ScriptAction> actions;
  // The unquoted \x stays two plain characters, whereas the quoted \xFF is a single raw byte that
  // skips conversion.
  ASSERT_TRUE(parseScript("type 804 สวัสดี\ntype 805 Käse\\x\ntype 805 \"\\xFF\"\n", actions, nullptr));
  fixture::CollectedTrace trace;
  ScriptRunner runner(actions, s, s, trace);
  while (runner.step()) {
  }
  // Six characters of three UTF-8 bytes each arrive as six bytes of the Thai page.
  EXPECT_EQ(s.text(8, 804), "\xCA\xC7\xD1\xCA\xB4\xD5");
  // Both actions on 805 add to the same field; ä becomes \xE4 by the Western page, as this test
  // sets no Thai font on it.
  EXPECT_EQ(s.text(8, 805), "K\xE4se\\x\xFF");
  EXPECT_TRUE(trace.lines.empty());
}

TEST(ScriptRunner, TypingGivesOneKeystrokePerStep) {
  HeadlessServices s(640, 480);
  s.createWindow(4, "Numbers", {});
  s.addControl(4, 2, ControlKind::Button, "Exit", {}, true);
  s.addControl(4, 401, ControlKind::Edit, "", {}, true);
  s.showWindow(4);
  std::vector<ScriptAction> actions;
  ASSERT_TRUE(parseScript("type 401 123\nclick 2\n", actions, nullptr));
  fixture::CollectedTrace trace;
  ScriptRunner runner(actions, s, s, trace);
  std::vector<std::string> seen;  // the field's text at each event, as a handler would read it
  // Events are read between steps, so they see just the characters typed up to then; with the
  // whole text sent in one step they would show 123 from the start.
  while (runner.step())
    while (s.hasEvent()) {
      const Event e = s.waitEvent();
      seen.push_back(std::to_string(e.control) + ":" + s.text(4, 401));
    }
  // The first keystroke causes two events, both read with 1 in the field. The click on 2 comes
  // last, after all three characters.
  EXPECT_EQ(seen, (std::vector<std::string>{"401:1", "401:1", "401:12", "401:123", "401:123", "2:123"}));
}

// keys types where Tab left the focus, in that field's font, without a click that would
// move it; with a button focused it cannot be done.
TEST(ScriptRunner, KeysTypeIntoTheFocusedField) {
  HeadlessServices s(640, 480);
  s.createWindow(8, "Dictionary", {});
  s.addControl(8, 804, ControlKind::Edit, "", {}, true);
  s.addControl(8, 805, ControlKind::Edit, "", {}, true);
  s.addControl(8, 2, ControlKind::Button, "Exit", {}, true);
  s.showWindow(8);
  s.setFont(8, 805, FontId::Thai);
  std::vector<ScriptAction> actions;
  ASSERT_TRUE(parseScript("keys ab\nkey Tab\nkeys สวั\nkey Tab\nkeys x\n", actions, nullptr));
  fixture::CollectedTrace trace;
  ScriptRunner runner(actions, s, s, trace);
  std::vector<std::string> changes;
  while (runner.step())
    while (s.hasEvent()) {
      const Event e = s.waitEvent();
      if (e.notify == Notify::Change) changes.push_back(std::to_string(e.control) + ":" + s.text(8, e.control));
    }
  EXPECT_EQ(changes, (std::vector<std::string>{"804:a", "804:ab", "805:\xCA", "805:\xCA\xC7", "805:\xCA\xC7\xD1"}));
  EXPECT_EQ(trace.lines, std::vector<std::string>{"error 5 \"keys cannot be done here\""});
}

TEST(ScriptRunner, DumpListsControlsAndRows) {
  HeadlessServices s(640, 480);
  s.createWindow(5, "Choose", {78, 40, 484, 400});
  s.addControl(5, 501, ControlKind::List, "", {5, 5, 464, 333}, false);
  s.addControl(5, 2, ControlKind::Button, "Cancel", {5, 340, 464, 30}, true);
  s.showWindow(5);
  s.setFont(5, 2, FontId::Ui);
  s.appendRow(5, 501, "001 : W\xF6rter");
  s.appendRow(5, 501, "   ");
  s.appendRow(5, 501, "003 : x");
  const auto lines = dumpLines(s.windowState(5));
  // Row 2 is blank and omitted, yet the next one keeps number 3. Focus is on the button, the one
  // control added with true as its last argument, and a control without flags shows a dash.
  const std::vector<std::string> expected = {
      "window 5 \"Choose\" 78 40 484 400",
      "control 501 list 5 5 464 333 system - \"\"",
      "row 501 1 \"001 : Wörter\"",
      "row 501 3 \"003 : x\"",
      "control 2 button 5 340 464 30 ui focus \"Cancel\"",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ScriptRunner, ImpossibleActionsAreReported) {
  HeadlessServices s(640, 480);
  s.createWindow(1, "Start", {});
  s.showWindow(1);
  std::vector<ScriptAction> actions;
  ASSERT_TRUE(parseScript("click 999\n", actions, nullptr));
  fixture::CollectedTrace trace;
  ScriptRunner runner(actions, s, s, trace);
  // The refused click still counts as a step; false comes once the script is used up.
  EXPECT_TRUE(runner.step());
  EXPECT_FALSE(runner.step());
  ASSERT_EQ(trace.lines.size(), 1u);
  EXPECT_EQ(trace.lines[0], "error 1 \"click cannot be done here\"");
}

}  // namespace
}  // namespace ui
