#include "trainer/learn_window.h"

#include <algorithm>

#include "core/text.h"
#include "lessons/lesson_sound.h"
#include "trainer/entry_sides.h"
#include "trainer/recording.h"

namespace trainer {

using ui::ControlKind;

using namespace learn;

namespace {

struct Size {
  int w, h;
};

Size learnWindowSize(int W, int H) { return {static_cast<int>(W / 4.0 * 3.9), static_cast<int>(H / 1.09)}; }

bool randomOrder(const program::Program& p) { return p.EntryOrder == program::RandomOrder; }

const std::string& orderToggleCaption(const program::Program& p) {
  return p.EntryOrder == program::LessonOrder ? p.texts.txtUnordered : p.texts.txtOrdered;
}

// The word group box names the upper side, the detail group box the lower one.
const std::string& sideLabel(const program::Program& p, Side side) {
  return side == Side::Thai ? p.texts.txtThaiLabel : p.texts.txtNativeLabel;
}

void writeWords(program::Program& p) {
  for (int k = 1; k <= 7; ++k) writeSide(p, LearnWindow, WordGroup + k, upperSide(p), p.PageSlots[k]);
}

// A random page: entries drawn uniformly from those not yet placed on it. A lesson of fewer
// than seven entries fills as many positions as it has entries and leaves the rest empty.
void drawRandomPage(program::Program& p) {
  p.PlacedMarks.fill(false);
  const int filled = std::min<int>(7, p.entryCount);
  for (int k = 1; k <= 7; ++k) {
    int e = 0;
    if (k <= filled) {
      do e = p.random(p.entryCount + 1);
      while (e == 0 || p.PlacedMarks[e]);
      p.PlacedMarks[e] = true;
    }
    p.PageSlots[k] = static_cast<std::uint8_t>(e);
  }
}

void emptyDetails(program::Program& p) {
  for (int id : {TranslationField, LiteralField, RemarkField}) p.ui.setText(LearnWindow, id, "");
}

ui::Rect learnWindowRect(int W, int H) {
  const Size s = learnWindowSize(W, H);
  return {(W - s.w) / 2, 5, s.w, s.h};
}

}  // namespace

void openLearnWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const auto [w, h] = learnWindowSize(p.W, p.H);
  const int wide = static_cast<int>(w / 1.6 + 10), word = static_cast<int>(w / 1.6 - 10);
  const int by = static_cast<int>(h / 1.15), bh = h / 16;
  const int b1 = 5, b2 = b1 + w / 16, b3 = b2 + w / 16, b4 = b3 + static_cast<int>(w / 5.5), b5 = b4 + w / 5,
            b6 = b5 + w / 5, b7 = b6 + static_cast<int>(w / 5.5);
  const int lx = static_cast<int>(w / 1.5);
  std::vector<ui::ControlRow> rows = {{WordGroup, ControlKind::Group, sideLabel(p, upperSide(p)), {5, 3, wide, static_cast<int>(h / 1.8)}}};
  for (int k = 1; k <= 7; ++k)
    rows.push_back({WordGroup + k, ControlKind::Button, "", {15, h / 20 + (k - 1) * (h / 14), word, h / 14}});
  const ui::ControlRow rest[] = {
      {DetailGroup, ControlKind::Group, sideLabel(p, lowerSide(p)), {5, static_cast<int>(h / 1.75), w - 20, h / 9}},
      {TranslationField, ControlKind::Static, "", {15, static_cast<int>(h / 1.64), w - 40, h / 15}},
      {LiteralGroup, ControlKind::Group, t.txtLiteralLabel, {5, static_cast<int>(h / 1.45), w - 20, h / 12}},
      {LiteralField, ControlKind::Static, "", {15, static_cast<int>(h / 1.38), w - 40, h / 24}},
      {RemarkGroup, ControlKind::Group, t.txtRemarkLabel, {5, static_cast<int>(h / 1.29), w - 20, h / 12}},
      {RemarkField, ControlKind::Static, "", {15, static_cast<int>(h / 1.23), w - 40, h / 24}},
      {PreviousPage, ControlKind::Button, "  &< ", {b1, by, w / 16, bh}},
      {NextPage, ControlKind::Button, " &> ", {b2, by, w / 16, bh}},
      {DisplayToggle, ControlKind::Button, displayToggleCaption(p), {b3, by, static_cast<int>(w / 5.5), bh}},
      {DirectionToggle, ControlKind::Button, directionCaption(p), {b4, by, w / 5, bh}},
      {OrderToggle, ControlKind::Button, orderToggleCaption(p), {b5, by, w / 5, bh}},
      {LoadLesson, ControlKind::Button, t.txtLoadLesson, {b6, by, static_cast<int>(w / 5.5), bh}},
      {Leave, ControlKind::Button, t.txtExitButton, {b7, by, w / 11, bh}},
      {LessonGroup, ControlKind::Group, t.txtLessonLabel, {lx, 3, static_cast<int>(w / 3.2), static_cast<int>(h / 4.7)}},
      {LessonField, ControlKind::Static, "",
       {lx + 10, h / 20, static_cast<int>(w / 3.2 - 40), static_cast<int>(h / 9.5)}},
  };
  for (const ui::ControlRow& r : rest) rows.push_back(r);

