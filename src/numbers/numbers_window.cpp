#include "numbers/numbers_window.h"

#include "core/text.h"
#include "numbers/thai_number.h"

namespace numbers {

namespace {

void leave(program::Program& p) {
  p.CommandWord = program::CmdStartPanel;
  p.ui.closeWindow(NumbersWindow);
  p.open.startPanel(p);
}

void showNumber(program::Program& p) { p.ui.setText(NumbersWindow, NumberField, core::toDecimal(p.trainerNumber)); }

// Reads what the user left in the field. Above the limit the first digit is dropped once,
// so an eighth digit typed at the end shifts the number left.
void readNumberField(program::Program& p) {
  p.trainerNumber = core::toNumber(p.ui.text(NumbersWindow, NumberField));
  if (p.trainerNumber <= MaxSpokenNumber) return;
  p.ui.alert(ui::Stop, "max. 9 999 999");
  p.trainerNumber = core::toNumber(core::toDecimal(p.trainerNumber).substr(1));
  showNumber(p);
}

// Written as comparisons, not as a sum and a clamp, so that a typed number at either end of
// the 32-bit range cannot overflow.
void stepDown(program::Program& p) {
  p.trainerNumber = p.trainerNumber > 0 ? p.trainerNumber - 1 : 0;
  showNumber(p);
}

void stepUp(program::Program& p) {
  p.trainerNumber = p.trainerNumber < MaxSpokenNumber ? p.trainerNumber + 1 : MaxSpokenNumber;
  showNumber(p);
}

}  // namespace

void openNumbersWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const int w = static_cast<int>(p.W / 1.5);
  const int h = p.H / 4;
  p.ui.fillBackdrop();
  p.ui.createWindow(NumbersWindow, t.txtNumbersTitle, {(p.W - w) / 2, (p.H - h) / 2, w, h});
  const int fieldX = static_cast<int>(w * 0.5 - w / 8.0);
  const int rowY = static_cast<int>(h / 1.9);
  const int stepW = w / 12, randomW = static_cast<int>(w / 4.5), speakW = w / 3;
  const int randomX = 5 + 2 * stepW, speakX = randomX + randomW;
  const std::vector<ui::ControlRow> rows = {
      {NumberGroup, ui::ControlKind::Group, t.txtNumbersLabel, {fieldX, 2, static_cast<int>(w / 4.0 - 20), static_cast<int>(h / 2.3)}},
      {NumberField, ui::ControlKind::Edit, "", {fieldX + 10, static_cast<int>(h / 4.5), static_cast<int>(w / 4.0 - 40), h / 6}},
      {StepDownButton, ui::ControlKind::Button, "&< ", {5, rowY, stepW, h / 4}},
      {StepUpButton, ui::ControlKind::Button, "&>", {5 + stepW, rowY, stepW, h / 4}},
      {RandomNumberButton, ui::ControlKind::Button, t.txtRandom, {randomX, rowY, randomW, h / 4}},
      {SpeakNumberButton, ui::ControlKind::Button, t.txtSpeak, {speakX, rowY, speakW, h / 4}},
      {ui::LeaveButton, ui::ControlKind::Button, t.txtExitButton, {speakX + speakW, rowY, randomW, h / 4}},
  };
  p.ui.addControls(NumbersWindow, rows);
  p.ui.setSpokenName(NumbersWindow, StepDownButton, texts::spokenText(t.txtSayNumberDown));
  p.ui.setSpokenName(NumbersWindow, StepUpButton, texts::spokenText(t.txtSayNumberUp));
  p.ui.setTextLimit(NumbersWindow, NumberField, FieldLimit);
  p.ui.showWindow(NumbersWindow);
  for (const ui::ControlRow& r : rows) p.ui.setFont(NumbersWindow, r.id, ui::FontId::Ui);
}

void handleNumbersEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leave(p);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  switch (e.control) {
    case NumberField: readNumberField(p); break;
    case StepDownButton: stepDown(p); break;
    case StepUpButton: stepUp(p); break;
    case RandomNumberButton:
      p.trainerNumber = p.random(9999);
      showNumber(p);
      break;
    case SpeakNumberButton: speakNumber(p, p.trainerNumber); break;
    case ui::LeaveButton: leave(p); break;
    default: break;
  }
}

}  // namespace numbers
