#include "trainer/asking.h"

#include <algorithm>
#include <cstdio>

#include "core/files.h"
#include "core/text.h"
#include "texts/interface_texts.h"
#include "trainer/entry_sides.h"

namespace trainer {

namespace {

void writeAnswers(program::Program& p, const AskingWindow& w) {
  for (int k = 1; k <= 8; ++k) writeSide(p, w.number, w.firstAnswer - 1 + k, lowerSide(p), p.AnswerSlots[k]);
}

}  // namespace

AskingLayout askingLayout(int W, int H) {
  const int w = static_cast<int>(W / 4.0 * 3.9), h = static_cast<int>(H / 4.0 * 3.5);
  const int wide = static_cast<int>(w / 1.6 + 10), answer = static_cast<int>(w / 1.6 - 10), bh = h / 14;
  const int by = static_cast<int>(h / 1.15);
  const int b1 = 15, b2 = b1 + w / 15, b3 = b2 + w / 5, b4 = b3 + w / 5, b5 = b4 + static_cast<int>(w / 6.5),
            b6 = b5 + static_cast<int>(w / 5.5);
  const int rx = static_cast<int>(w / 1.6 + 20), c = static_cast<int>((w - w / 1.6) * 0.5 - 50);
  const int countBox = static_cast<int>((w - w / 1.6) * 0.5 - 20), wx = static_cast<int>(w / 1.6 + c + 55);
  const int lessonY = static_cast<int>(h / 4.5);
  AskingLayout l;
  l.window = {(W - w) / 2, (H - h) / 2, w, h};
  l.questionGroup = {5, 5, wide, h / 7};
  l.question = {15, h / 14, answer, bh};
  l.answerGroup = {5, h / 6, wide, static_cast<int>(h / 1.54)};
  for (int k = 1; k <= 8; ++k) l.answers[k - 1] = {15, h / 6 + h / 16 + (k - 1) * bh, answer, bh};
  l.bottom = {{{b1, by, w / 15, bh},
               {b2, by, w / 5, bh},
               {b3, by, w / 5, bh},
               {b4, by, static_cast<int>(w / 6.5), bh},
               {b5, by, static_cast<int>(w / 5.5), bh},
               {b6, by, static_cast<int>(w / 6.5), bh}}};
  l.leftCountGroup = {rx, 5, countBox, h / 7};
  l.leftCount = {rx + 10, h / 13, c, h / 15};
  l.rightCountGroup = {wx, 5, countBox, h / 7};
  l.rightCount = {wx + 10, h / 13, c, h / 15};
  l.lessonGroup = {rx, h / 6, static_cast<int>(w - w / 1.6 - 35), static_cast<int>(h / 8.0 + 25)};
  l.lessonField = {rx + 10, lessonY, static_cast<int>(w - w / 1.6 - 50), h / 11};
  l.picture = {static_cast<int>(w / 1.6 + 30), lessonY + static_cast<int>(h / 8.0 + 12), 180, 180};
  return l;
}

std::string loadPicture(const std::string& file) {
  std::FILE* f = core::openRegularFile(file);
  if (!f) return "";
  // Only the size and the first two bytes are looked at; the window reads the picture.
  char magic[2] = {};
  const bool bitmap = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) <= MaxPictureBytes &&
                      std::fseek(f, 0, SEEK_SET) == 0 && std::fread(magic, 1, 2, f) == 2 && magic[0] == 'B' &&
                      magic[1] == 'M';
  std::fclose(f);
  return bitmap ? file : std::string();
}

