// The tone trainer (window 9): a word of one syllable is played, and the learner names its
// tone (exercise 1) or tells which word of a set that differs only by tone it was (exercise
// 2). Every first answer is counted per tone asked and tone answered in the progress file;
// the counts are shown as a shaded grid and draw the next words more often from the tones
// the learner confuses. In exercise 3 the learner says a word of up to three syllables into
// the microphone, sees the voice's pitch drawn against the clip's as it speaks, and hears
// per syllable which tone the voice showed; those are counted as "said" beside "heard".
#pragma once

#include <array>
#include <vector>

#include "pitch/tone_judge.h"
#include "program/program.h"
#include "ui/window_services.h"

namespace trainer {

constexpr int ToneWindow = 9;
namespace tone {
// The five tones' contour pictures, answer buttons and (exercise 2) the words' transcription
// and translation below them, in tone order.
constexpr int FirstContour = 920, FirstAnswer = 925, FirstWord = 930;
constexpr int ExerciseGroup = 900, NameOption = 901, SetOption = 902;
constexpr int RightGroup = 903, RightField = 904, WrongGroup = 905, WrongField = 906;
constexpr int QuestionGroup = 907, HearButton = 908, NextButton = 909, HearAllButton = 910, ThaiField = 911,
              WordField = 912, Leave = ui::LeaveButton;
constexpr int ShownGroup = 940, ShownPlot = 941, ConfusionGroup = 942, ConfusionPlot = 943, PictureField = 944;
// Exercise 3: its option, the record button (which stops the recording when pressed again),
// the plot of the model's and the learner's contours, the verdict and the one line of what
// went wrong with the microphone or the voice.
constexpr int SayOption = 913, RecordButton = 914;
constexpr int SayGroup = 945, SayPlot = 946, VerdictGroup = 947, VerdictField = 948, MessageField = 949;
}  // namespace tone

// The words the trainer can ask, from the lessons present (numbered without gaps from 001):
// every entry of one syllable whose tone its transcription and its spelling agree on, each
// Thai word once.
std::vector<program::ToneItem> toneItems(const program::Program& p);
// The words exercise 3 asks: the same, of one to three syllables (laterTones holds the tones
// after the first).
std::vector<program::ToneItem> sayItems(const program::Program& p);
// Every syllable's tone of an item.
std::vector<int> itemTones(const program::ToneItem& item);
// The sets of words that differ only by tone: items with the same key and other tones, one
// per tone (the first found), in tone order, only where at least two tones meet.
std::vector<std::vector<int>> toneSets(const std::vector<program::ToneItem>& items);

// How strongly the tone asked is drawn: 100 + 400 x its share of wrong answers so far, with
// one wrong and one right answer counted in from the start (a tone never asked weighs 300;
// always right it tends to 100, always wrong to 500).
int toneWeight(const progress::ToneCounts& counts, int tone);
// The next item of exercise 1: a tone by weight among the tones that have items, then one of
// its items evenly. The next set of exercise 2: by the mean weight of its tones.
int drawToneItem(program::Program& p);
int drawToneSet(program::Program& p);
// The next word of exercise 3: a tone by its weight in what was said, then evenly one of the
// words that have it in any syllable. An index into ToneSayItems.
int drawSayItem(program::Program& p);

// The picture of exercise 3: the five tones' shapes as faint guides over each syllable of
// the model, the model's contour, and the learner's: aligned to the model syllable by
// syllable once judged (verdict given), else as it comes, its first voice under the model's.
// Contours are in semitones from each speaker's own median; y from -8 to 8.
ui::Plot sayPlot(const program::Program& p, const pitch::Utterance* model, const std::vector<pitch::PitchFrame>& learner,
                 const pitch::Verdict* verdict);
// What the verdict says in words: per syllable the tone expected, the tone said and right or
// wrong, then the score.
std::string verdictText(const program::Program& p, const pitch::Verdict& verdict);
// Exercise 3: records what the learner says, draws it as it comes, and judges it.
void recordSaid(program::Program& p);

// A tone's contour in five levels (mid 3-3, low 2-1, falling 2-4-1, high 4-5, rising 2-1-4),
// as the contour pictures and the answer picture draw it.
ui::PlotSeries toneContour(int tone, int colour, const std::string& label = "");
// The grid of answers: a row per tone asked, a column per tone answered, each cell shaded by
// its share of the row, the right answers green and the others red.
ui::Plot confusionPlot(const program::Program& p);

void openToneWindow(program::Program& p);
// From the start panel: builds the items, opens the window and asks the first word.
void enterToneTrainer(program::Program& p);
void nextToneQuestion(program::Program& p);
// Answer button k (0 to 4): a tone in exercise 1, the set's k-th word in exercise 2.
void judgeToneAnswer(program::Program& p, int k);
// Leaving the window saves what was counted.
void handleToneEvent(program::Program& p, const ui::Event& e);

}  // namespace trainer
