#include "pitch/tone_judge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace pitch {

namespace {

// A gap of up to this many frames (a stop consonant, a glottal catch) inside a voiced run
// does not end it; a run of fewer voiced frames is a blip, not a syllable.
constexpr std::size_t BridgedGap = 3, ShortestRun = 3;
// A word of the lessons lasts under three seconds; a voice that goes on longer unbroken is
// something else.
constexpr double LongestRunSeconds = 3.0;
// Samples at full scale for this long in all: the voice was louder than the input takes.
constexpr double ClippedSeconds = 0.002;
// The part of a syllable its shape is taken over: the rhyme, where the tone is, and not the
// last bit, where the voice fades and the detector loses it.
constexpr double ShapeFrom = 0.3, ShapeTo = 0.95;
// A contour tone moves the voice by at least this many semitones within its syllable (the
// bundled voice moves 8, a speaker 5 to 10); a level tone drifts by at least Drift over its
// last 70 % to be low or high rather than mid.
constexpr double Contour = 4.0, Drift = 1.0;
// A syllable's score falls by this much for every semitone its shape is from the model's.
constexpr double ScorePerSemitone = 25;

// Each tone as tone letters over its syllable: (fraction of the span, level).
struct Point {
  double at, level;
};
const std::vector<Point> toneLetters[ToneCount] = {
    {{0.0, 3}, {1.0, 3}},              // mid 33
    {{0.0, 2}, {1.0, 1}},              // low 21
    {{0.0, 2}, {0.35, 4}, {1.0, 1}},   // falling 241
    {{0.0, 4}, {1.0, 5}},              // high 45
    {{0.0, 2}, {0.35, 1}, {1.0, 4}},   // rising 214
};

double levelAt(const std::vector<Point>& points, double at) {
  for (std::size_t i = 1; i < points.size(); ++i)
    if (at <= points[i].at) {
      const Point& a = points[i - 1];
      const Point& b = points[i];
      return a.level + (b.level - a.level) * (at - a.at) / (b.at - a.at);
    }
  return points.back().level;
}

void centre(Shape& s) {
  const double mean = std::accumulate(s.begin(), s.end(), 0.0) / ShapePoints;
  for (double& v : s) v -= mean;
}

const std::array<Shape, ToneCount> shapes = [] {
  std::array<Shape, ToneCount> out{};
  for (int t = 0; t < ToneCount; ++t) {
    for (int k = 0; k < ShapePoints; ++k) {
      const double at = ShapeFrom + (ShapeTo - ShapeFrom) * k / (ShapePoints - 1);
      out[t][k] = levelAt(toneLetters[t], at) * ToneLevelSemitones;
    }
    centre(out[t]);
  }
  return out;
}();

std::vector<Span> voicedRuns(const std::vector<PitchFrame>& frames) {
  std::vector<Span> runs;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].voiced) continue;
    if (!runs.empty() && i - runs.back().end <= BridgedGap)
      runs.back().end = i + 1;
    else
      runs.push_back({i, i + 1});
  }
  std::erase_if(runs, [](const Span& r) { return r.end - r.first < ShortestRun; });
  return runs;
}

double loudnessDb(const PitchFrame& f, double loudest) {
  return 20 * std::log10(std::max(f.rms, loudest * 0.01) / loudest);  // down to -40 dB
}

double loudest(const std::vector<PitchFrame>& frames) {
  double l = 1e-9;
  for (const PitchFrame& f : frames) l = std::max(l, f.rms);
  return l;
}

}  // namespace

const Shape& toneShape(int tone) { return shapes[static_cast<std::size_t>(std::clamp(tone, 0, ToneCount - 1))]; }

std::vector<Span> findSyllables(const std::vector<PitchFrame>& frames, int count) {
  std::vector<Span> runs = voicedRuns(frames);
  if (runs.empty() || count < 1) return {};
  while (runs.size() > static_cast<std::size_t>(count)) {
    std::size_t closest = 0;
    for (std::size_t i = 1; i + 1 < runs.size(); ++i)
      if (runs[i + 1].first - runs[i].end < runs[closest + 1].first - runs[closest].end) closest = i;
    runs[closest].end = runs[closest + 1].end;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
  }
  while (runs.size() < static_cast<std::size_t>(count)) {
    const auto longest = std::max_element(runs.begin(), runs.end(), [](const Span& a, const Span& b) {
      return a.end - a.first < b.end - b.first;
    });
    const std::size_t length = longest->end - longest->first;
    if (length < 2 * ShortestRun) break;
    // Between two syllables the voice dips in loudness: split at the quietest frame of the
    // run's middle.
    std::size_t split = longest->first + length / 5;
    for (std::size_t i = split; i < longest->end - length / 5; ++i)
      if (frames[i].rms < frames[split].rms) split = i;
    const Span second{split, longest->end};
    longest->end = split;
    runs.insert(longest + 1, second);
  }
  return runs;
}

