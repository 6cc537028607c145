/*
 * Drives HeadlessServices from two sides, the program's calls (setText, setFocus, showWindow) and
 * a scripted user's actions (type, click, key, select), and checks which events the user's side
 * queues. Most tests begin with build(), which leaves window 4 shown and the queue empty, then act
 * and read the outcome through drain(), focused() or windowState(4). Events stay queued from one
 * step to the next, so a test that counts them must first drain what earlier steps left. The plot
 * tests check the trace lines made from a plot, and that a plot control takes no focus and reports
 * no input.
 */
#include "ui/headless/headless_services.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct Headless : ::testing::Test {
  HeadlessServices s{640, 480};

  // A window like the numbers trainer: a group box, an edit field, two buttons, two options.
  void build() {
    // The order of these calls fixes both the tab order and the positions in
    // windowState(4).controls: 801 stands at 4 and 802 at 5, and the option button test indexes
    // them directly. A control inserted before them would shift both.
    s.createWindow(4, "Numbers", {1, 2, 300, 200});
    s.addControl(4, 400, ControlKind::Group, "g", {}, false);
    s.addControl(4, 401, ControlKind::Edit, "", {}, true);
    s.addControl(4, 411, ControlKind::Button, "&< ", {}, true);
    s.addControl(4, 2, ControlKind::Button, "Exit", {}, true);
    s.addControl(4, 801, ControlKind::Radio, "a", {}, true);
    s.addControl(4, 802, ControlKind::Radio, "b", {}, true);
    s.showWindow(4);
  }
  std::vector<Event> drain() {
    std::vector<Event> events;
    while (s.hasEvent()) events.push_back(s.waitEvent());
    return events;
  }
  // 0 can stand for "nothing focused" because no control in these tests has that id.
  int focused() {
    for (const auto& c : s.windowState(4).controls)
      if (c.focused) return c.id;
    return 0;
  }
};

TEST_F(Headless, ProgramWritesAreNeverReported) {
  build();
  s.setText(4, 401, "123");
  s.setFocus(4, 2);
  s.setChecked(4, 801, true);
  EXPECT_FALSE(s.hasEvent());
  EXPECT_EQ(focused(), 2);
}

TEST_F(Headless, ShowFocusesTheFirstTabStop) {
  build();
  EXPECT_EQ(focused(), 401);
  EXPECT_FALSE(s.hasEvent());
}

// type() moves the focus into the field before its first character, hence one SetFocus and then
// two Changes; the push button losing the focus reports nothing. The click moves the focus on
// again, so the field's KillFocus comes before the button's command.
TEST_F(Headless, TypingReportsEachCharacterAndFocusChanges) {
  build();
  s.setFocus(4, 2);
  s.type(401, "12");
  auto events = drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].notify, Notify::SetFocus);
  EXPECT_EQ(events[1].notify, Notify::Change);
  EXPECT_EQ(events[2].notify, Notify::Change);
  EXPECT_EQ(s.text(4, 401), "12");
  s.click(411);
  events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].control == 401 && events[0].notify == Notify::KillFocus);
  EXPECT_TRUE(events[1].isCommand(411));
}

TEST_F(Headless, TextLimitStopsTyping) {
  build();
  s.setTextLimit(4, 401, 3);
  s.type(401, "12345");
  EXPECT_EQ(s.text(4, 401), "123");
  // A paste replaces the old text instead of adding to it, and the limit of 3 cuts it too.
  s.paste(401, "987654");
  EXPECT_EQ(s.text(4, 401), "987");
}