void openAskingWindow(program::Program& p, const AskingWindow& w, const std::string& title,
                      const std::vector<ui::ControlRow>& rows) {
  p.ui.fillBackdrop();
  p.ui.createWindow(w.number, title, askingLayout(p.W, p.H).window);
  p.ui.addControls(w.number, rows);
  p.ui.setSpokenName(w.number, w.skipButton, texts::spokenText(p.texts.txtSayNextQuestion));
  p.ui.showWindow(w.number);
  // Pictures from an earlier opening are let go; the files are looked at anew.
  p.WrongPicture = loadPicture("FALSCH.BMP");
  p.RightPicture = loadPicture("RICHTIG.BMP");
  p.EmptyPicture = loadPicture("LEER.BMP");
  showAskingPicture(p, w, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  // The question and the answers get their fonts from applyAskingFonts; the picture field none.
  for (const ui::ControlRow& r : rows) {
    const bool asked = r.id == w.question || (r.id >= w.firstAnswer && r.id <= w.lastAnswer);
    if (!asked && r.id != w.pictureField) p.ui.setFont(w.number, r.id, ui::FontId::Ui);
  }
}

void showAskingPicture(program::Program& p, const AskingWindow& w, const std::string& picture,
                       const std::string& state) {
  p.ui.setSpokenName(w.number, w.pictureField, texts::spokenText(state));
  p.ui.showPicture(w.number, w.pictureField, picture);
}

std::string verdictSaid(const program::Program& p, int window, const std::string& verdict,
                        std::initializer_list<std::pair<int, int>> counters) {
  std::string said = verdict + ".";
  const char* between = " ";
  for (const auto& [group, field] : counters) {
    // The captions are labels with blanks and a colon round them (" Richtig : ").
    std::string caption = p.ui.text(window, group);
    const std::size_t first = caption.find_first_not_of(" :");
    caption = first == std::string::npos ? std::string() : caption.substr(first, caption.find_last_not_of(" :") - first + 1);
    said += between + caption + ": " + core::trim(p.ui.text(window, field));
    between = ", ";
  }
  return said;
}

void applyAskingFonts(program::Program& p, const AskingWindow& w) {
  p.ui.setFont(w.number, w.question, sideFont(p, upperSide(p)));
  for (int id = w.firstAnswer; id <= w.lastAnswer; ++id) p.ui.setFont(w.number, id, sideFont(p, lowerSide(p)));
}

void drawAnswers(program::Program& p, const AskingWindow& w, int q) {
  const int n = p.entryCount;
  p.QuestionEntry = static_cast<std::uint8_t>(q);
  p.FirstTryTaken = false;
  p.ChoiceMarks.fill(false);
  p.AnswerSlots.fill(0);
  const int others = std::clamp(n - 1, 0, 8);
  for (int k = 1; k <= others; ++k) {
    int c;
    do c = p.random(n + 1);
    while (c == 0 || c == q || p.ChoiceMarks[c]);
    p.ChoiceMarks[c] = true;
    p.AnswerSlots[k] = static_cast<std::uint8_t>(c);
  }
  p.CorrectButton = 0;
  if (q != 0) {
    const int position = 1 + p.random(std::min(n, 7));
    // With a short lesson the first free button takes the entry the question displaces.
    if (others < 8) p.AnswerSlots[others + 1] = p.AnswerSlots[position];
    p.AnswerSlots[position] = static_cast<std::uint8_t>(q);
    p.CorrectButton = static_cast<std::int16_t>(w.firstAnswer - 1 + position);
  }
}

void composeQuestion(program::Program& p, const AskingWindow& w, int q) {
  drawAnswers(p, w, q);
  writeSide(p, w.number, w.question, upperSide(p), q);
  p.ui.setEnabled(w.number, w.question, q != 0);
  writeAnswers(p, w);
  for (int k = 1; k <= 8; ++k) p.ui.setEnabled(w.number, w.firstAnswer - 1 + k, p.AnswerSlots[k] != 0);
  p.ui.setText(w.number, w.lessonField, p.LessonLine);
}

void refreshAsking(program::Program& p, const AskingWindow& w) {
  writeSide(p, w.number, w.question, upperSide(p), p.QuestionEntry);
  writeAnswers(p, w);
  if (p.CorrectButton != 0) writeSide(p, w.number, p.CorrectButton, lowerSide(p), p.QuestionEntry);
  p.ui.setText(w.number, w.lessonField, p.LessonLine);
}

void toggleDisplay(program::Program& p, const AskingWindow& w) {
  switchDisplayMode(p);
  p.ui.setText(w.number, w.displayToggle, displayToggleCaption(p));
  applyAskingFonts(p, w);
  refreshAsking(p, w);
  p.ui.setFocus(w.number, w.question);
}

void toggleDirection(program::Program& p, const AskingWindow& w) {
  switchDirection(p);
  p.ui.setText(w.number, w.directionToggle, directionCaption(p));
  applyAskingFonts(p, w);
  refreshAsking(p, w);
  p.ui.setFocus(w.number, w.question);
}

}  // namespace trainer
