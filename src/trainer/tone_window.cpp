#include "trainer/tone_window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "lessons/lesson_sound.h"
#include "pitch/recording.h"
#include "tones/tones.h"
#include "trainer/asking.h"
#include "trainer/recording.h"
#include "trainer/tone_models.h"

namespace trainer {

using ui::ControlKind;
using namespace tone;

namespace {

std::string stemOf(int lesson) { return core::zeroPadded(lesson, 3); }

const std::string& toneName(const program::Program& p, int t) {
  const std::string* names[] = {&p.texts.txtToneMid, &p.texts.txtToneLow, &p.texts.txtToneFalling,
                                &p.texts.txtToneHigh, &p.texts.txtToneRising};
  return *names[t];
}

// The colour each tone is drawn in, wherever it is drawn alone.
constexpr int ToneColours[tones::ToneCount] = {ui::PlotBlue, ui::PlotPurple, ui::PlotRed, ui::PlotOrange,
                                               ui::PlotGreen};

// The whole record of an item, read from its lesson when it is shown; fields trimmed.
lessons::LessonEntry readItem(const program::ToneItem& item) {
  lessons::LessonEntry entry;
  auto file = lessons::openLessonFile(stemOf(item.lesson));
  lessons::Record record;
  if (!file || !file->readRecord(item.entry, record)) return entry;
  for (int f = 0; f < lessons::LessonEntry::FieldCount; ++f) entry.field[f] = core::trim(record[f]);
  return entry;
}

void playItem(program::Program& p, const program::ToneItem& item) {
  p.LessonStem = stemOf(item.lesson);
  lessons::loadSoundIndex(p);
  lessons::playClip(p, item.entry);
}

struct Layout {
  ui::Rect window;
  ui::Rect exerciseGroup, nameOption, setOption, sayOption, rightGroup, rightField, wrongGroup, wrongField;
  ui::Rect questionGroup, hear, next, hearAll, leave, thaiField, wordField;
  std::array<ui::Rect, 5> contours, answers, words;
  ui::Rect shownGroup, shownPlot, confusionGroup, confusionPlot, picture;
  // Exercise 3 puts the record button where "hear all" is, the word in fields of its own
  // (a phrase is longer than a syllable), its plot where the answers are, the grid beside it
  // as high, and the verdict with the message line below both.
  ui::Rect sayThaiField, sayWordField, sayGroup, sayPlot, sayConfusionGroup, sayConfusionPlot, verdictGroup,
      verdictField, messageField;
};

// Laid out from the screen as the review is: nearly its whole width and seven eighths of its
// height, in bands from the top: the exercise and the counts, the question, then the five
// answers one above the other (each with its contour before it and, in the second exercise,
// its word's transcription and translation after it) beside the grid of all answers, and
// at the bottom the picture of the last answer and its contours.
Layout toneLayout(int W, int H) {
  const int w = static_cast<int>(W / 4.0 * 3.9), h = static_cast<int>(H / 4.0 * 3.5);
  const int bh = h / 14, band = h / 8, gap = 5;
  // What a group box's title takes at its top: what it holds stands below.
  const int title = bh / 2 + 4;
  Layout l;
  l.window = {(W - w) / 2, (H - h) / 2, w, h};
  const int inner = w - 20;
  const int exerciseW = inner * 13 / 20, countW = (inner - exerciseW - 2 * gap) / 2;
  const int optionW = (exerciseW - 40) / 3;
  l.exerciseGroup = {5, 5, exerciseW, band};
  l.nameOption = {15, 5 + title + (band - title - bh) / 2, optionW, bh};
  l.setOption = {15 + optionW + 10, l.nameOption.y, optionW, bh};
  l.sayOption = {15 + 2 * (optionW + 10), l.nameOption.y, optionW, bh};
  l.rightGroup = {5 + exerciseW + gap, 5, countW, band};
  l.rightField = {l.rightGroup.x + 10, 5 + title, countW - 20, band - title - 4};
  l.wrongGroup = {l.rightGroup.x + countW + gap, 5, countW, band};
  l.wrongField = {l.wrongGroup.x + 10, l.rightField.y, countW - 20, l.rightField.h};

  // The question's band holds two lines of the word's translation.
  const int qy = 5 + band + gap, qband = h / 7;
  const int buttonW = inner / 8;
  l.questionGroup = {5, qy, inner, qband};
  const int by = qy + title + (qband - title - bh) / 2;
  l.hear = {15, by, buttonW, bh};
  l.next = {15 + buttonW, by, buttonW / 2, bh};
  l.hearAll = {15 + buttonW + buttonW / 2, by, buttonW, bh};
  l.leave = {inner + 5 - 10 - buttonW, by, buttonW, bh};
  const int textX = l.hearAll.x + l.hearAll.w + 10, textW = l.leave.x - 10 - textX;
  l.thaiField = {textX, qy + title, textW / 4, qband - title - 4};
  l.wordField = {textX + textW / 4 + 5, qy + title, textW - textW / 4 - 5, qband - title - 4};

  // A row holds two lines of a word's translation.
  const int ay = qy + qband + gap, rowH = h / 11;
  const int answersW = inner * 11 / 20, contourW = answersW / 8, answerW = answersW * 7 / 25;
  for (int k = 0; k < 5; ++k) {
    const int y = ay + k * rowH;
    l.contours[k] = {5, y, contourW, rowH - 2};
    l.answers[k] = {5 + contourW + gap, y + (rowH - 2 - bh) / 2, answerW, bh};
    l.words[k] = {l.answers[k].x + answerW + gap, y, answersW - contourW - answerW - 2 * gap, rowH - 2};
  }
  const int answersH = 5 * rowH;
  l.confusionGroup = {5 + answersW + gap, ay, inner - answersW - gap, answersH};
  l.confusionPlot = {l.confusionGroup.x + 10, ay + title, l.confusionGroup.w - 20, answersH - title - 6};
  const int py = ay + answersH + gap;
  const int bottom = h - 30 - 5;  // the title bar takes what is left of the outer height
  const int ph = std::max(bottom - py, 40), picture = std::min(180, ph);
  l.shownGroup = {5, py, inner - picture - gap, ph};
  l.shownPlot = {15, py + title, inner - picture - gap - 20, ph - title - 6};
  l.picture = {inner + 5 - picture, py, picture, picture};

  l.sayThaiField = {textX, l.thaiField.y, textW * 2 / 5, l.thaiField.h};
  l.sayWordField = {textX + textW * 2 / 5 + 5, l.wordField.y, textW - textW * 2 / 5 - 5, l.wordField.h};
  // A row of the answers' height goes to the verdict: two lines of it and the message's one.
  const int sayH = answersH - rowH;
  // The plot a little wider than the answers, for its key of seven names.
  const int sayW = inner * 23 / 40;
  l.sayGroup = {5, ay, sayW, sayH};
  l.sayPlot = {13, ay + title, sayW - 16, sayH - title - 6};
  l.sayConfusionGroup = {5 + sayW + gap, ay, inner - sayW - gap, sayH};
  l.sayConfusionPlot = {l.sayConfusionGroup.x + 10, ay + title, l.sayConfusionGroup.w - 20, sayH - title - 6};
  const int vy = ay + sayH + gap, vh = bottom - vy, inside = vh - title - 6;
  l.verdictGroup = {5, vy, l.shownGroup.w, vh};
  l.verdictField = {15, vy + title, l.shownGroup.w - 20, inside * 2 / 3};
  l.messageField = {15, vy + title + inside * 2 / 3, l.shownGroup.w - 20, inside - inside * 2 / 3};
  return l;
}

// The tone answer buttons' captions: the key that presses them and the tone's name.
std::string answerCaption(const program::Program& p, int t) { return "&" + std::to_string(t + 1) + " " + toneName(p, t); }

ui::Plot contourPlot(const program::Program& p, int t) {
  ui::Plot plot;
  plot.xMin = 0, plot.xMax = 1, plot.yMin = 0.5, plot.yMax = 5.5;
  plot.series = {toneContour(t, ToneColours[t])};
  plot.summary = p.texts.txtSayContour + ": " + toneName(p, t);
  return plot;
}

ui::Plot emptyPlot() {
  ui::Plot plot;
  plot.xMin = 0, plot.xMax = 1, plot.yMin = 0.5, plot.yMax = 5.5;
  return plot;
}

// The right tone's contour, and beside it the chosen one's when it is another.
ui::Plot shownPlot(const program::Program& p, int right, int chosen) {
  ui::Plot plot = emptyPlot();
  const texts::InterfaceTexts& t = p.texts;
  // The key names the tones; their colours say which is right, as the group's title tells.
  plot.series.push_back(toneContour(right, ui::PlotGreen, toneName(p, right)));
  if (chosen != right) {
    ui::PlotSeries wrong = toneContour(chosen, ui::PlotRed, toneName(p, chosen));
    wrong.style = ui::PlotStyle::Dashed;
    plot.series.push_back(wrong);
  }
  plot.summary = t.txtSayRightTone + ": " + toneName(p, right) + ", " + t.txtSayChosenTone + ": " + toneName(p, chosen);
  return plot;
}

void showCounts(program::Program& p) {
  p.ui.setText(ToneWindow, RightField, std::to_string(p.ToneRightCount));
  p.ui.setText(ToneWindow, WrongField, std::to_string(p.ToneWrongCount));
}

const program::ToneItem& asked(const program::Program& p) {
  return p.ToneExercise == 3 ? p.ToneSayItems[p.ToneAsked] : p.ToneItems[p.ToneAsked];
}

// The item on answer button k: the tone's own in exercise 1, the set's k-th word in 2.
int toneOnButton(const program::Program& p, int k) {
  if (p.ToneExercise == 1) return k;
  return p.ToneItems[p.ToneSets[p.ToneSetAsked][k]].tone;
}

void showWord(program::Program& p, const lessons::LessonEntry& e, int thaiField, int wordField) {
  const int group = std::max(0, lessons::languageGroup(p.UiLanguage));
  p.ui.setText(ToneWindow, thaiField, e.thaiScript());
  p.ui.setText(ToneWindow, wordField, e.phonetic(group) + " - " + e.nativeWord(group));
}

// Exercise 1 shows the five tones, exercise 2 the words of the set asked.
void showAnswers(program::Program& p) {
  for (int k = 0; k < 5; ++k) {
    const int button = FirstAnswer + k;
    if (p.ToneExercise == 1) {
      p.ui.setFont(ToneWindow, button, ui::FontId::Ui);
      p.ui.setText(ToneWindow, button, answerCaption(p, k));
      p.ui.setSpokenName(ToneWindow, button, texts::spokenText(toneName(p, k)));
      p.ui.setEnabled(ToneWindow, button, true);
      p.ui.setText(ToneWindow, FirstWord + k, "");
      p.ui.showPlot(ToneWindow, FirstContour + k, contourPlot(p, k));
      continue;
    }
    const std::vector<int>& set = p.ToneSets[p.ToneSetAsked];
    const bool used = k < static_cast<int>(set.size());
    p.ui.setFont(ToneWindow, button, ui::FontId::Thai);
    p.ui.setEnabled(ToneWindow, button, used);
    p.ui.showPlot(ToneWindow, FirstContour + k, emptyPlot());
    if (!used) {
      p.ui.setText(ToneWindow, button, "");
      p.ui.setSpokenName(ToneWindow, button, "");
      p.ui.setText(ToneWindow, FirstWord + k, "");
      continue;
    }
    const lessons::LessonEntry e = readItem(p.ToneItems[set[k]]);
    const int group = std::max(0, lessons::languageGroup(p.UiLanguage));
    // The digit before the word presses it, as it presses a tone in the first exercise.
    p.ui.setText(ToneWindow, button, "&" + std::to_string(k + 1) + " " + e.thaiScript());
    p.ui.setSpokenName(ToneWindow, button,
                       core::toUtf8(e.thaiScript(), core::CodePage::Thai) + " (" + texts::spokenText(e.phonetic(group)) + ")");
    p.ui.setText(ToneWindow, FirstWord + k, e.phonetic(group) + " - " + e.nativeWord(group));
  }
}

// A scripted run learns what was asked without hearing it: the tone of every syllable.
void traceAndPlay(program::Program& p, const program::ToneItem& item) {
  std::string line = "tone " + std::to_string(item.lesson) + " " + std::to_string(item.entry);
  for (int t : itemTones(item)) line += std::string(" ") + tones::toneName(tones::AllTones[t]);
  program::traceLine(p, line);
  playItem(p, item);
}

const pitch::Utterance* modelOf(program::Program& p, const program::ToneItem& item) {
  return toneModel(p, item, static_cast<int>(itemTones(item).size()));
}

void nextSayQuestion(program::Program& p);

void leaveToneTrainer(program::Program& p) {
  // The microphone is open only while exercise 3 is on screen.
  p.ToneRecording.reset();
  leaveFor(p, ToneWindow, program::CmdStartPanel, p.open.startPanel);
}

int weightedPick(program::Program& p, const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  int r = p.random(total);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return static_cast<int>(i);
    r -= weights[i];
  }
  return -1;
}

}  // namespace

