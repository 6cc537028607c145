// The review (window 7): the entries that are due by the learner's progress, from all
// lessons, oldest due first, each asked as the quiz asks, with answers from its own lesson.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int ReviewWindow = 7;
// The review window's control ids, at the places of the quiz window's.
namespace review {
constexpr int QuestionGroup = 700, QuestionButton = 701, AnswerGroup = 702, FirstAnswer = 703, LastAnswer = 710;
constexpr int SkipButton = 711, DisplayToggle = 712, DirectionToggle = 713, SolutionButton = 714,
              Leave = ui::LeaveButton;
constexpr int DueGroup = 717, DueCountField = 718, LearnedGroup = 719, LearnedCountField = 720, LessonGroup = 721,
              LessonField = 722, PictureField = 723;
// Answers typed instead of chosen: in the answer group in place of the eight buttons; the
// expected answer shows on a button that says the word again.
constexpr int AnswerField = 724, CheckButton = 725, VerdictField = 726, ExpectedField = 727;
// Switches between choosing and typing, after the leave button.
constexpr int AnswerModeToggle = 728;
// A word answered wrong comes again after this many others.
constexpr std::size_t RepeatGap = 3;
}  // namespace review

// Reads again the lesson files (numbered without gaps from 001, as in the lesson choice) that
// changed since the review last read them into ReviewLessons.
void refreshReviewLessons(program::Program& p);
// The entries of the lessons present whose record is due today, by due day, then lesson and
// entry number. A word (Thai script and German word) that appears in an earlier place has
// one record and is asked there only.
std::vector<program::ReviewItem> dueEntries(program::Program& p);
// How many entries are due: DueCount, counted again only when a lesson file or the day
// changed or the progress held other sessions' answers.
int dueCount(program::Program& p);
// Follows the change an answer to an entry of the lesson loaded made to the record of key in
// DueCount.
void followAnswer(program::Program& p, const progress::EntryKey& key, bool wasDue, bool nowDue);
// Calls f(lesson, entry, record) for each record (with onlyDue, each record due today) that
// names a word of ReviewLessons, with the lesson and entry where that word first appears, in
// the records' key order. refreshReviewLessons first.
void forEachRecord(const program::Program& p,
                   const std::function<void(int lesson, int entry, const progress::EntryRecord&)>& f,
                   bool onlyDue = false);
// How many entries are in the top box.
int learnedCount(const program::Program& p);

// Entering the review with ReviewQueue filled and not empty: the window and its first
// question.
void enterReview(program::Program& p);
void openReviewWindow(program::Program& p);
// Asks the next entry of the queue, loading its lesson when another one is loaded; with none
// left, says what this visit did (or that nothing is due) and returns to the start panel.
void nextReviewQuestion(program::Program& p);
// Both give what a screen reader is to be told of the answer, or "" when it shows no verdict.
std::string judgeReviewAnswer(program::Program& p, int button);
// Judges what is typed in the answer field; after a nearly right answer, goes on.
std::string checkTypedAnswer(program::Program& p);
// A date as the interface language writes it ("28.12.2026", "28/12/2026", "28-12-2026"),
// and without the year ("28.12.", "28/12", "28-12").
std::string dateText(progress::Day day, const std::string& uiLanguage);
std::string shortDateText(progress::Day day, const std::string& uiLanguage);
// What the review tells at its end: the entries asked, right at once and right after a
// repeat, and when which number of entries is due next.
std::string reviewSummary(const program::Program& p);
// Leaving the window saves what was recorded.
void handleReviewEvent(program::Program& p, const ui::Event& e);

}  // namespace trainer
