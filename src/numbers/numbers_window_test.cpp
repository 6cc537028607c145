#include "numbers/numbers_window.h"

#include <gtest/gtest.h>

#include <climits>

#include "testing/numbers_fixture.h"
#include "numbers/thai_number.h"

namespace numbers {
namespace {

std::vector<int> clipsOf(std::int32_t n) {
  std::vector<int> clips;
  const NumberSlots slots = buildNumberSlots(n);
  for (int slot = 13; slot >= 1; --slot) clips.push_back(core::toNumber(slots[slot]));
  return clips;
}

// The window as the start panel's numbers button leaves it: opened, field "0", number 0.
struct NumbersWindow : testing::ProgramWith000 {
  using ProgramWith000::ProgramWith000;
  void open() {
    p.CommandWord = program::CmdNumbers;
    openNumbersWindow(p);
    p.trainerNumber = 0;
    p.ui.setText(4, 401, "0");
  }
  void handleQueued() {
    while (services.hasEvent() && p.CommandWord == program::CmdNumbers) handleNumbersEvent(p, services.waitEvent());
  }
  std::string field() const { return services.text(4, 401); }
};

TEST(NumbersWindow, LayoutAtTwoScreenSizes) {
  const struct {
    int W, H;
    ui::Rect window;
    std::vector<std::pair<int, ui::Rect>> controls;
  } cases[] = {
      {640, 480, {107, 180, 426, 120},
       {{400, {159, 2, 86, 52}}, {401, {169, 26, 66, 20}}, {411, {5, 63, 35, 30}}, {412, {40, 63, 35, 30}},
        {413, {75, 63, 94, 30}}, {414, {169, 63, 142, 30}}, {2, {311, 63, 94, 30}}}},
      {1024, 768, {171, 288, 682, 192},
       {{400, {255, 2, 150, 83}}, {401, {265, 42, 130, 32}}, {411, {5, 101, 56, 48}}, {412, {61, 101, 56, 48}},
        {413, {117, 101, 151, 48}}, {414, {268, 101, 227, 48}}, {2, {495, 101, 151, 48}}}},
  };
  for (const auto& c : cases) {
    NumbersWindow t(c.W, c.H);
    t.open();
    const ui::WindowState w = t.services.windowState(4);
    EXPECT_EQ(w.outer, c.window) << c.W;
    EXPECT_EQ(w.title, "Vocarro212 (Zahlen lernen)");
    ASSERT_EQ(w.controls.size(), c.controls.size());
    for (std::size_t i = 0; i < c.controls.size(); ++i) {
      EXPECT_EQ(w.controls[i].id, c.controls[i].first) << c.W;
      EXPECT_EQ(w.controls[i].rect, c.controls[i].second) << c.W << " control " << c.controls[i].first;
      EXPECT_EQ(w.controls[i].font, ui::FontId::Ui);
    }
  }
}

TEST(NumbersWindow, OpensWithZeroFocusedAndTheCaptions) {
  NumbersWindow t;
  t.open();
  const ui::WindowState w = t.services.windowState(4);
  const std::vector<std::pair<ui::ControlKind, std::string>> expected = {
      {ui::ControlKind::Group, " Zahlen : "}, {ui::ControlKind::Edit, "0"},
      {ui::ControlKind::Button, "&< "},       {ui::ControlKind::Button, "&>"},
      {ui::ControlKind::Button, "Zufall"},    {ui::ControlKind::Button, "Sprachausgabe"},
      {ui::ControlKind::Button, "Ende"}};
  ASSERT_EQ(w.controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(w.controls[i].kind, expected[i].first) << i;
    EXPECT_EQ(w.controls[i].text, expected[i].second) << i;
  }
  EXPECT_TRUE(w.controls[1].focused);
  // Speaking at once speaks zero.
  t.services.click(414);
  t.handleQueued();
  EXPECT_EQ(t.trace.clips(), clipsOf(0));
}

TEST(NumbersWindow, FieldRulesAndSteps) {
  const struct {
    const char* name;
    void (*act)(NumbersWindow&);
    std::string field;
    std::int32_t number;
    int alerts;
  } cases[] = {
      {"typed eighth digit", [](NumbersWindow& t) { t.services.type(401, "12345678"); }, "2345678", 2345678, 1},
      {"typed ten million", [](NumbersWindow& t) { t.services.type(401, "10000000"); }, "0", 0, 1},
      {"typed seven digits", [](NumbersWindow& t) { t.services.type(401, "9999999"); }, "09999999", 9999999, 0},
      {"pasted nine digits", [](NumbersWindow& t) { t.services.paste(401, "123456789"); }, "23456789", 23456789, 1},
      {"pasted nine digits, then read again",
       [](NumbersWindow& t) {
         t.services.paste(401, "123456789");
         t.handleQueued();  // the alert comes before the user moves on
         t.services.focus(411);
       },
       "3456789", 3456789, 2},
      {"beyond 32 bits", [](NumbersWindow& t) { t.services.paste(401, "99999999999"); }, "147483647", 147483647, 1},
      {"not a number", [](NumbersWindow& t) { t.services.paste(401, "abc"); }, "abc", 0, 0},
      {"fraction", [](NumbersWindow& t) { t.services.paste(401, "12.9"); }, "12.9", 12, 0},
      {"negative", [](NumbersWindow& t) { t.services.paste(401, "-5"); }, "-5", -5, 0},
      {"down at 0", [](NumbersWindow& t) { t.services.click(411); }, "0", 0, 0},
      {"down from negative",
       [](NumbersWindow& t) {
         t.services.paste(401, "-5");
         t.services.click(411);
       },
       "0", 0, 0},
      {"up from negative",
       [](NumbersWindow& t) {
         t.services.paste(401, "-5");
         t.services.click(412);
       },
       "-4", -4, 0},
      {"up at the top",
       [](NumbersWindow& t) {
         t.services.paste(401, "9999999");
         t.services.click(412);
       },
       "9999999", 9999999, 0},
      {"down from the top",
       [](NumbersWindow& t) {
         t.services.paste(401, "9999999");
         t.services.click(411);
       },
       "9999998", 9999998, 0},
      // Leaving the field for the button reads it again: a second alert drops one more digit,
      // and the click itself, still pending when the alert came up, goes to the alert.
      {"up from eight digits",
       [](NumbersWindow& t) {
         t.services.paste(401, "123456789");
         t.handleQueued();
         t.services.click(412);
       },
       "3456789", 3456789, 2},
      {"up from eight digits, then up again",
       [](NumbersWindow& t) {
         t.services.paste(401, "123456789");
         t.handleQueued();
         t.services.click(412);
         t.handleQueued();
         t.services.click(412);
       },
       "3456790", 3456790, 2},
      {"up and down by keyboard mnemonics",
       [](NumbersWindow& t) {
         t.services.key("Alt+>");
         t.services.key("Alt+>");
         t.services.key("Alt+<");
       },
       "1", 1, 0},
  };
  for (const auto& c : cases) {
    NumbersWindow t;
    t.open();
    c.act(t);
    t.handleQueued();
    EXPECT_EQ(t.field(), c.field) << c.name;
    EXPECT_EQ(t.p.trainerNumber, c.number) << c.name;
    EXPECT_EQ(static_cast<int>(t.trace.alerts().size()), c.alerts) << c.name;
    for (const std::string& a : t.trace.alerts()) EXPECT_EQ(a, "alert 3 \"max. 9 999 999\"") << c.name;
  }
}

TEST(NumbersWindow, FieldTakesTenCharacters) {
  NumbersWindow t;
  t.open();
  t.services.paste(401, "");
  t.services.type(401, "-1234567890123");
  t.handleQueued();
  EXPECT_EQ(t.field(), "-123456789");
  EXPECT_EQ(t.p.trainerNumber, -123456789);
}

TEST(NumbersWindow, StepsCannotOverflowAtTheEndsOfTheRange) {
  NumbersWindow t;
  t.open();
  t.p.trainerNumber = INT32_MIN;
  handleNumbersEvent(t.p, ui::Event{ui::EventKind::Command, 4, 411});
  EXPECT_EQ(t.p.trainerNumber, 0);
  EXPECT_EQ(t.field(), "0");
  t.p.trainerNumber = INT32_MAX;
  handleNumbersEvent(t.p, ui::Event{ui::EventKind::Command, 4, 412});
  EXPECT_EQ(t.p.trainerNumber, 9999999);
  EXPECT_EQ(t.field(), "9999999");
}

TEST(NumbersWindow, RandomStaysBelowTenThousand) {
  int lowest = INT32_MAX, highest = INT32_MIN;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    NumbersWindow t;
    t.p.random.reseed(seed);
    t.open();
    for (int i = 0; i < 500; ++i) {
      t.services.click(413);
      t.handleQueued();
      ASSERT_EQ(t.field(), core::toDecimal(t.p.trainerNumber));
      lowest = std::min(lowest, t.p.trainerNumber);
      highest = std::max(highest, t.p.trainerNumber);
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, 9998);
  // 20,000 draws over 9,999 values reach both ends' neighbourhoods.
  EXPECT_LE(lowest, 5);
  EXPECT_GE(highest, 9990);
}

TEST(NumbersWindow, SpeakPlaysTheClipsOfTheCurrentNumber) {
  for (const char* typed : {"5", "21", "250", "1000005", "9999999"}) {
    NumbersWindow t;
    t.open();
    t.services.paste(401, typed);
    t.services.click(414);
    t.handleQueued();
    EXPECT_EQ(t.trace.clips(), clipsOf(core::toNumber(typed))) << typed;
  }
  // What the field rules let through but has no wording is not spoken.
  NumbersWindow t;
  t.open();
  t.services.paste(401, "123456789");
  t.handleQueued();
  // Pressed without leaving the field (a click would read it once more).
  handleNumbersEvent(t.p, ui::Event{ui::EventKind::Command, 4, 414});
  EXPECT_EQ(t.p.trainerNumber, 23456789);
  EXPECT_TRUE(t.trace.clips().empty());
}

TEST(NumbersWindow, EveryWayOutShowsTheStartPanel) {
  const struct {
    const char* name;
    void (*act)(ui::HeadlessServices&);
  } ways[] = {{"exit", [](ui::HeadlessServices& s) { s.click(2); }},
              {"escape", [](ui::HeadlessServices& s) { s.key("Escape"); }},
              {"close box", [](ui::HeadlessServices& s) { s.close(); }}};
  for (const auto& way : ways) {
    NumbersWindow t;
    t.open();
    way.act(t.services);
    t.handleQueued();
    EXPECT_EQ(t.p.CommandWord, program::CmdStartPanel) << way.name;
    EXPECT_FALSE(t.services.isOpen(4)) << way.name;
    EXPECT_TRUE(t.services.isOpen(1)) << way.name;
  }
}

TEST(NumbersWindow, IgnoresTheIdThatOpenedIt) {
  NumbersWindow t;
  t.open();
  t.services.paste(401, "42");
  t.handleQueued();
  t.trace.clear();
  handleNumbersEvent(t.p, ui::Event{ui::EventKind::Command, 1, 103});
  handleNumbersEvent(t.p, ui::Event{ui::EventKind::Other, 4, 0});
  EXPECT_EQ(t.p.trainerNumber, 42);
  EXPECT_EQ(t.field(), "42");
  EXPECT_TRUE(t.trace.lines.empty());
  EXPECT_TRUE(t.services.isOpen(4));
}

}  // namespace
}  // namespace numbers