namespace {

std::vector<program::ToneItem> itemsOf(std::size_t mostSyllables) {
  std::vector<program::ToneItem> items;
  std::set<std::string> seen;
  auto entries = std::make_unique<std::array<lessons::LessonEntry, 101>>();
  for (int n = 1; n <= 255; ++n) {
    const std::string stem = stemOf(n);
    if (!core::fileExists(lessons::lessonFileName(stem))) break;
    // A lesson that cannot be read has no words to ask; choosing it says why.
    auto file = lessons::openLessonFile(stem);
    if (!file) continue;
    // The Thai script and the German transcription are all the tones need.
    const int count = lessons::readEntries(*file, *entries, 3);
    for (int i = 1; i <= count; ++i) {
      const std::string thai = core::trim((*entries)[i].thaiScript());
      const std::string phonetic = core::trim((*entries)[i].phonetic(lessons::German));
      const tones::EntryTones t = tones::entryTones(thai, phonetic);
      if (thai.empty() || t.tones.empty() || t.tones.size() > mostSyllables || !seen.insert(thai).second) continue;
      program::ToneItem item{n, i, tones::toneIndex(t.tones[0]), tones::toneFreeKey(phonetic), {}};
      for (std::size_t k = 1; k < t.tones.size(); ++k) item.laterTones.push_back(tones::toneIndex(t.tones[k]));
      items.push_back(item);
    }
  }
  return items;
}

}  // namespace