// The counts follow from the width: 417 less 6 for border and margin leaves 411, which gives 411 /
// 7 = 58 characters in the system font and 411 / 10 = 41 in the Thai one.
TEST_F(Headless, AFieldThatFitsItsWidthKeepsWhatFits) {
  s.createWindow(8, "", {0, 0, 460, 450});
  s.addControl(8, 804, ControlKind::Edit, "", {15, 111, 417, 29}, true);
  s.setFitsWidth(8, 804);
  s.showWindow(8);
  s.type(804, std::string(66, 'k'));
  EXPECT_EQ(s.text(8, 804), std::string(58, 'k'));
  EXPECT_EQ(drain().size(), 58u) << "a change per character taken, none for the rest";
  s.paste(804, std::string(100000, 'p'));
  EXPECT_EQ(s.text(8, 804), std::string(58, 'p'));
  // The Thai font's characters are wider: the text is cut to what fits in it.
  s.createFont(FontId::Thai, {26, 10, 400, "VOCA212", 2, true, false});
  // Setting the font cuts the text already in the field at once, from 58 characters to 41.
  s.setFont(8, 804, FontId::Thai);
  EXPECT_EQ(s.text(8, 804), std::string(41, 'p'));
  // Without the rule a field keeps what the widget takes.
  s.addControl(8, 805, ControlKind::Edit, "", {15, 150, 417, 29}, true);
  s.paste(805, std::string(40000, 'q'));
  EXPECT_EQ(s.text(8, 805).size(), 32767u);
}

TEST_F(Headless, EscapeIsControl2AndCloseIsARequest) {
  build();
  s.key("Escape");
  s.close();
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].isCommand(2));
  EXPECT_EQ(events[1].kind, EventKind::Close);
  EXPECT_TRUE(s.isOpen(4));  // the window stays until its handler closes it
}

TEST_F(Headless, TabFollowsCreationOrderAndSkipsDisabled) {
  build();
  s.setEnabled(4, 411, false);
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    s.key("Tab");
    order.push_back(focused());
  }
  // The walk starts on 401, passes the disabled 411, and from 802 wraps over the group box to 401
  // again. Creation order decides, not the ids.
  EXPECT_EQ(order, (std::vector<int>{2, 801, 802, 401, 2}));
  s.key("Backtab");
  EXPECT_EQ(focused(), 401);
}

TEST_F(Headless, OptionButtonsMoveTheirOwnCheckMark) {
  build();
  s.setChecked(4, 801, true);
  s.click(802);
  auto st = s.windowState(4);
  EXPECT_FALSE(st.controls[4].checked);
  EXPECT_TRUE(st.controls[5].checked);
  // Removes what the click queued, so that the count below covers the arrow key alone.
  drain();
  s.key("Up");  // arrows walk the options and choose
  auto events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].isCommand(801));
  EXPECT_TRUE(s.windowState(4).controls[4].checked);
}

TEST_F(Headless, SpaceEnterAndMnemonicsPressButtons) {
  build();
  s.setFocus(4, 411);
  s.key("Space");
  s.key("Enter");
  // The caption "&< " makes '<' the mnemonic of button 411.
  s.key("Alt+<");
  auto events = drain();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) EXPECT_TRUE(e.isCommand(411));
}

TEST_F(Headless, ListRowsClickAndEnter) {
  s.createWindow(5, "Lessons", {});
  s.addControl(5, 501, ControlKind::List, "", {}, false);
  s.addControl(5, 2, ControlKind::Button, "Cancel", {}, true);
  s.showWindow(5);
  s.appendRow(5, 501, "001 : A");
  s.appendRow(5, 501, "002 : B");
  EXPECT_EQ(s.selectedListText(5, 501), "");
  // Rows count from 1 here, so 3 is refused at the end of the test. The call also puts the focus
  // on the list; otherwise Up and Enter would go to the Cancel button, the window's only tab stop.
  s.select(501, 2);
  EXPECT_EQ(s.selectedListText(5, 501), "002 : B");
  ASSERT_TRUE(s.waitEvent().isCommand(501));
  s.key("Up");  // moves the selection only
  EXPECT_FALSE(s.hasEvent());
  EXPECT_EQ(s.selectedListText(5, 501), "001 : A");
  s.key("Enter");
  EXPECT_TRUE(s.waitEvent().isCommand(501));
  EXPECT_FALSE(s.select(501, 3));
}

TEST_F(Headless, PendingInputGoesToTheAlert) {
  build();
  s.click(411);
  s.key("Escape");
  // The box uses up the click and the Escape queued before it, so neither reaches the program
  // afterwards.
  EXPECT_EQ(s.alert(Stop, "max. 24"), 1);
  EXPECT_FALSE(s.hasEvent());
  s.click(411);  // what comes after the box is answered reaches the program again
  EXPECT_TRUE(s.waitEvent().isCommand(411));
}

