#include "trainer/review_window.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "core/files.h"
#include "core/text.h"
#include "lessons/lesson_file.h"
#include "lessons/lesson_sound.h"
#include "trainer/asking.h"
#include "trainer/entry_sides.h"
#include "trainer/recording.h"
#include "trainer/typed_answer.h"

namespace trainer {

using ui::ControlKind;

using namespace review;

namespace {

constexpr AskingWindow Review{ReviewWindow, QuestionButton, FirstAnswer, LastAnswer,
                              DisplayToggle, DirectionToggle, LessonField, PictureField, SkipButton};

std::string stemOf(int lesson) { return core::zeroPadded(lesson, 3); }

const progress::EntryRecord* recordOf(const program::Program& p, const lessons::LessonEntry& entry) {
  const auto found =
      p.LearnerProgress.records.find(progress::EntryKeyView{entry.thaiScript(), entry.nativeWord(lessons::German)});
  return found == p.LearnerProgress.records.end() ? nullptr : &found->second;
}

// The entries due still to answer: those in the queue and the question on screen until its
// first answer, or for good when it comes again.
void showCounts(program::Program& p) {
  const int due = static_cast<int>(p.ReviewQueue.size()) + (p.FirstTryTaken && !p.ReviewMissed ? 0 : 1);
  p.ui.setText(ReviewWindow, DueCountField, std::to_string(due));
  p.ui.setText(ReviewWindow, LearnedCountField, std::to_string(learnedCount(p)));
}

// Loads the item's lesson when another one is loaded; false when the entry cannot be asked
// any more (its lesson has gone, or no longer holds it, since the queue was made).
bool loadItem(program::Program& p, const program::ReviewItem& item) {
  const std::string stem = stemOf(item.lesson);
  if (!core::fileExists(lessons::lessonFileName(stem))) return false;
  if (p.LessonStem != stem) {
    p.LessonStem = stem;
    lessons::loadLesson(p);
  }
  p.LessonLine = p.LessonTitles[item.lesson];
  if (item.entry > p.entryCount) return false;
  const progress::EntryRecord* record = recordOf(p, p.LessonEntries[item.entry]);
  // A repeat is due tomorrow by its wrong answer, and asked all the same.
  return record && (item.repeat || progress::isDue(*record, p.Today));
}

// The first answer to the question on screen: recorded for a newly asked entry, counted for
// the summary, and a wrong one brings the entry back.
void firstAnswer(program::Program& p, progress::Outcome outcome) {
  if (p.FirstTryTaken) return;
  const bool right = outcome == progress::Outcome::Right;
  if (p.ReviewCurrent.repeat) {
    p.FirstTryTaken = true;
    p.ReviewRightAgain += right;
  } else {
    recordFirstTry(p, outcome);
    ++p.ReviewAsked;
    p.ReviewRightAtOnce += right;
  }
  p.ReviewMissed = !right;
}

// Leaves the question on screen for the next: one answered wrong comes again after a few
// others, until it is answered right once.
void moveOn(program::Program& p) {
  if (p.FirstTryTaken && p.ReviewMissed) {
    program::ReviewItem again = p.ReviewCurrent;
    again.repeat = true;
    p.ReviewQueue.insert(p.ReviewQueue.begin() + static_cast<std::ptrdiff_t>(std::min(RepeatGap, p.ReviewQueue.size())),
                         again);
  }
  showAskingPicture(p, Review, p.EmptyPicture, p.texts.txtSayOpenQuestion);
  nextReviewQuestion(p);
}

// What a typed answer is judged against: the side the answer buttons would show.
std::string expectedAnswer(const program::Program& p, AnswerKind& kind) {
  const lessons::LessonEntry& e = p.LessonEntries[p.QuestionEntry];
  const int group = std::max(lessons::languageGroup(p.UiLanguage), 0);
  if (lowerSide(p) == Side::Native) {
    kind = {AnswerKind::Native, group};
    return e.nativeWord(group);
  }
  if (showsThaiScript(p)) {
    kind = {AnswerKind::Thai, group};
    return e.thaiScript();
  }
  kind = {AnswerKind::Transcription, group};
  return e.phonetic(group);
}

void showExpected(program::Program& p, const std::string& verdict, const std::string& shown) {
  p.ui.setText(ReviewWindow, VerdictField, verdict);
  p.ui.setText(ReviewWindow, ExpectedField, shown);
  p.ui.setEnabled(ReviewWindow, ExpectedField, !shown.empty());
}

// The typed question: the question alone, with an empty field to answer in.
void composeTypedQuestion(program::Program& p, int q) {
  p.QuestionEntry = static_cast<std::uint8_t>(q);
  p.FirstTryTaken = false;
  p.CorrectButton = 0;
  writeSide(p, ReviewWindow, QuestionButton, upperSide(p), q);
  p.ui.setText(ReviewWindow, AnswerField, "");
  showExpected(p, "", "");
  p.ui.setText(ReviewWindow, LessonField, p.LessonLine);
}

void applyTypedFonts(program::Program& p) {
  p.ui.setFont(ReviewWindow, QuestionButton, sideFont(p, upperSide(p)));
  p.ui.setFont(ReviewWindow, AnswerField, sideFont(p, lowerSide(p)));
  p.ui.setFont(ReviewWindow, ExpectedField, sideFont(p, lowerSide(p)));
}

std::string said(const program::Program& p, const std::string& verdict) {
  return verdictSaid(p, ReviewWindow, verdict, {{DueGroup, DueCountField}, {LearnedGroup, LearnedCountField}});
}

void leaveReview(program::Program& p) { leaveFor(p, ReviewWindow, program::CmdStartPanel, p.open.startPanel); }

// A text shorter than eight bytes as one number, without reading past it.
std::uint64_t shortTail(const char* text, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + n - 4, 4);
    return std::uint64_t{first} << 32 | last;
  }
  if (n == 0) return 0;
  const auto byte = [text](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(text[i])}; };
  return byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
}