std::vector<program::ToneItem> toneItems(const program::Program&) { return itemsOf(1); }
std::vector<program::ToneItem> sayItems(const program::Program&) { return itemsOf(3); }

std::vector<int> itemTones(const program::ToneItem& item) {
  std::vector<int> all = {item.tone};
  all.insert(all.end(), item.laterTones.begin(), item.laterTones.end());
  return all;
}

std::vector<std::vector<int>> toneSets(const std::vector<program::ToneItem>& items) {
  std::map<std::string, std::array<int, tones::ToneCount>> byKey;
  std::vector<std::string> order;  // keys in the order their first word was found
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [it, added] = byKey.try_emplace(items[i].key);
    if (added) it->second.fill(-1), order.push_back(items[i].key);
    if (it->second[items[i].tone] < 0) it->second[items[i].tone] = static_cast<int>(i);
  }
  std::vector<std::vector<int>> sets;
  for (const std::string& key : order) {
    std::vector<int> set;
    for (int index : byKey[key])
      if (index >= 0) set.push_back(index);
    if (set.size() >= 2) sets.push_back(set);
  }
  return sets;
}

int toneWeight(const progress::ToneCounts& counts, int tone) {
  int total = 0;
  for (int n : counts[tone]) total += n;
  const int wrong = total - counts[tone][tone];
  return 100 + static_cast<int>(400LL * (wrong + 1) / (total + 2));
}

