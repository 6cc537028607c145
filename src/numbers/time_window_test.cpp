#include "numbers/time_window.h"

#include <gtest/gtest.h>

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

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The window as the start panel's time button leaves it: opened, both fields "0".
struct TimeWindow : testing::ProgramWith000 {
  using ProgramWith000::ProgramWith000;
  void open() {
    p.CommandWord = program::CmdTime;
    openTimeWindow(p);
    p.trainerHour = 0;
    p.trainerMinute = 0;
    p.ui.setText(6, 601, "0");
    p.ui.setText(6, 603, "0");
  }
  void handleQueued() {
    while (services.hasEvent() && p.CommandWord == program::CmdTime) handleTimeEvent(p, services.waitEvent());
  }
  std::vector<int> heard(int hour, int minute, void (*speak)(program::Program&)) {
    p.trainerHour = static_cast<std::uint8_t>(hour);
    p.trainerMinute = static_cast<std::uint8_t>(minute);
    trace.clear();
    speak(p);
    return trace.clips();
  }
};

TEST(TimeWindow, LayoutOfTheWorkedExample) {
  TimeWindow t;
  t.open();
  const ui::WindowState w = t.services.windowState(6);
  EXPECT_EQ(w.outer, (ui::Rect{29, 180, 581, 120}));
  EXPECT_EQ(w.title, "Vocarro212 (Uhrzeit lernen)");
  const std::vector<std::tuple<int, ui::ControlKind, std::string, ui::Rect>> expected = {
      {600, ui::ControlKind::Group, "Std", {217, 2, 52, 52}},
      {601, ui::ControlKind::Edit, "0", {227, 24, 32, 20}},
      {602, ui::ControlKind::Group, "Min", {290, 2, 52, 52}},
      {603, ui::ControlKind::Edit, "0", {300, 24, 32, 20}},
      {611, ui::ControlKind::Button, "Zufall", {5, 60, 89, 30}},
      {612, ui::ControlKind::Button, "Sprachausgabe traditionell", {94, 60, 207, 30}},
      {613, ui::ControlKind::Button, "Sprachausgabe modern", {301, 60, 207, 30}},
      {2, ui::ControlKind::Button, "Ende", {508, 60, 61, 30}},
  };
  ASSERT_EQ(w.controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [id, kind, text, rect] = expected[i];
    EXPECT_EQ(w.controls[i].id, id);
    EXPECT_EQ(w.controls[i].kind, kind) << id;
    EXPECT_EQ(w.controls[i].text, text) << id;
    EXPECT_EQ(w.controls[i].rect, rect) << id;
    EXPECT_EQ(w.controls[i].font, ui::FontId::Ui) << id;
    EXPECT_EQ(w.controls[i].focused, id == 601) << id;
  }
}

TEST(TraditionalHourClips, EveryHourOfTheDay) {
  const std::vector<int> expected[25] = {
      {30},          {21, 1},       {21, 2},       {21, 3},      {21, 4},      {21, 5},      {6, 22},
      {7, 22},       {8, 22},       {9, 22},       {10, 23},     {10, 11, 23}, {24},         {25},
      {26, 2, 23},   {26, 3, 23},   {26, 4, 23},   {5, 23, 27},  {6, 23, 27},  {1, 28},      {2, 28},
      {3, 28},       {4, 28},       {5, 28},       {30}};
  for (int hour = 0; hour <= 24; ++hour) {
    EXPECT_EQ(traditionalHourClips(static_cast<std::uint8_t>(hour)), expected[hour]) << hour;
    TimeWindow t;
    EXPECT_EQ(t.heard(hour, 0, speakTimeTraditional), expected[hour]) << hour;
  }
  EXPECT_TRUE(traditionalHourClips(25).empty());
  EXPECT_TRUE(traditionalHourClips(255).empty());
}

TEST(SpeakTime, WorkedCases) {
  const struct {
    int hour, minute;
    void (*speak)(program::Program&);
    std::vector<int> clips;
  } cases[] = {
      {0, 0, speakTimeTraditional, {30}},
      {10, 30, speakTimeTraditional, {10, 23, 20}},
      {17, 5, speakTimeTraditional, join({{5, 23, 27}, clipsOf(5), {29}})},
      {21, 45, speakTimeTraditional, join({{3, 28}, clipsOf(45), {29}})},
      {13, 0, speakTimeTraditional, {25}},
      {24, 0, speakTimeTraditional, {30}},
      {12, 1, speakTimeTraditional, join({{24}, clipsOf(1), {29}})},
      {0, 0, speakTimeModern, join({clipsOf(0), {31}})},
      {11, 15, speakTimeModern, join({clipsOf(11), {31}, clipsOf(15), {29}})},
      {12, 30, speakTimeModern, join({clipsOf(12), {31}, clipsOf(30), {29}})},
      {24, 0, speakTimeModern, join({clipsOf(24), {31}})},
      {0, 59, speakTimeModern, join({clipsOf(0), {31}, clipsOf(59), {29}})},
  };
  for (const auto& c : cases) {
    TimeWindow t;
    EXPECT_EQ(t.heard(c.hour, c.minute, c.speak), c.clips)
        << c.hour << ":" << c.minute << (c.speak == speakTimeModern ? " modern" : " traditional");
  }
  // The words of eleven and fifteen, as heard in the modern 11:15.
  TimeWindow t;
  std::vector<int> words;
  for (int c : t.heard(11, 15, speakTimeModern))
    if (c != 0) words.push_back(c);
  EXPECT_EQ(words, (std::vector<int>{10, 11, 31, 10, 5, 29}));
}