// A record's name as a number, for a table that finds records by name; eight bytes at a time.
std::uint64_t nameHash(progress::EntryKeyView key) {
  constexpr std::uint64_t Odd = 0x9E3779B97F4A7C15u;
  std::uint64_t h = 0;
  for (const std::string_view text : {key.thai, key.german}) {
    const std::size_t n = text.size();
    std::uint64_t last;
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, 8);
        h = (h ^ eight) * Odd;
        h ^= h >> 29;
      }
      // The last eight bytes, which may overlap those before.
      std::memcpy(&last, text.data() + n - 8, 8);
    } else {
      last = shortTail(text.data(), n);
    }
    // The length tells "ab" + "c" from "a" + "bc".
    h = (h ^ last ^ (std::uint64_t{n} << 56)) * Odd;
    h ^= h >> 32;
  }
  return h;
}

bool sameName(const progress::EntryKey& a, progress::EntryKeyView b) { return a.thai == b.thai && a.german == b.german; }

}  // namespace

void refreshReviewLessons(program::Program& p) {
  std::vector<program::ReviewLesson>& lessons = p.ReviewLessons;
  bool changed = false;
  int n = 1;
  for (; n <= 255; ++n) {
    const std::string stem = stemOf(n);
    const bool known = lessons.size() >= static_cast<std::size_t>(n);
    // A lesson read before is read again only when its file changed; one not read yet is
    // opened at once, and the open file gives its stamp.
    if (known && lessons[n - 1].stamp == core::fileStamp(lessons::lessonFileName(stem))) continue;
    auto file = lessons::openLessonFile(stem, lessons::MaxEntries + 1);
    if (!file && errno == ENOENT) break;
    if (!known) lessons.emplace_back();
    changed = true;
    program::ReviewLesson& lesson = lessons[n - 1];
    // A lesson that cannot be read has nothing to review; choosing it says why.
    lesson = {file ? file->stamp() : core::fileStamp(lessons::lessonFileName(stem)), {}, {}};
    // The Thai script and the German word name the record and end the lesson.
    if (file) lessons::readEntryKeys(*file, lesson.names, lesson.ends);
  }
  if (lessons.size() >= static_cast<std::size_t>(n)) {
    lessons.resize(n - 1);
    changed = true;
  }
  if (changed) p.DueCount = -1;
}