TEST_F(Headless, ClosingDropsTheWindowsPendingInput) {
  build();
  s.click(411);
  s.closeWindow(4);
  EXPECT_FALSE(s.hasEvent());
  EXPECT_FALSE(s.isOpen(4));
  s.setText(4, 401, "x");  // a closed window's control is left alone
  EXPECT_EQ(s.text(4, 401), "");
}

// Every fact of a plot is a trace line, so a scripted run checks the picture without seeing
// it: the summary, the axes, the labels, each series with its points, the grid cell by cell.
TEST(PlotTrace, OneLinePerFactNumbersAsTheyReadBack) {
  Plot plot;
  plot.xMin = -0.5, plot.xMax = 4.5, plot.yMin = 0, plot.yMax = 12.25;
  // The byte F6 must come out as a UTF-8 "ö" in the trace. The hex escape ends at the 'r'; a
  // following letter from a to f would be read as part of it.
  plot.xLabel = "Tag", plot.yLabel = "W\xF6rter";
  plot.columnLabels = {"Mo", "Di"};
  plot.rowLabels = {"a \"b\""};
  plot.series = {{PlotStyle::Dashed, PlotRed, "geh\xF6rt", {{0, 1.5}, {1, -2}, {0.1, 1e-3}}},
                 {PlotStyle::Bars, PlotGrey, "", {}}};
  plot.columns = 2, plot.rows = 1;
  // A cell's line gives column, row, value, colour and label, columns and rows counted from 1.
  plot.cells = {{1, PlotGreen, "7"}, {0.25, PlotRed, ""}};
  plot.summary = "Summe";
  const std::vector<std::string> expected = {
      "plot 9 \"Summe\"",
      "plot 9 axes -0.5 4.5 0 12.25 \"Tag\" \"Wörter\"",
      "plot 9 columns \"Mo\" \"Di\"",
      "plot 9 rows \"a \\\"b\\\"\"",
      "plot 9 series 1 dashed 1 \"gehört\" 0:1.5 1:-2 0.1:0.001",
      "plot 9 series 2 bars 5 \"\"",
      "plot 9 grid 2 1",
      "plot 9 cell 1 1 1 2 \"7\"",
      "plot 9 cell 2 1 0.25 1 \"\"",
  };
  EXPECT_EQ(WindowServices::plotLines(9, plot), expected);
  // An empty plot still gives its summary and axes lines; labels, series and grid add lines only
  // when there are some.
  Plot bare;
  EXPECT_EQ(WindowServices::plotLines(3, bare), (std::vector<std::string>{"plot 3 \"\"", "plot 3 axes 0 1 0 1 \"\" \"\""}));
}

TEST_F(Headless, PlotKeepsItsPictureShowsItsSummaryAndTakesNoInput) {
  build();
  s.addControl(4, 600, ControlKind::Plot, "", {0, 0, 100, 50}, false);
  EXPECT_EQ(s.plot(4, 401), nullptr);  // an edit field shows no plot
  Plot plot;
  plot.series = {{PlotStyle::Line, PlotBlue, "", {{0, 0.5}, {1, 0.5}}}};
  plot.summary = "mid level";
  s.showPlot(4, 600, plot);
  s.showPlot(5, 600, plot);  // no such window: nothing
  ASSERT_NE(s.plot(4, 600), nullptr);
  EXPECT_EQ(*s.plot(4, 600), plot);
  EXPECT_EQ(s.text(4, 600), "mid level");
  s.setFocus(4, 802);
  // The click succeeds although it moves no focus and queues nothing.
  EXPECT_TRUE(s.click(600));
  s.focus(600);
  EXPECT_FALSE(s.hasEvent());
  EXPECT_EQ(focused(), 802);
  s.key("Tab");
  EXPECT_EQ(focused(), 401);  // round past the plot to the first tab stop
}

}  // namespace
}  // namespace ui