int drawToneItem(program::Program& p) {
  std::vector<int> weights(tones::ToneCount, 0);
  for (const program::ToneItem& item : p.ToneItems) weights[item.tone] = toneWeight(p.LearnerProgress.tones, item.tone);
  const int t = weightedPick(p, weights);
  std::vector<int> ofTone;
  for (std::size_t i = 0; i < p.ToneItems.size(); ++i)
    if (p.ToneItems[i].tone == t) ofTone.push_back(static_cast<int>(i));
  return ofTone.empty() ? -1 : ofTone[p.random(static_cast<int>(ofTone.size()))];
}

int drawSayItem(program::Program& p) {
  std::vector<int> weights(tones::ToneCount, 0);
  for (const program::ToneItem& item : p.ToneSayItems)
    for (int t : itemTones(item)) weights[t] = toneWeight(p.LearnerProgress.said, t);
  const int t = weightedPick(p, weights);
  std::vector<int> withTone;
  for (std::size_t i = 0; i < p.ToneSayItems.size(); ++i) {
    const std::vector<int> all = itemTones(p.ToneSayItems[i]);
    if (std::find(all.begin(), all.end(), t) != all.end()) withTone.push_back(static_cast<int>(i));
  }
  return withTone.empty() ? -1 : withTone[p.random(static_cast<int>(withTone.size()))];
}

int drawToneSet(program::Program& p) {
  std::vector<int> weights;
  for (const std::vector<int>& set : p.ToneSets) {
    int sum = 0;
    for (int i : set) sum += toneWeight(p.LearnerProgress.tones, p.ToneItems[i].tone);
    weights.push_back(sum / static_cast<int>(set.size()));
  }
  return weightedPick(p, weights);
}

ui::PlotSeries toneContour(int tone, int colour, const std::string& label) {
  static const std::vector<ui::PlotPoint> contours[tones::ToneCount] = {
      {{0, 3}, {1, 3}},
      {{0, 2}, {1, 1}},
      {{0, 2}, {0.4, 4}, {1, 1}},
      {{0, 4}, {1, 5}},
      {{0, 2}, {0.45, 1}, {1, 4}},
  };
  return {ui::PlotStyle::Line, colour, label, contours[tone]};
}

ui::Plot confusionPlot(const program::Program& p) {
  // Exercise 3 shows what the learner's voice gave for each tone, the others what was heard.
  const progress::ToneCounts& counts = p.ToneExercise == 3 ? p.LearnerProgress.said : p.LearnerProgress.tones;
  ui::Plot plot;
  plot.columns = plot.rows = tones::ToneCount;
  std::string summary;
  for (int asked = 0; asked < tones::ToneCount; ++asked) {
    plot.rowLabels.push_back(toneName(p, asked));
    plot.columnLabels.push_back(std::to_string(asked + 1));
    int total = 0;
    for (int n : counts[asked]) total += n;
    for (int heard = 0; heard < tones::ToneCount; ++heard) {
      const int n = counts[asked][heard];
      plot.cells.push_back({total ? static_cast<double>(n) / total : 0.0, heard == asked ? ui::PlotGreen : ui::PlotRed,
                            n ? std::to_string(n) : ""});
    }
    if (total) summary += (summary.empty() ? "" : "; ") + toneName(p, asked) + " " +
                          std::to_string(counts[asked][asked]) + "/" + std::to_string(total);
  }
  plot.summary = p.texts.txtSayAnswered + ": " + (summary.empty() ? "0" : summary);
  return plot;
}

void openToneWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const Layout l = toneLayout(p.W, p.H);
  const bool saying = p.ToneExercise == 3;
  p.ui.fillBackdrop();
  p.ui.createWindow(ToneWindow, t.txtToneTitle, l.window);
  std::vector<ui::ControlRow> rows;
  // The answers first: the window opens with the focus on the first, for the digits and
  // arrows. (The record button stands inside the question's group, so it comes after it: a
  // group box made later would lie over it and take its clicks.)
  if (!saying) {
    for (int k = 0; k < 5; ++k) {
      rows.push_back({FirstContour + k, ControlKind::Plot, "", l.contours[k]});
      rows.push_back({FirstAnswer + k, ControlKind::Button, "", l.answers[k]});
      rows.push_back({FirstWord + k, ControlKind::Static, "", l.words[k]});
    }
  }
  const ui::ControlRow top[] = {
      {ExerciseGroup, ControlKind::Group, t.txtToneExerciseLabel, l.exerciseGroup},
      {NameOption, ControlKind::Radio, t.txtToneNameExercise, l.nameOption},
      {SetOption, ControlKind::Radio, t.txtToneSetExercise, l.setOption},
      {SayOption, ControlKind::Radio, t.txtToneSayExercise, l.sayOption},
      {RightGroup, ControlKind::Group, t.txtCorrectLabel, l.rightGroup},
      {RightField, ControlKind::Static, "", l.rightField},
      {WrongGroup, ControlKind::Group, t.txtWrongLabel, l.wrongGroup},
      {WrongField, ControlKind::Static, "", l.wrongField},
      {QuestionGroup, ControlKind::Group, t.txtToneWordLabel, l.questionGroup},
      {HearButton, ControlKind::Button, t.txtToneHearAgain, l.hear},
      {NextButton, ControlKind::Button, " &> ", l.next},
  };
  for (const ui::ControlRow& r : top) rows.push_back(r);
  rows.push_back(saying ? ui::ControlRow{RecordButton, ControlKind::Button, t.txtToneRecord, l.hearAll}
                       : ui::ControlRow{HearAllButton, ControlKind::Button, t.txtToneHearAll, l.hearAll});
  const ui::ControlRow question[] = {
      {ThaiField, ControlKind::Static, "", saying ? l.sayThaiField : l.thaiField},
      {WordField, ControlKind::Static, "", saying ? l.sayWordField : l.wordField},
      {Leave, ControlKind::Button, t.txtExitButton, l.leave},
  };
  for (const ui::ControlRow& r : question) rows.push_back(r);
  if (saying) {
    const ui::ControlRow say[] = {
        {SayGroup, ControlKind::Group, t.txtToneSayLabel, l.sayGroup},
        {SayPlot, ControlKind::Plot, "", l.sayPlot},
        {VerdictGroup, ControlKind::Group, t.txtToneVerdictLabel, l.verdictGroup},
        {VerdictField, ControlKind::Static, "", l.verdictField},
        {MessageField, ControlKind::Static, "", l.messageField},
    };
    for (const ui::ControlRow& r : say) rows.push_back(r);
  } else {
    rows.push_back({ShownGroup, ControlKind::Group, t.txtToneShownLabel, l.shownGroup});
    rows.push_back({ShownPlot, ControlKind::Plot, "", l.shownPlot});
  }
  const ui::ControlRow bottom[] = {
      {ConfusionGroup, ControlKind::Group, saying ? t.txtToneSaidLabel : t.txtToneConfusionLabel,
       saying ? l.sayConfusionGroup : l.confusionGroup},
      {ConfusionPlot, ControlKind::Plot, "", saying ? l.sayConfusionPlot : l.confusionPlot},
      {PictureField, ControlKind::Picture, "", l.picture},
  };
  for (const ui::ControlRow& r : bottom) rows.push_back(r);
  p.ui.addControls(ToneWindow, rows);
  p.ui.setSpokenName(ToneWindow, NextButton, texts::spokenText(t.txtSayNextQuestion));
  p.ui.showWindow(ToneWindow);
  for (const ui::ControlRow& r : rows)
    if (r.id != ThaiField && r.id != PictureField) p.ui.setFont(ToneWindow, r.id, ui::FontId::Ui);
  p.ui.setFont(ToneWindow, ThaiField, ui::FontId::Thai);
  const int options[] = {NameOption, SetOption, SayOption};
  p.ui.setChecked(ToneWindow, options[p.ToneExercise - 1], true);
  p.WrongPicture = loadPicture("FALSCH.BMP");
  p.RightPicture = loadPicture("RICHTIG.BMP");
  p.EmptyPicture = loadPicture("LEER.BMP");
  showCounts(p);
  p.ui.showPlot(ToneWindow, ConfusionPlot, confusionPlot(p));
  // The microphone is opened when the exercise starts and closed when it ends; without one,
  // the window says so on its one line and the other exercises go on as ever.
  if (!saying) {
    p.ToneRecording.reset();
    return;
  }
  if (!p.ToneRecording) p.ToneRecording = std::make_unique<pitch::Recording>(p.microphone);
  if (!p.ToneRecording->open()) {
    p.ui.setText(ToneWindow, MessageField, t.txtNoMicrophone);
    program::traceLine(p, "say microphone none");
  }
}

void enterToneTrainer(program::Program& p) {
  std::vector<core::FileStamp> stamps;
  for (int n = 1; n <= 255; ++n) {
    stamps.push_back(core::fileStamp(lessons::lessonFileName(stemOf(n))));
    if (stamps.back().size < 0) break;
  }
  if (stamps != p.ToneLessonStamps) {
    p.ToneItems = toneItems(p);
    p.ToneSayItems = sayItems(p);
    p.ToneSets = toneSets(p.ToneItems);
    p.ToneLessonStamps = stamps;
  }
  p.ToneRightCount = p.ToneWrongCount = 0;
  if (p.ToneExercise == 2 && p.ToneSets.empty()) p.ToneExercise = 1;
  // Lessons of phrases alone can still be said, though no word of one syllable can be heard.
  const bool onlySaying = p.ToneItems.empty() && !p.ToneSayItems.empty();
  if (onlySaying) p.ToneExercise = 3;
  openToneWindow(p);
  if (onlySaying) {
    p.ui.setEnabled(ToneWindow, NameOption, false);
    p.ui.setEnabled(ToneWindow, SetOption, false);
  }
  if (p.ToneSayItems.empty()) {
    // Nothing to ask: say so in the window, whose answers stay disabled.
    p.ToneAsked = -1;
    for (int k = 0; k < 5; ++k) p.ui.setEnabled(ToneWindow, FirstAnswer + k, false);
    for (int id : {HearButton, NextButton, HearAllButton, NameOption, SetOption, SayOption, RecordButton})
      p.ui.setEnabled(ToneWindow, id, false);
    p.ui.setText(ToneWindow, WordField, p.texts.txtNoTonedEntry);
    ui::Plot nothing;
    nothing.summary = p.texts.txtNoTonedEntry;
    p.ui.showPlot(ToneWindow, ConfusionPlot, nothing);
    p.ui.alert(ui::Information, p.texts.txtNoTonedEntry);
    p.ui.setFocus(ToneWindow, Leave);
    return;
  }
  nextToneQuestion(p);
}