void forEachRecord(const program::Program& p,
                   const std::function<void(int lesson, int entry, const progress::EntryRecord&)>& f, bool onlyDue) {
  // The records asked for, found by name through a table of open addressing (a record's place
  // plus one, 0 for a free slot, at most half full), and every word of the lessons looked up
  // in it once: the due records alone are a small table, and no word is copied.
  struct Match {
    const progress::EntryKey* key;
    const progress::EntryRecord* record;
    std::uint64_t hash;
    int lesson = 0, entry = 0;
  };
  std::vector<Match> matches;
  for (const auto& [key, record] : p.LearnerProgress.records)
    if (!onlyDue || progress::isDue(record, p.Today)) matches.push_back({&key, &record, nameHash({key.thai, key.german})});
  if (matches.empty()) return;
  std::vector<std::uint32_t> slots(std::bit_ceil(2 * matches.size()), 0);
  const std::size_t mask = slots.size() - 1;
  // Keys are unique in the records: each goes into the first free slot.
  for (std::size_t m = 0; m < matches.size(); ++m) {
    std::size_t at = matches[m].hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = static_cast<std::uint32_t>(m + 1);
  }
  for (std::size_t k = 0; k < p.ReviewLessons.size(); ++k) {
    const program::ReviewLesson& lesson = p.ReviewLessons[k];
    for (int i = 1; i <= lesson.entries(); ++i) {
      const progress::EntryKeyView key = lesson.key(i);
      const std::uint64_t hash = nameHash(key);
      for (std::size_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask) {
        Match& m = matches[slots[at] - 1];
        if (m.hash != hash || !sameName(*m.key, key)) continue;
        // A word in two lessons has one record, asked where the word first appears.
        if (m.lesson == 0) {
          m.lesson = static_cast<int>(k + 1);
          m.entry = i;
        }
        break;
      }
    }
  }
  for (const Match& m : matches)
    if (m.lesson != 0) f(m.lesson, m.entry, *m.record);
}

std::vector<program::ReviewItem> dueEntries(program::Program& p) {
  refreshReviewLessons(p);
  std::vector<program::ReviewItem> due;
  forEachRecord(
      p, [&](int lesson, int entry, const progress::EntryRecord& record) { due.push_back({record.due, lesson, entry}); },
      true);
  std::sort(due.begin(), due.end(), [](const program::ReviewItem& a, const program::ReviewItem& b) {
    return std::tie(a.due, a.lesson, a.entry) < std::tie(b.due, b.lesson, b.entry);
  });
  p.DueCount = static_cast<int>(due.size());
  p.DueCountDay = p.Today;
  return due;
}

int dueCount(program::Program& p) {
  refreshReviewLessons(p);
  if (p.DueCount >= 0 && p.DueCountDay == p.Today) return p.DueCount;
  int due = 0;
  forEachRecord(p, [&due](int, int, const progress::EntryRecord&) { ++due; }, true);
  p.DueCount = due;
  p.DueCountDay = p.Today;
  return due;
}

void followAnswer(program::Program& p, const progress::EntryKey& key, bool wasDue, bool nowDue) {
  if (p.DueCount < 0 || wasDue == nowDue || p.DueCountDay != p.Today) return;
  // The entry answered is of the lesson loaded, whose words the count knows as the review last
  // read its file; when that file has changed since (or lies beyond the lessons it read), the
  // word may be none of them, and the next panel opening counts again.
  const int n = std::atoi(p.LessonStem.c_str());
  if (n >= 1 && n <= static_cast<int>(p.ReviewLessons.size())) {
    const program::ReviewLesson& lesson = p.ReviewLessons[static_cast<std::size_t>(n - 1)];
    for (int i = 1; i <= lesson.entries(); ++i)
      if (sameName(key, lesson.key(i))) {
        p.DueCount += nowDue ? 1 : -1;
        return;
      }
  }
  p.DueCount = -1;
}