bool shapeOf(const std::vector<PitchFrame>& frames, Span span, Shape& shape) {
  if (span.end <= span.first || span.end > frames.size()) return false;
  const double from = frames[span.first].seconds, to = frames[span.end - 1].seconds;
  const double innerFrom = from + ShapeFrom * (to - from), innerTo = from + ShapeTo * (to - from);
  std::vector<const PitchFrame*> inner;
  for (std::size_t i = span.first; i < span.end; ++i)
    if (frames[i].voiced && frames[i].seconds >= innerFrom - 1e-9 && frames[i].seconds <= innerTo + 1e-9)
      inner.push_back(&frames[i]);
  if (inner.size() < 3) return false;
  for (int k = 0; k < ShapePoints; ++k) {
    const double at = innerFrom + (innerTo - innerFrom) * k / (ShapePoints - 1);
    std::vector<const PitchFrame*> near = inner;
    std::partial_sort(near.begin(), near.begin() + 3, near.end(), [at](const PitchFrame* a, const PitchFrame* b) {
      return std::fabs(a->seconds - at) < std::fabs(b->seconds - at);
    });
    std::array<double, 3> v{near[0]->semitones, near[1]->semitones, near[2]->semitones};
    std::sort(v.begin(), v.end());
    shape[static_cast<std::size_t>(k)] = v[1];
  }
  centre(shape);
  return true;
}

double shapeDistance(const Shape& a, const Shape& b) {
  double sum = 0;
  for (int k = 0; k < ShapePoints; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(sum / ShapePoints);
}

int classifySyllable(const std::vector<PitchFrame>& frames, Span span) {
  std::vector<double> v;
  std::vector<double> t;
  for (std::size_t i = span.first; i < span.end && i < frames.size(); ++i)
    if (frames[i].voiced) {
      v.push_back(frames[i].semitones);
      t.push_back(frames[i].seconds);
    }
  if (v.size() < 3) return -1;
  const std::size_t n = v.size();
  std::size_t peak = 0, low = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (v[i] > v[peak]) peak = i;
    if (v[i] < v[low]) low = i;
  }
  const double fall = v[peak] - *std::min_element(v.begin() + static_cast<std::ptrdiff_t>(peak), v.end());
  const double rise = *std::max_element(v.begin() + static_cast<std::ptrdiff_t>(low), v.end()) - v[low];
  // A rising tone ends at its top; a voice that climbed and has come down again is falling,
  // though the detector may lose the last of the fall as the voice fades.
  // A rising tone dips before it climbs; a high one may climb from its start, the more after
  // a stop. Only a climb far larger than a high tone's is rising from the start.
  const bool endsAtTop = peak + 1 + n / 5 >= n;
  const bool dipsFirst = low >= n / 6;
  if (rise >= Contour && rise > fall && endsAtTop && (dipsFirst || rise >= 1.5 * Contour)) return 4;
  // A falling tone climbs before it falls; a low one starts at its top and sinks, the more
  // where its syllable ends in a stop. Only a fall far larger than a low tone's is falling
  // from the start.
  const bool climbsFirst = peak >= n / 6;
  if ((fall >= Contour && (climbsFirst || fall >= 1.5 * Contour)) ||
      (fall >= Contour * 0.75 && !endsAtTop && rise >= Contour))
    return 2;
  // A level tone's drift over the syllable, from a straight line through its last 70 %.
  const std::size_t from = n * 3 / 10;
  double st = 0, sv = 0, stt = 0, stv = 0;
  const double m = static_cast<double>(n - from);
  for (std::size_t i = from; i < n; ++i) {
    st += t[i];
    sv += v[i];
    stt += t[i] * t[i];
    stv += t[i] * v[i];
  }
  const double den = m * stt - st * st;
  const double slope = den > 0 ? (m * stv - st * sv) / den : 0;
  const double change = slope * (t[n - 1] - t[from]);
  if (change <= -Drift) return 1;
  if (change >= Drift) return 3;
  return 0;
}


Utterance hearRecording(const sound::Samples& samples, int syllableCount) {
  if (samples.rate <= 0) return {};
  return hearFrames(trackPitch(samples.mono, samples.rate), samples.clipped, samples.rate, syllableCount);
}

