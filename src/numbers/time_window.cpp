#include "numbers/time_window.h"

#include "core/text.h"
#include "lessons/lesson_sound.h"
#include "numbers/numbers_window.h"
#include "numbers/thai_number.h"

namespace numbers {

namespace {

// Clips of the time words in lesson "000".
constexpr int HalfHourClip = 20, MinutesClip = 29, HourCountClip = 31;

void leave(program::Program& p) {
  p.CommandWord = program::CmdStartPanel;
  p.ui.closeWindow(TimeWindow);
  p.open.startPanel(p);
}

// Only the lowest 8 bits of the typed number are kept and compared with the limit, so 256
// reads as 0 and -1 as 255.
void readTimeField(program::Program& p, int field, std::uint8_t& value, int limit, const char* message) {
  value = static_cast<std::uint8_t>(core::toNumber(p.ui.text(TimeWindow, field)));
  if (value <= limit) return;
  p.ui.alert(ui::Stop, message);
  value = static_cast<std::uint8_t>(limit);
  p.ui.setText(TimeWindow, field, core::toDecimal(limit));
}

void drawRandomTime(program::Program& p) {
  p.trainerHour = static_cast<std::uint8_t>(p.random(24));
  p.trainerMinute = static_cast<std::uint8_t>(p.random(60));
  p.ui.setText(TimeWindow, HourField, core::toDecimal(p.trainerHour));
  p.ui.setText(TimeWindow, MinuteField, core::toDecimal(p.trainerMinute));
}

void speakMinutes(program::Program& p) {
  speakNumber(p, p.trainerMinute);
  lessons::playClip(p, MinutesClip);
}

}  // namespace

void openTimeWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const int w = static_cast<int>(p.W / 1.1);
  const int h = p.H / 4;
  p.ui.fillBackdrop();
  p.ui.createWindow(TimeWindow, t.txtTimeTitle, {(p.W - w) / 2, (p.H - h) / 2, w, h});
  const int hourX = static_cast<int>(w / 8.0 * 3), minuteX = static_cast<int>(w / 8.0 * 4);
  const int boxW = static_cast<int>(w / 8.0 - 20), boxH = static_cast<int>(h / 2.3);
  const int fieldW = static_cast<int>(w / 8.0 - 40);
  const int randomW = static_cast<int>(w / 6.5), speakW = static_cast<int>(w / 2.8);
  const int traditionalX = 5 + randomW, modernX = traditionalX + speakW;
  const std::vector<ui::ControlRow> rows = {
      {HourGroup, ui::ControlKind::Group, t.txtHourLabel, {hourX, 2, boxW, boxH}},
      {HourField, ui::ControlKind::Edit, "", {hourX + 10, h / 5, fieldW, h / 6}},
      {MinuteGroup, ui::ControlKind::Group, t.txtMinuteLabel, {minuteX, 2, boxW, boxH}},
      {MinuteField, ui::ControlKind::Edit, "", {minuteX + 10, h / 5, fieldW, h / 6}},
      {RandomTimeButton, ui::ControlKind::Button, t.txtTimeRandom, {5, h / 2, randomW, h / 4}},
      {SpeakTraditionalButton, ui::ControlKind::Button, t.txtSpeakTraditional, {traditionalX, h / 2, speakW, h / 4}},
      {SpeakModernButton, ui::ControlKind::Button, t.txtSpeakModern, {modernX, h / 2, speakW, h / 4}},
      {ui::LeaveButton, ui::ControlKind::Button, t.txtExitButton, {modernX + speakW, h / 2, static_cast<int>(w / 9.5), h / 4}},
  };
  p.ui.addControls(TimeWindow, rows);
  p.ui.setTextLimit(TimeWindow, HourField, FieldLimit);
  p.ui.setTextLimit(TimeWindow, MinuteField, FieldLimit);
  p.ui.showWindow(TimeWindow);
  for (const ui::ControlRow& r : rows) p.ui.setFont(TimeWindow, r.id, ui::FontId::Ui);
}

void handleTimeEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leave(p);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  switch (e.control) {
    case HourField: readTimeField(p, HourField, p.trainerHour, 24, "max. 24"); break;
    case MinuteField: readTimeField(p, MinuteField, p.trainerMinute, 59, "max. 59"); break;
    case RandomTimeButton: drawRandomTime(p); break;
    case SpeakTraditionalButton: speakTimeTraditional(p); break;
    case SpeakModernButton: speakTimeModern(p); break;
    case ui::LeaveButton: leave(p); break;
    default: break;
  }
}

std::vector<int> traditionalHourClips(std::uint8_t hour) {
  // Clips: 21 the early-morning word before 1-5, 22 morning after 6-9, 23 the daytime hour
  // word, 24 noon, 25 one o'clock in the afternoon, 26 afternoon before 2-4, 27 evening,
  // 28 night after 1-5, 30 midnight.
  if (hour == 0 || hour == 24) return {30};
  if (hour <= 5) return {21, hour};
  if (hour <= 9) return {hour, 22};
  if (hour == 10) return {10, 23};
  if (hour == 11) return {10, 11, 23};
  if (hour == 12) return {24};
  if (hour == 13) return {25};
  if (hour <= 16) return {26, hour - 12, 23};
  if (hour <= 18) return {hour - 12, 23, 27};
  if (hour <= 23) return {hour - 18, 28};
  return {};
}

void speakTimeTraditional(program::Program& p) {
  for (int clip : traditionalHourClips(p.trainerHour)) lessons::playClip(p, clip);
  if (p.trainerMinute == 30)
    lessons::playClip(p, HalfHourClip);
  else if (p.trainerMinute != 0)
    speakMinutes(p);
}

void speakTimeModern(program::Program& p) {
  speakNumber(p, p.trainerHour);
  lessons::playClip(p, HourCountClip);
  if (p.trainerMinute != 0) speakMinutes(p);
}

}  // namespace numbers