int learnedCount(const program::Program& p) {
  return static_cast<int>(std::count_if(p.LearnerProgress.records.begin(), p.LearnerProgress.records.end(),
                                        [](const auto& r) { return r.second.box == progress::TopBox; }));
}

void openReviewWindow(program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  const AskingLayout l = askingLayout(p.W, p.H);
  std::vector<ui::ControlRow> rows = {
      {QuestionGroup, ControlKind::Group, t.txtQuestionLabel, l.questionGroup},
      {QuestionButton, ControlKind::Button, "", l.question},
      {AnswerGroup, ControlKind::Group, t.txtAnswerLabel, l.answerGroup},
  };
  if (p.ReviewTyped) {
    const ui::Rect& a = l.answers[1];
    rows.push_back({AnswerField, ControlKind::Edit, "", l.answers[0]});
    rows.push_back({CheckButton, ControlKind::Button, t.txtCheckAnswer, {a.x, a.y + a.h / 4, a.w / 3, a.h}});
    rows.push_back({VerdictField, ControlKind::Static, "", l.answers[3]});
    // A button, so that the word shown can be heard again (and its Thai marks stand clear).
    rows.push_back({ExpectedField, ControlKind::Button, "", l.answers[4]});
  } else {
    for (int k = 1; k <= 8; ++k) rows.push_back({FirstAnswer - 1 + k, ControlKind::Button, "", l.answers[k - 1]});
  }
  // No lesson to load: the leave button moves up to its place.
  const ui::Rect leave = {l.bottom[4].x, l.bottom[5].y, l.bottom[5].w, l.bottom[5].h};
  const ui::ControlRow rest[] = {
      {SkipButton, ControlKind::Button, " &> ", l.bottom[0]},
      {DisplayToggle, ControlKind::Button, displayToggleCaption(p), l.bottom[1]},
      {DirectionToggle, ControlKind::Button, directionCaption(p), l.bottom[2]},
      {SolutionButton, ControlKind::Button, t.txtSolution, l.bottom[3]},
      {Leave, ControlKind::Button, t.txtExitButton, leave},
      {DueGroup, ControlKind::Group, t.txtDueLabel, l.leftCountGroup},
      {DueCountField, ControlKind::Static, "", l.leftCount},
      {LearnedGroup, ControlKind::Group, t.txtLearnedLabel, l.rightCountGroup},
      {LearnedCountField, ControlKind::Static, "", l.rightCount},
      {LessonGroup, ControlKind::Group, t.txtQuizLessonLabel, l.lessonGroup},
      {LessonField, ControlKind::Static, "", l.lessonField},
      {PictureField, ControlKind::Picture, "", l.picture},
      {AnswerModeToggle, ControlKind::Button, p.ReviewTyped ? t.txtChooseAnswers : t.txtTypeAnswers,
       {l.bottom[5].x, l.bottom[5].y, l.bottom[5].w, l.bottom[5].h}},
  };
  for (const ui::ControlRow& r : rest) rows.push_back(r);
  openAskingWindow(p, Review, t.txtReviewTitle, rows);
  if (p.ReviewTyped) {
    p.ui.setSpokenName(ReviewWindow, AnswerField, texts::spokenText(core::trim(t.txtAnswerLabel)));
    // Enter in the field checks the answer, as the learner expects after typing it.
    p.ui.setEnterButton(ReviewWindow, AnswerField, CheckButton);
  }
}

void enterReview(program::Program& p) {
  // The entry tables may not hold LessonStem's lesson (the dictionary speaks a hit by setting
  // the stem alone), so the first question loads its lesson in any case.
  p.LessonStem.clear();
  p.ReviewAsked = p.ReviewRightAtOnce = p.ReviewRightAgain = 0;
  openReviewWindow(p);
  if (p.ReviewTyped) applyTypedFonts(p);
  else applyAskingFonts(p, Review);
  nextReviewQuestion(p);
}