Utterance hearFrames(std::vector<PitchFrame> frames, std::size_t clipped, int rate, int syllableCount) {
  Utterance u;
  u.frames = std::move(frames);
  u.medianHz = contour(u.frames);
  if (static_cast<double>(clipped) >= ClippedSeconds * rate) {
    u.hearing = Hearing::TooLoud;
    return u;
  }
  const std::vector<Span> runs = voicedRuns(u.frames);
  if (runs.empty()) return u;
  for (const Span& r : runs)
    if ((r.end - r.first) * FrameSeconds > LongestRunSeconds) return u;
  u.syllables = findSyllables(u.frames, syllableCount);
  u.hearing = Hearing::Voice;
  return u;
}

std::vector<std::size_t> alignFrames(const std::vector<PitchFrame>& model, Span m,
                                     const std::vector<PitchFrame>& learner, Span l) {
  std::vector<std::size_t> out(learner.size(), m.first);
  const std::size_t rows = l.end - l.first, cols = m.end - m.first;
  if (!rows || !cols) return out;
  const double loudM = loudest(model), loudL = loudest(learner);
  auto cost = [&](std::size_t i, std::size_t j) {
    const PitchFrame& a = learner[l.first + i];
    const PitchFrame& b = model[m.first + j];
    return std::fabs(loudnessDb(a, loudL) - loudnessDb(b, loudM)) / 10 + (a.voiced != b.voiced ? 1.0 : 0.0);
  };
  constexpr double Far = std::numeric_limits<double>::infinity();
  std::vector<double> total(rows * cols, Far);
  auto at = [&](std::size_t i, std::size_t j) -> double& { return total[i * cols + j]; };
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j) {
      double before = 0;
      if (i || j) {
        before = Far;
        if (i) before = std::min(before, at(i - 1, j));
        if (j) before = std::min(before, at(i, j - 1));
        if (i && j) before = std::min(before, at(i - 1, j - 1));
      }
      at(i, j) = before + cost(i, j);
    }
  // Back from the end; each learner frame keeps the first model frame it met.
  std::size_t i = rows - 1, j = cols - 1;
  for (;;) {
    out[l.first + i] = m.first + j;
    if (!i && !j) break;
    if (i && j && at(i - 1, j - 1) <= at(i - 1, j) && at(i - 1, j - 1) <= at(i, j - 1)) {
      --i;
      --j;
    } else if (i && (!j || at(i - 1, j) <= at(i, j - 1))) {
      --i;
    } else {
      --j;
    }
  }
  for (std::size_t k = l.end; k < learner.size(); ++k) out[k] = m.end - 1;
  return out;
}

bool Verdict::right() const {
  if (hearing != Hearing::Voice || syllables.empty()) return false;
  return std::all_of(syllables.begin(), syllables.end(),
                     [](const SyllableVerdict& s) { return s.heard == s.expected; });
}

Verdict judgeSaid(const Utterance& model, const Utterance& learner, const std::vector<int>& expected) {
  Verdict v;
  v.hearing = learner.hearing;
  if (learner.hearing != Hearing::Voice || learner.syllables.empty()) return v;
  v.modelFrameOf.assign(learner.frames.size(), Unaligned);
  int total = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SyllableVerdict s;
    s.expected = expected[k];
    Shape said{};
    if (k < learner.syllables.size() && shapeOf(learner.frames, learner.syllables[k], said)) {
      const Span l = learner.syllables[k];
      s.heard = classifySyllable(learner.frames, l);
      Shape target = toneShape(s.expected);
      if (k < model.syllables.size()) {
        const Span m = model.syllables[k];
        const std::vector<std::size_t> matched = alignFrames(model.frames, m, learner.frames, l);
        std::copy(matched.begin() + static_cast<std::ptrdiff_t>(l.first), matched.begin() + static_cast<std::ptrdiff_t>(l.end),
                  v.modelFrameOf.begin() + static_cast<std::ptrdiff_t>(l.first));
        Shape modelShape{};
        if (shapeOf(model.frames, m, modelShape)) target = modelShape;
      }
      // Near the model's contour is worth its points only in the right tone.
      const double closeness = std::clamp(100 - ScorePerSemitone * shapeDistance(said, target), 0.0, 100.0);
      s.score = s.heard == s.expected ? closeness : closeness / 2;
    }
    total += static_cast<int>(std::lround(s.score));
    v.syllables.push_back(s);
  }
  v.score = expected.empty() ? 0 : total / static_cast<int>(expected.size());
  return v;
}

}  // namespace pitch