TEST(TimeWindow, FieldRules) {
  const struct {
    const char* name;
    void (*act)(ui::HeadlessServices&);
    int field;
    std::string text;
    int value;
    std::string alert;  // "" for none
  } cases[] = {
      {"typed 25", [](ui::HeadlessServices& s) { s.paste(601, ""); s.type(601, "25"); }, 601, "24", 24, "max. 24"},
      {"typed 24", [](ui::HeadlessServices& s) { s.paste(601, ""); s.type(601, "24"); }, 601, "24", 24, ""},
      {"typed 60", [](ui::HeadlessServices& s) { s.paste(603, ""); s.type(603, "60"); }, 603, "59", 59, "max. 59"},
      {"typed 59", [](ui::HeadlessServices& s) { s.paste(603, ""); s.type(603, "59"); }, 603, "59", 59, ""},
      {"pasted 256", [](ui::HeadlessServices& s) { s.paste(601, "256"); }, 601, "256", 0, ""},
      {"pasted 280", [](ui::HeadlessServices& s) { s.paste(601, "280"); }, 601, "280", 24, ""},
      {"pasted 281", [](ui::HeadlessServices& s) { s.paste(601, "281"); }, 601, "24", 24, "max. 24"},
      {"typed -1", [](ui::HeadlessServices& s) { s.paste(601, ""); s.type(601, "-1"); }, 601, "24", 24, "max. 24"},
      {"minute -1", [](ui::HeadlessServices& s) { s.paste(603, "-1"); }, 603, "59", 59, "max. 59"},
      {"minute 316", [](ui::HeadlessServices& s) { s.paste(603, "316"); }, 603, "59", 59, "max. 59"},
      {"minute 300", [](ui::HeadlessServices& s) { s.paste(603, "300"); }, 603, "300", 44, ""},
      {"beyond 32 bits", [](ui::HeadlessServices& s) { s.paste(601, "99999999999"); }, 601, "24", 24, "max. 24"},
      {"not a number", [](ui::HeadlessServices& s) { s.paste(601, "x7"); }, 601, "x7", 0, ""},
      {"fraction", [](ui::HeadlessServices& s) { s.paste(603, "7.9"); }, 603, "7.9", 7, ""},
      {"ten characters", [](ui::HeadlessServices& s) { s.paste(603, ""); s.type(603, "00000000012345"); }, 603,
       "0000000001", 1, ""},
  };
  for (const auto& c : cases) {
    TimeWindow t;
    t.open();
    c.act(t.services);
    t.handleQueued();
    EXPECT_EQ(t.services.text(6, c.field), c.text) << c.name;
    EXPECT_EQ(c.field == 601 ? t.p.trainerHour : t.p.trainerMinute, c.value) << c.name;
    const std::vector<std::string> alerts = t.trace.alerts();
    if (c.alert.empty()) {
      EXPECT_TRUE(alerts.empty()) << c.name;
    } else {
      ASSERT_EQ(alerts.size(), 1u) << c.name;
      EXPECT_EQ(alerts[0], "alert 3 \"" + c.alert + "\"") << c.name;
    }
    // The other field keeps its value.
    EXPECT_EQ(c.field == 601 ? t.p.trainerMinute : t.p.trainerHour, 0) << c.name;
  }
}

TEST(TimeWindow, RandomTimeNeverReachesHour24) {
  int hours[25] = {}, highestMinute = 0;
  TimeWindow t;
  t.open();
  for (int i = 0; i < 3000; ++i) {
    t.services.click(611);
    t.handleQueued();
    ASSERT_LT(t.p.trainerHour, 24);
    ASSERT_LT(t.p.trainerMinute, 60);
    ASSERT_EQ(t.services.text(6, 601), core::toDecimal(t.p.trainerHour));
    ASSERT_EQ(t.services.text(6, 603), core::toDecimal(t.p.trainerMinute));
    ++hours[t.p.trainerHour];
    highestMinute = std::max<int>(highestMinute, t.p.trainerMinute);
  }
  for (int hour = 0; hour < 24; ++hour) EXPECT_GT(hours[hour], 0) << hour;
  EXPECT_EQ(highestMinute, 59);
}

TEST(TimeWindow, SpeakButtonsUseTheFieldsValues) {
  TimeWindow t;
  t.open();
  t.services.paste(601, "17");
  t.services.paste(603, "5");
  t.services.click(612);
  t.services.click(613);
  t.handleQueued();
  EXPECT_EQ(t.trace.clips(),
            join({{5, 23, 27}, clipsOf(5), {29}, clipsOf(17), {31}, clipsOf(5), {29}}));
}

TEST(TimeWindow, EveryWayOutShowsTheStartPanel) {
  const struct {
    const char* name;
    void (*act)(ui::HeadlessServices&);
  } ways[] = {{"exit", [](ui::HeadlessServices& s) { s.click(2); }},
              {"escape", [](ui::HeadlessServices& s) { s.key("Escape"); }},
              {"close box", [](ui::HeadlessServices& s) { s.close(); }}};
  for (const auto& way : ways) {
    TimeWindow t;
    t.open();
    way.act(t.services);
    t.handleQueued();
    EXPECT_EQ(t.p.CommandWord, program::CmdStartPanel) << way.name;
    EXPECT_FALSE(t.services.isOpen(6)) << way.name;
    EXPECT_TRUE(t.services.isOpen(1)) << way.name;
  }
}

}  // namespace
}  // namespace numbers