void nextToneQuestion(program::Program& p) {
  p.ToneAnswered = false;
  if (p.ToneExercise == 3) {
    nextSayQuestion(p);
    return;
  }
  if (p.ToneExercise == 2) {
    p.ToneSetAsked = drawToneSet(p);
    const std::vector<int>& set = p.ToneSets[p.ToneSetAsked];
    p.ToneAsked = set[p.random(static_cast<int>(set.size()))];
  } else {
    p.ToneAsked = drawToneItem(p);
  }
  showAnswers(p);
  p.ui.setText(ToneWindow, ThaiField, "");
  p.ui.setText(ToneWindow, WordField, "");
  p.ui.setEnabled(ToneWindow, HearAllButton, false);
  p.ui.showPlot(ToneWindow, ShownPlot, emptyPlot());
  p.ui.showPicture(ToneWindow, PictureField, p.EmptyPicture);
  p.ui.setSpokenName(ToneWindow, PictureField, texts::spokenText(p.texts.txtSayOpenQuestion));
  p.ui.setFocus(ToneWindow, FirstAnswer);
  traceAndPlay(p, asked(p));
}

void judgeToneAnswer(program::Program& p, int k) {
  if (p.ToneAsked < 0) return;
  const int right = asked(p).tone, chosen = toneOnButton(p, k);
  // Only the first answer counts; a later one shows its contour beside the right one.
  if (!p.ToneAnswered) {
    progress::recordToneAnswer(p.LearnerProgress, right, chosen);
    ++(chosen == right ? p.ToneRightCount : p.ToneWrongCount);
    p.ToneAnswered = true;
  }
  if (chosen != right) p.ui.beep();
  showCounts(p);
  const bool isRight = chosen == right;
  p.ui.showPicture(ToneWindow, PictureField, isRight ? p.RightPicture : p.WrongPicture);
  p.ui.setSpokenName(ToneWindow, PictureField, texts::spokenText(isRight ? p.texts.txtSayRight : p.texts.txtSayWrong));
  const ui::Plot shown = shownPlot(p, right, chosen);
  p.ui.showPlot(ToneWindow, ShownPlot, shown);
  p.ui.showPlot(ToneWindow, ConfusionPlot, confusionPlot(p));
  showWord(p, readItem(asked(p)), ThaiField, WordField);
  if (p.ToneExercise == 2) {
    // Each word of the set shows its contour, and all can be heard.
    const std::vector<int>& set = p.ToneSets[p.ToneSetAsked];
    for (std::size_t i = 0; i < set.size(); ++i)
      p.ui.showPlot(ToneWindow, FirstContour + static_cast<int>(i), contourPlot(p, p.ToneItems[set[i]].tone));
    p.ui.setEnabled(ToneWindow, HearAllButton, true);
  }
  p.ui.setFocus(ToneWindow, NextButton);
  // Once the focus has moved; a wrong answer is told the right tone and the one chosen, as
  // its picture says them.
  p.ui.announce(ToneWindow, verdictSaid(p, ToneWindow, isRight ? p.texts.txtSayRight : p.texts.txtSayWrong + ". " + shown.summary,
                                        {{RightGroup, RightField}, {WrongGroup, WrongField}}));
}

namespace {

// The plot's pitch range in semitones from the speaker's median: a tone moves the voice by
// up to about eight; what goes beyond is drawn at the edge.
constexpr double SayRange = 8;

// Points to the millisecond and the hundredth of a semitone: finer than a screen shows, and
// the trace stays readable.
ui::PlotPoint sayPoint(double seconds, double semitones) {
  return {std::round(seconds * 1000) / 1000, std::round(std::clamp(semitones, -SayRange, SayRange) * 100) / 100};
}

// Voiced frames as lines, a new one after every gap, at x = where(i) (skipped where it gives
// a negative value).
template <typename Where>
void contourSeries(std::vector<ui::PlotSeries>& out, const std::vector<pitch::PitchFrame>& frames, int colour,
                   const std::string& label, Where where) {
  bool labelled = false, open = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const double x = frames[i].voiced ? where(i) : -1;
    if (x < 0) {
      open = false;
      continue;
    }
    if (!open) {
      out.push_back({ui::PlotStyle::Line, colour, labelled ? "" : label, {}});
      labelled = open = true;
    }
    out.back().points.push_back(sayPoint(x, frames[i].semitones));
  }
}

// The span a syllable's shape is taken over, as the judge takes it: its rhyme.
std::pair<double, double> rhymeSeconds(const std::vector<pitch::PitchFrame>& frames, pitch::Span span) {
  const double from = frames[span.first].seconds, to = frames[span.end - 1].seconds;
  return {from + 0.3 * (to - from), from + 0.95 * (to - from)};
}

}  // namespace

