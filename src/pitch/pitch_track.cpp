#include "pitch/pitch_track.h"

#include <aubio/aubio.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace pitch {

namespace {

// aubio brings the codec libraries it can read files with (some thirty): loaded when the
// first tracker is made, not with the program. Only its pitch detector is used.
#define VOCARRO_AUBIO_FUNCTIONS(X) \
  X(new_aubio_pitch) \
  X(del_aubio_pitch) \
  X(aubio_pitch_do) \
  X(aubio_pitch_set_unit) \
  X(aubio_pitch_set_silence) \
    X(aubio_pitch_get_confidence) \
  X(new_fvec) \
  X(del_fvec)

struct AubioLibrary {
#define VOCARRO_AUBIO_POINTER(name) decltype(&::name) name = nullptr;
  VOCARRO_AUBIO_FUNCTIONS(VOCARRO_AUBIO_POINTER)
#undef VOCARRO_AUBIO_POINTER
};

std::string loadProblem = "not loaded yet";

const AubioLibrary* aubio() {
  static const AubioLibrary* loaded = []() -> const AubioLibrary* {
    void* library = ::dlopen("libaubio.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      loadProblem = ::dlerror();
      return nullptr;
    }
    static AubioLibrary table;
    bool complete = true;
#define VOCARRO_AUBIO_LOOKUP(name) \
  complete = (table.name = reinterpret_cast<decltype(table.name)>(::dlsym(library, #name))) && complete;
    VOCARRO_AUBIO_FUNCTIONS(VOCARRO_AUBIO_LOOKUP)
#undef VOCARRO_AUBIO_LOOKUP
    if (!complete) {
      loadProblem = "libaubio.so.5 lacks a function";
      return nullptr;
    }
    loadProblem.clear();
    return &table;
  }();
  return loaded;
}

// What a speaking voice can have: a deep man's voice down to 60 Hz, a child's up to 500 Hz;
// the detector's octave slips land outside.
constexpr double LowestHz = 60, HighestHz = 500;
// YIN's confidence is one less the depth of its best dip in the normalised difference; below
// this the frame is noise, a hiss or a click. It is low for a good part of a real voice (the
// onset of a syllable, a creak, a clip of eight-bit samples): the continuity and distance
// checks below take out the slips that a lower bar lets in.
constexpr double MinConfidence = 0.3;
// Loud enough: 45 dB below full scale at least, and no more than 30 dB below the loudest
// frame of the utterance.
// Semitones from the voice's median pitch beyond which a frame is an octave slip: an octave
// is 12, and Thai's tones reach about 5 either side of their middle.
constexpr double FarFromMiddle = 7;
// Semitones a voice's pitch moves at most from one frame to the next (10 ms): a fast Thai
// fall moves about half that.
constexpr double Smooth = 1.0;
constexpr double FloorRms = 0.0056, BelowLoudestDb = 30;

// The window in samples: the power of two nearest to WindowSeconds, so that the lowest voice
// fits two periods into it at any rate.
std::size_t windowFor(int rate) {
  std::size_t w = 64;
  while (static_cast<double>(w * 2) <= rate * WindowSeconds * 1.4) w *= 2;
  return w;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

}  // namespace

struct PitchTracker::Detector {
  const AubioLibrary& a;
  aubio_pitch_t* pitch;
  fvec_t* in;
  fvec_t* out;
  Detector(const AubioLibrary& lib, std::size_t window, std::size_t hop, int rate)
      : a(lib),
        // YIN computed through the FFT. aubio's spectral variant (yinfft) finds the same pitch
        // but its confidence comes out below zero for every frame of a voice here, so it
        // cannot decide voicing.
        pitch(a.new_aubio_pitch("yinfast", static_cast<uint_t>(window), static_cast<uint_t>(hop),
                                static_cast<uint_t>(rate))),
        in(a.new_fvec(static_cast<uint_t>(hop))),
        out(a.new_fvec(1)) {
    a.aubio_pitch_set_unit(pitch, "Hz");
    // Loudness is judged here, against the whole utterance, not by the detector.
    a.aubio_pitch_set_silence(pitch, -120);
  }
  ~Detector() {
    a.del_fvec(out);
    a.del_fvec(in);
    if (pitch) a.del_aubio_pitch(pitch);
  }
};

PitchTracker::PitchTracker(int rate)
    : rate_(rate), window_(windowFor(rate)), hop_(static_cast<std::size_t>(std::lround(rate * FrameSeconds))) {
  if (rate <= 0 || hop_ == 0) return;
  if (const AubioLibrary* a = aubio()) {
    detector_ = std::make_unique<Detector>(*a, window_, hop_, rate);
    if (!detector_->pitch) detector_.reset();
  }
}

PitchTracker::~PitchTracker() = default;

std::string PitchTracker::reason() {
  aubio();
  return loadProblem;
}

void PitchTracker::feed(const float* samples, std::size_t count) {
  if (!detector_) return;
  pending_.insert(pending_.end(), samples, samples + count);
  received_ += count;
  // pending_ holds the last window of what the detector has had (for the loudness), then
  // what it has not had yet, from next_ on.
  for (; pending_.size() - next_ >= hop_; next_ += hop_) {
    std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(next_), hop_, detector_->in->data);
    detector_->a.aubio_pitch_do(detector_->pitch, detector_->in, detector_->out);
    fed_ += hop_;
    const std::size_t end = next_ + hop_;
    const std::size_t from = end > window_ ? end - window_ : 0;
    double energy = 0;
    for (std::size_t i = from; i < end; ++i) energy += static_cast<double>(pending_[i]) * pending_[i];
    PitchFrame f;
    f.seconds = (static_cast<double>(fed_) - static_cast<double>(window_) / 2) / rate_;
    f.hz = detector_->out->data[0];
    f.confidence = detector_->a.aubio_pitch_get_confidence(detector_->pitch);
    f.rms = std::sqrt(energy / static_cast<double>(window_));
    frames_.push_back(f);
  }
  const std::size_t drop = next_ > window_ ? next_ - window_ : 0;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop));
  next_ -= drop;
}

double PitchTracker::lagSeconds() const {
  const double fedSeconds = static_cast<double>(received_) / rate_;
  return frames_.empty() ? fedSeconds : fedSeconds - frames_.back().seconds;
}

std::vector<PitchFrame> trackPitch(const std::vector<float>& samples, int rate) {
  PitchTracker tracker(rate);
  tracker.feed(samples.data(), samples.size());
  return tracker.frames();
}

double contour(std::vector<PitchFrame>& frames) {
  double loudest = 0;
  for (const PitchFrame& f : frames) loudest = std::max(loudest, f.rms);
  const double floor = std::max(FloorRms, loudest * std::pow(10.0, -BelowLoudestDb / 20));
  for (PitchFrame& f : frames)
    f.voiced = f.confidence >= MinConfidence && f.hz >= LowestHz && f.hz <= HighestHz && f.rms >= floor;
  // Semitones of each voiced frame, then the median of each with its voiced neighbours.
  std::vector<double> raw(frames.size());
  std::vector<double> candidates;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    raw[i] = frames[i].voiced ? 12 * std::log2(frames[i].hz) : 0;
    if (frames[i].voiced) candidates.push_back(raw[i]);
  }
  // The detector's octave slips (half or double the pitch, or worse) lie far from where the
  // voice is; a tone moves the voice less than that around its middle.
  const double middle = median(candidates);
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].voiced && std::fabs(raw[i] - middle) > FarFromMiddle) frames[i].voiced = false;
  // A voice moves its pitch smoothly: frames that follow each other within Smooth make a
  // stretch, and a stretch of fewer than three frames is a slip or a blip at an onset.
  std::vector<bool> steady(frames.size());
  for (std::size_t i = 0; i < frames.size();) {
    if (!frames[i].voiced) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < frames.size() && frames[end].voiced && std::fabs(raw[end] - raw[end - 1]) <= Smooth) ++end;
    for (std::size_t k = i; k < end; ++k) steady[k] = end - i >= 3;
    i = end;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].voiced = frames[i].voiced && steady[i];
  std::vector<double> all;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].voiced) continue;
    std::vector<double> near;
    for (std::size_t j = i >= 2 ? i - 2 : 0; j < std::min(frames.size(), i + 3); ++j)
      if (frames[j].voiced) near.push_back(raw[j]);
    frames[i].semitones = median(near);
    all.push_back(frames[i].semitones);
  }
  if (all.empty()) return 0;
  const double centre = median(all);
  for (PitchFrame& f : frames)
    if (f.voiced) f.semitones -= centre;
  return std::pow(2.0, centre / 12);
}

}  // namespace pitch