  p.ui.fillBackdrop();
  p.ui.createWindow(LearnWindow, t.txtLearnTitle, learnWindowRect(p.W, p.H));
  p.ui.addControls(LearnWindow, rows);
  p.ui.setSpokenName(LearnWindow, PreviousPage, texts::spokenText(t.txtSayPreviousPage));
  p.ui.setSpokenName(LearnWindow, NextPage, texts::spokenText(t.txtSayNextPage));
  p.ui.showWindow(LearnWindow);
  // The word buttons and the translation field get their fonts from applyLearnFonts.
  for (const ui::ControlRow& r : rows)
    if ((r.id < FirstWord || r.id > LastWord) && r.id != TranslationField) p.ui.setFont(LearnWindow, r.id, ui::FontId::Ui);
}

void applyLearnFonts(program::Program& p) {
  for (int id = FirstWord; id <= LastWord; ++id) p.ui.setFont(LearnWindow, id, sideFont(p, upperSide(p)));
  p.ui.setFont(LearnWindow, TranslationField, sideFont(p, lowerSide(p)));
}

void composePage(program::Program& p) {
  if (randomOrder(p)) {
    drawRandomPage(p);
  } else {
    for (int k = 1; k <= 7; ++k) p.PageSlots[k] = static_cast<std::uint8_t>(p.PageStart + k - 1);
  }
  writeWords(p);
  p.ui.setText(LearnWindow, LessonField, core::trim(p.LessonLine));
}

void refreshPage(program::Program& p) {
  writeWords(p);
  p.ui.setText(LearnWindow, LessonField, p.LessonLine);
}

void showEntryDetails(program::Program& p, int e) {
  writeSide(p, LearnWindow, TranslationField, lowerSide(p), e);
  writeLiteral(p, LearnWindow, LiteralField, e);
  writeRemark(p, LearnWindow, RemarkField, e);
}

void handleLearnEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveFor(p, LearnWindow, program::CmdStartPanel, p.open.startPanel);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstWord && id <= LastWord) {
    const int entry = p.PageSlots[id - WordGroup];
    showEntryDetails(p, entry);
    // A position a short random page left empty holds no entry, and so no clip.
    if (entry != 0) lessons::playClip(p, entry);
    return;
  }
  switch (id) {
    case Leave: leaveFor(p, LearnWindow, program::CmdStartPanel, p.open.startPanel); break;
    case PreviousPage:
      if (p.PageStart > 7) p.PageStart -= 7;
      composePage(p);
      break;
    case NextPage:
      if (p.PageStart + 7 <= p.entryCount) p.PageStart += 7;
      composePage(p);
      break;
    case DisplayToggle:
      switchDisplayMode(p);
      p.ui.setText(LearnWindow, DisplayToggle, displayToggleCaption(p));
      emptyDetails(p);
      applyLearnFonts(p);
      refreshPage(p);
      break;
    case DirectionToggle:
      switchDirection(p);
      p.ui.setText(LearnWindow, WordGroup, sideLabel(p, upperSide(p)));
      p.ui.setText(LearnWindow, DetailGroup, sideLabel(p, lowerSide(p)));
      p.ui.setText(LearnWindow, DirectionToggle, directionCaption(p));
      emptyDetails(p);
      applyLearnFonts(p);
      refreshPage(p);
      break;
    case OrderToggle:
      // The page on screen stays; the new order applies from the next page turn.
      p.EntryOrder = p.EntryOrder == program::LessonOrder ? program::RandomOrder : program::LessonOrder;
      p.ui.setText(LearnWindow, OrderToggle, orderToggleCaption(p));
      emptyDetails(p);
      refreshPage(p);
      break;
    case LoadLesson: leaveFor(p, LearnWindow, program::CmdChooseForLearn, p.open.lessonChoice); break;
    default: break;
  }
}

void enterLearnMode(program::Program& p) {
  openLearnWindow(p);
  applyLearnFonts(p);
  composePage(p);
}

}  // namespace trainer