ui::Plot sayPlot(const program::Program& p, const pitch::Utterance* model, const std::vector<pitch::PitchFrame>& learner,
                 const pitch::Verdict* verdict) {
  ui::Plot plot;
  plot.yMin = -SayRange, plot.yMax = SayRange;
  const bool withModel = model && !model->frames.empty();
  double end = withModel ? model->frames.back().seconds : 1.0;
  // Without a verdict the learner's voice stands from its first voiced frame under the
  // model's first: the alignment needs the whole of it.
  double shift = 0;
  const auto firstVoiced = [](const std::vector<pitch::PitchFrame>& frames) {
    for (const pitch::PitchFrame& f : frames)
      if (f.voiced) return f.seconds;
    return -1.0;
  };
  if (!verdict) {
    const double learnerStart = firstVoiced(learner), modelStart = withModel ? firstVoiced(model->frames) : 0.1;
    if (learnerStart >= 0) shift = std::max(modelStart, 0.0) - learnerStart;
    for (const pitch::PitchFrame& f : learner)
      if (f.voiced) end = std::max(end, f.seconds + shift);
  }
  plot.xMin = 0, plot.xMax = sayPoint(end, 0).x;

  // The guides: each tone's shape over each syllable's rhyme, about the model's mean there
  // (a level voice, where there is no model), so the contours can be read against them.
  std::vector<std::pair<double, double>> rhymes;
  std::vector<double> levels;
  if (withModel) {
    for (const pitch::Span& span : model->syllables) {
      rhymes.push_back(rhymeSeconds(model->frames, span));
      double sum = 0;
      int n = 0;
      for (std::size_t i = span.first; i < span.end; ++i)
        if (model->frames[i].voiced) sum += model->frames[i].semitones, ++n;
      levels.push_back(n ? sum / n : 0);
    }
  }
  if (rhymes.empty()) rhymes.push_back({0.3 * end, 0.95 * end}), levels.push_back(0);
  for (int t = 0; t < pitch::ToneCount; ++t)
    for (std::size_t k = 0; k < rhymes.size(); ++k) {
      ui::PlotSeries guide{ui::PlotStyle::Guide, ToneColours[t], k == 0 ? toneName(p, t) : "", {}};
      const pitch::Shape& shape = pitch::toneShape(t);
      for (int i = 0; i < pitch::ShapePoints; ++i)
        guide.points.push_back(
            sayPoint(rhymes[k].first + (rhymes[k].second - rhymes[k].first) * i / (pitch::ShapePoints - 1), levels[k] + shape[i]));
      plot.series.push_back(guide);
    }
  if (withModel)
    contourSeries(plot.series, model->frames, ui::PlotGrey, p.texts.txtToneModel,
                  [&](std::size_t i) { return model->frames[i].seconds; });
  const int colour = !verdict ? ui::PlotBlue : verdict->right() ? ui::PlotGreen : ui::PlotRed;
  if (verdict && withModel) {
    // Judged: each frame of a syllable where the model frame it was matched with stands.
    contourSeries(plot.series, learner, colour, p.texts.txtToneYou, [&](std::size_t i) {
      const std::size_t m = i < verdict->modelFrameOf.size() ? verdict->modelFrameOf[i] : pitch::Unaligned;
      return m == pitch::Unaligned || m >= model->frames.size() ? -1.0 : model->frames[m].seconds;
    });
  } else {
    contourSeries(plot.series, learner, colour, p.texts.txtToneYou,
                  [&](std::size_t i) { return learner[i].seconds + shift; });
  }
  plot.summary = p.texts.txtSayContour + ": " + (verdict ? verdictText(p, *verdict) : p.texts.txtToneModel);
  return plot;
}

std::string verdictText(const program::Program& p, const pitch::Verdict& verdict) {
  const texts::InterfaceTexts& t = p.texts;
  std::string text;
  for (std::size_t k = 0; k < verdict.syllables.size(); ++k) {
    const pitch::SyllableVerdict& s = verdict.syllables[k];
    if (k) text += "; ";
    if (verdict.syllables.size() > 1) text += std::to_string(k + 1) + ". ";
    text += toneName(p, s.expected) + ": " + t.txtToneYouSaid + " " + (s.heard < 0 ? t.txtToneTooShort : toneName(p, s.heard)) +
            " - " + (s.heard == s.expected ? t.txtSayRight : t.txtSayWrong);
  }
  return text + "; " + t.txtToneScore + " " + std::to_string(verdict.score);
}

namespace {

void nextSayQuestion(program::Program& p) {
  p.ToneAsked = drawSayItem(p);
  const program::ToneItem& item = asked(p);
  showWord(p, readItem(item), ThaiField, WordField);
  p.ui.setText(ToneWindow, VerdictField, "");
  if (p.ToneRecording && p.ToneRecording->state() == pitch::MicrophoneState::Ready)
    p.ui.setText(ToneWindow, MessageField, "");
  p.ui.showPlot(ToneWindow, SayPlot, sayPlot(p, modelOf(p, item), {}, nullptr));
  p.ui.showPicture(ToneWindow, PictureField, p.EmptyPicture);
  p.ui.setSpokenName(ToneWindow, PictureField, texts::spokenText(p.texts.txtSayOpenQuestion));
  p.ui.setFocus(ToneWindow, RecordButton);
  traceAndPlay(p, item);
}

const char* endWord(pitch::RecordingEnd end) {
  switch (end) {
    case pitch::RecordingEnd::Silence: return "silence";
    case pitch::RecordingEnd::SecondPress: return "press";
    case pitch::RecordingEnd::Longest: return "longest";
    case pitch::RecordingEnd::Gone: return "gone";
    case pitch::RecordingEnd::Going: break;
  }
  return "going";
}

// The verdict shown: the picture, the counts (the first recording of a word only, as only
// the first answer counts in the other exercises), the said counts in the progress.
void showVerdict(program::Program& p, const pitch::Verdict& v) {
  const bool right = v.right();
  if (!p.ToneAnswered) {
    for (const pitch::SyllableVerdict& s : v.syllables) progress::recordToneSaid(p.LearnerProgress, s.expected, s.heard);
    ++(right ? p.ToneRightCount : p.ToneWrongCount);
    p.ToneAnswered = true;
  }
  if (!right) p.ui.beep();
  showCounts(p);
  p.ui.setText(ToneWindow, VerdictField, verdictText(p, v));
  p.ui.showPicture(ToneWindow, PictureField, right ? p.RightPicture : p.WrongPicture);
  p.ui.setSpokenName(ToneWindow, PictureField, texts::spokenText(right ? p.texts.txtSayRight : p.texts.txtSayWrong));
  p.ui.showPlot(ToneWindow, ConfusionPlot, confusionPlot(p));
  p.ui.announce(ToneWindow, verdictSaid(p, ToneWindow, (right ? p.texts.txtSayRight : p.texts.txtSayWrong) + ". " + verdictText(p, v),
                                        {{RightGroup, RightField}, {WrongGroup, WrongField}}));
}

// The one line of what kept the recording from a verdict, told to a screen reader as well.
void showMessage(program::Program& p, const std::string& message) {
  p.ui.setText(ToneWindow, MessageField, message);
  p.ui.announce(ToneWindow, message);
}

}  // namespace