void nextReviewQuestion(program::Program& p) {
  p.ReviewSolutionShown = false;
  p.ReviewMissed = false;
  p.ReviewAwaitingNext = false;
  while (!p.ReviewQueue.empty()) {
    const program::ReviewItem item = p.ReviewQueue.front();
    p.ReviewQueue.erase(p.ReviewQueue.begin());
    if (!loadItem(p, item)) continue;
    p.ReviewCurrent = item;
    if (p.ReviewTyped) composeTypedQuestion(p, item.entry);
    else composeQuestion(p, Review, item.entry);
    showCounts(p);
    return;
  }
  p.ui.alert(ui::Information, p.ReviewAsked > 0 ? reviewSummary(p) : p.texts.txtNothingDue);
  leaveReview(p);
}

std::string dateText(progress::Day day, const std::string& uiLanguage) {
  const std::string iso = progress::dayText(day);  // YYYY-MM-DD
  return shortDateText(day, uiLanguage) + (uiLanguage == "D" ? "" : uiLanguage == "NL" ? "-" : "/") + iso.substr(0, 4);
}

std::string shortDateText(progress::Day day, const std::string& uiLanguage) {
  const std::string iso = progress::dayText(day);
  const std::string d = iso.substr(8, 2), m = iso.substr(5, 2);
  if (uiLanguage == "NL") return d + "-" + m;
  if (uiLanguage == "D") return d + "." + m + ".";
  return d + "/" + m;
}

std::string reviewSummary(const program::Program& p) {
  const texts::InterfaceTexts& t = p.texts;
  std::string summary = texts::withValues(t.txtReviewSummary, {std::to_string(p.ReviewAsked), std::to_string(p.ReviewRightAtOnce),
                                                    std::to_string(p.ReviewRightAgain)});
  // The next day with entries due, and how many are due then.
  std::optional<progress::Day> next;
  int count = 0;
  for (const auto& [key, record] : p.LearnerProgress.records) {
    if (record.due <= p.Today) continue;
    if (!next || record.due < *next) next = record.due, count = 0;
    count += record.due == *next;
  }
  summary += " ";
  summary += next ? texts::withValues(t.txtReviewNext, {dateText(*next, p.UiLanguage), std::to_string(count)}) : t.txtReviewNoneLater;
  return summary;
}

std::string judgeReviewAnswer(program::Program& p, int button) {
  if (button != p.CorrectButton) {
    // Due again tomorrow; the question stays for another try.
    p.ui.beep();
    firstAnswer(p, progress::Outcome::Wrong);
    showCounts(p);
    showAskingPicture(p, Review, p.WrongPicture, p.texts.txtSayWrong);
    return said(p, p.texts.txtSayWrong);
  }
  firstAnswer(p, progress::Outcome::Right);
  std::string verdict;
  if (!p.ReviewSolutionShown) {
    showCounts(p);
    showAskingPicture(p, Review, p.RightPicture, p.texts.txtSayRight);
    verdict = said(p, p.texts.txtSayRight);
    p.ui.pause(RightAnswerPauseMs);
  }
  moveOn(p);
  return verdict;
}

std::string checkTypedAnswer(program::Program& p) {
  if (p.ReviewAwaitingNext) {
    moveOn(p);
    return {};
  }
  const std::string typed = p.ui.text(ReviewWindow, AnswerField);
  if (core::trim(typed).empty() || p.QuestionEntry == 0) return {};
  AnswerKind kind;
  const std::string expected = expectedAnswer(p, kind);
  const TypedVerdict v = judgeTypedAnswer(typed, expected, kind);
  if (v.match == TypedMatch::Wrong) {
    p.ui.beep();
    firstAnswer(p, progress::Outcome::Wrong);
    showExpected(p, p.texts.txtSayWrong, v.shown);
    showCounts(p);
    showAskingPicture(p, Review, p.WrongPicture, p.texts.txtSayWrong);
    return said(p, p.texts.txtSayWrong);
  }
  // Nearly right counts as right: the learner knew the word and sees what to mend.
  firstAnswer(p, progress::Outcome::Right);
  showCounts(p);
  showAskingPicture(p, Review, p.RightPicture, p.texts.txtSayRight);
  if (v.match == TypedMatch::Almost) {
    showExpected(p, p.texts.txtAlmostRight, v.shown);
    p.ReviewAwaitingNext = true;
    return said(p, p.texts.txtAlmostRight);
  }
  const std::string verdict = said(p, p.texts.txtSayRight);
  showExpected(p, p.texts.txtSayRight, v.shown);
  if (!p.ReviewSolutionShown) p.ui.pause(RightAnswerPauseMs);
  moveOn(p);
  return verdict;
}

void handleReviewEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) {
    leaveReview(p);
    return;
  }
  if (e.kind != ui::EventKind::Command) return;
  const int id = e.control;
  if (id >= FirstAnswer && id <= LastAnswer) {
    const std::string verdict = judgeReviewAnswer(p, id);
    p.ui.setFocus(ReviewWindow, QuestionButton);
    if (!verdict.empty()) p.ui.announce(ReviewWindow, verdict);
    return;
  }
  switch (id) {
    case Leave: leaveReview(p); break;
    case QuestionButton:
    case ExpectedField: lessons::playClip(p, p.QuestionEntry); break;
    case SkipButton:
      // A question not answered yet stays due and comes again after the others.
      if (!p.FirstTryTaken) p.ReviewQueue.push_back(p.ReviewCurrent);
      moveOn(p);
      p.ui.setFocus(ReviewWindow, p.ReviewTyped ? AnswerField : QuestionButton);
      break;
    case DisplayToggle:
    case DirectionToggle:
      if (p.ReviewTyped) {
        if (id == DisplayToggle) switchDisplayMode(p);
        else switchDirection(p);
        p.ui.setText(ReviewWindow, DisplayToggle, displayToggleCaption(p));
        p.ui.setText(ReviewWindow, DirectionToggle, directionCaption(p));
        applyTypedFonts(p);
        writeSide(p, ReviewWindow, QuestionButton, upperSide(p), p.QuestionEntry);
        p.ui.setFocus(ReviewWindow, AnswerField);
      } else if (id == DisplayToggle) {
        toggleDisplay(p, Review);
      } else {
        toggleDirection(p, Review);
      }
      break;
    case SolutionButton:
      // Needing the solution counts as not knowing the entry.
      firstAnswer(p, progress::Outcome::Wrong);
      p.ReviewSolutionShown = true;
      showCounts(p);
      showAskingPicture(p, Review, p.EmptyPicture, p.texts.txtSayOpenQuestion);
      if (p.ReviewTyped) {
        AnswerKind kind;
        showExpected(p, "", core::trim(expectedAnswer(p, kind)));
        p.ui.setFocus(ReviewWindow, AnswerField);
      } else {
        p.ui.setFocus(ReviewWindow, p.CorrectButton);
      }
      break;
    case CheckButton: {
      const std::string verdict = checkTypedAnswer(p);
      if (p.CommandWord == program::CmdReview) p.ui.setFocus(ReviewWindow, AnswerField);
      if (!verdict.empty()) p.ui.announce(ReviewWindow, verdict);
      break;
    }
    case AnswerModeToggle: {
      // The same question, answered the other way: the window is built anew around it.
      p.ReviewTyped = !p.ReviewTyped;
      openReviewWindow(p);
      if (p.ReviewTyped) {
        applyTypedFonts(p);
        const bool taken = p.FirstTryTaken;
        composeTypedQuestion(p, p.QuestionEntry);
        p.FirstTryTaken = taken;
      } else {
        applyAskingFonts(p, Review);
        const bool taken = p.FirstTryTaken;
        composeQuestion(p, Review, p.QuestionEntry);
        p.FirstTryTaken = taken;
      }
      p.ReviewAwaitingNext = false;
      showCounts(p);
      p.ui.setFocus(ReviewWindow, AnswerModeToggle);
      break;
    }
    default: break;
  }
}

}  // namespace trainer
