// What tone a stretch of voice shows, and where the syllables of a word lie: the one judge
// for the model clips of the lessons and for what the learner says, so that a learner who
// says a word as its clip says it is judged right.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "pitch/pitch_track.h"
#include "sound/wave_samples.h"

namespace pitch {

// Numbered as the lessons' transcriptions number them: 0 mid, 1 low, 2 falling, 3 high,
// 4 rising.
constexpr int ToneCount = 5;

// The points a syllable's contour is compared at, evenly across its inner part.
constexpr int ShapePoints = 5;
using Shape = std::array<double, ShapePoints>;

// The five tones' shapes in semitones over a syllable's rhyme, each about its own mean: Thai's
// tones in the five levels of tone letters (mid 33, low 21, falling 241, high 45, rising 214),
// a level apart by ToneLevelSemitones. The score's target where the model has too little
// voice, and the faint guides behind the learner's contour.
constexpr double ToneLevelSemitones = 2.7;
const Shape& toneShape(int tone);

// Frames [first, end) of a recording's frames.
struct Span {
  std::size_t first = 0, end = 0;
  bool operator==(const Span&) const = default;
};

// The voiced runs of the frames (a gap of a few frames, a stop consonant, does not split
// one), made count runs: the closest runs merged while there are too many, the longest run
// split at its quietest frame while there are too few. Empty when nothing is voiced.
std::vector<Span> findSyllables(const std::vector<PitchFrame>& frames, int count);

// The syllable's contour at ShapePoints points across its rhyme (from 30 % to 95 % of its
// span: the onset carries the consonant's pitch, the end fades), about their mean: what the
// score compares. False when fewer than three frames are voiced.
bool shapeOf(const std::vector<PitchFrame>& frames, Span span, Shape& shape);
// The tone a syllable's voiced frames show: rising when the voice climbs a contour tone's span
// after dipping first (or far more from the start) and ends at its top, falling when it falls that far (or climbed and came most of that way
// down again), else by how its pitch drifts
// over its last 70 %: down low, up high, level mid; -1 with fewer than three voiced frames.
// Speaker-independent, as the contour is in semitones from the speaker's own median.
int classifySyllable(const std::vector<PitchFrame>& frames, Span span);
// How far a shape is from another, in semitones (root mean square over the points).
double shapeDistance(const Shape& a, const Shape& b);

// A recording judged as speech.
enum class Hearing { Voice, Nothing, TooLoud };
struct Utterance {
  Hearing hearing = Hearing::Nothing;
  std::vector<PitchFrame> frames;  // with their contour (pitch_track.h)
  double medianHz = 0;
  std::vector<Span> syllables;
};

// Measures a recording: nothing voiced long enough for a syllable, or a voice that goes on
// unbroken for longer than a word lasts (a hum, a whistle, a tone on the line) is Nothing;
// samples at full scale are TooLoud. Otherwise the syllables are found by findSyllables.
Utterance hearRecording(const sound::Samples& samples, int syllableCount);
// The same for frames already tracked (a recording's, measured while it was made), with the
// count of its samples at full scale and its rate.
Utterance hearFrames(std::vector<PitchFrame> frames, std::size_t clipped, int rate, int syllableCount);

// Time alignment of one syllable of a learner's recording to the same syllable of the
// model's, by dynamic time warping over the loudness and voicing of each frame (not the
// pitch: a learner who says the wrong tone is still matched sound for sound). For every
// learner frame of learnerPart, the model frame of modelPart it is matched with; the other
// entries are modelPart.first.
std::vector<std::size_t> alignFrames(const std::vector<PitchFrame>& model, Span modelPart,
                                     const std::vector<PitchFrame>& learner, Span learnerPart);

constexpr std::size_t Unaligned = static_cast<std::size_t>(-1);

// The verdict on one syllable.
struct SyllableVerdict {
  int expected = 0;
  int heard = -1;      // classifySyllable's; -1: too little voice to tell
  double score = 0;    // 0 to 100, how near the learner's shape is to the model's
};
struct Verdict {
  Hearing hearing = Hearing::Nothing;
  std::vector<SyllableVerdict> syllables;
  int score = 0;  // the syllables' mean, 0 to 100
  // The alignment, for the picture: for each learner frame inside a syllable the model frame
  // it is matched with, else Unaligned.
  std::vector<std::size_t> modelFrameOf;
  bool right() const;
};

// Judges what the learner said against the model, syllable by syllable: its tone by
// classifySyllable, its score by how near its shape is to the model's syllable (half for a
// syllable heard as another tone), the frames aligned within it. expected holds the word's
// tones.
Verdict judgeSaid(const Utterance& model, const Utterance& learner, const std::vector<int>& expected);

}  // namespace pitch