void recordSaid(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  if (p.ToneAsked < 0 || !p.ToneRecording) return;
  pitch::Recording& recording = *p.ToneRecording;
  // A microphone plugged in since the exercise began is found now.
  if (recording.state() != pitch::MicrophoneState::Ready) recording.open();
  if (!recording.start()) {
    showMessage(p, t.txtNoMicrophone);
    program::traceLine(p, "say microphone none");
    return;
  }
  const program::ToneItem& item = asked(p);
  const pitch::Utterance* model = modelOf(p, item);
  program::traceLine(p, "say start");
  p.ui.setText(ToneWindow, RecordButton, t.txtToneStop);
  p.ui.setText(ToneWindow, MessageField, t.txtToneListening);
  p.ui.setText(ToneWindow, VerdictField, "");
  // What the learner does meanwhile ends the recording; a press of the record button is only
  // that, anything else is handled once the verdict is shown.
  std::optional<ui::Event> meanwhile;
  std::size_t drawn = 0;
  while (recording.listen(20)) {
    if (recording.frames().size() != drawn) {
      drawn = recording.frames().size();
      p.ui.updatePlot(ToneWindow, SayPlot, sayPlot(p, model, recording.frames(), nullptr));
    }
    if (meanwhile) continue;
    if (std::optional<ui::Event> e = p.ui.pollEvent(); e && e->kind != ui::EventKind::Other) {
      meanwhile = e;
      recording.stop();
    }
  }
  program::traceLine(p, std::string("say end ") + endWord(recording.end()));
  p.ui.setText(ToneWindow, RecordButton, t.txtToneRecord);
  p.ui.setText(ToneWindow, MessageField, "");
  const pitch::Verdict v = recording.judge(model ? *model : pitch::Utterance{}, itemTones(item));
  if (recording.end() == pitch::RecordingEnd::Gone) {
    showMessage(p, t.txtMicrophoneGone);
    program::traceLine(p, "say verdict gone");
  } else if (v.hearing != pitch::Hearing::Voice) {
    const bool loud = v.hearing == pitch::Hearing::TooLoud;
    showMessage(p, loud ? t.txtTooLoud : t.txtNothingHeard);
    program::traceLine(p, std::string("say verdict ") + (loud ? "loud" : "nothing"));
  } else {
    std::string line = "say verdict voice " + std::to_string(v.score);
    for (const pitch::SyllableVerdict& s : v.syllables)
      line += " " + std::string(s.heard < 0 ? "-" : tones::toneName(tones::AllTones[s.heard]));
    program::traceLine(p, line);
    showVerdict(p, v);
  }
  const bool voice = v.hearing == pitch::Hearing::Voice && recording.end() != pitch::RecordingEnd::Gone;
  p.ui.showPlot(ToneWindow, SayPlot, sayPlot(p, model, voice ? recording.heard().frames : recording.frames(), voice ? &v : nullptr));
  if (meanwhile && !meanwhile->isCommand(RecordButton)) handleToneEvent(p, *meanwhile);
}

void handleToneEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveToneTrainer(p);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstAnswer && id < FirstAnswer + 5) {
    judgeToneAnswer(p, id - FirstAnswer);
    return;
  }
  switch (id) {
    case Leave: leaveToneTrainer(p); break;
    case HearButton:
      if (p.ToneAsked >= 0) playItem(p, asked(p));
      break;
    case NextButton:
      if (p.ToneAsked >= 0) nextToneQuestion(p);
      break;
    case HearAllButton:
      if (p.ToneExercise == 2 && p.ToneAnswered)
        for (int i : p.ToneSets[p.ToneSetAsked]) playItem(p, p.ToneItems[i]);
      break;
    case RecordButton:
      if (p.ToneExercise == 3) recordSaid(p);
      break;
    case NameOption:
    case SetOption:
    case SayOption: {
      const int exercise = id == NameOption ? 1 : id == SetOption ? 2 : 3;
      if (exercise == p.ToneExercise) break;
      if (exercise == 2 && p.ToneSets.empty()) {
        p.ui.alert(ui::Information, p.texts.txtNoToneSet);
        p.ui.setChecked(ToneWindow, SetOption, false);
        p.ui.setChecked(ToneWindow, p.ToneExercise == 3 ? SayOption : NameOption, true);
        break;
      }
      // Saying has a window of its own shape: it is built anew when the learner comes to it
      // or leaves it.
      const bool reshape = exercise == 3 || p.ToneExercise == 3;
      p.ToneExercise = exercise;
      if (reshape) openToneWindow(p);
      nextToneQuestion(p);
      break;
    }
    default: break;
  }
}

}  // namespace trainer
